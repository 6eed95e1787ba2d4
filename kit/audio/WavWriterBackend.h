#pragma once
// WavWriterBackend: the null backend (clock follows the kit's clock, can stall) that also writes
// everything it mixes to a 16-bit stereo WAV file, for checking by ear and with tools. The
// header's sizes are brought up to date whenever the file is flushed and when it closes.

#include <cstdio>
#include <filesystem>

#include "kit/audio/NullAudioBackend.h"

namespace Kit::Audio {

class WavWriterBackend : public NullAudioBackend {
public:
    explicit WavWriterBackend(std::filesystem::path path, int32_t sampleRate = 44100);
    ~WavWriterBackend() override;

    std::string_view Name() const override { return "wav"; }
    bool Open() override;
    void Close() override;

    const std::filesystem::path& Path() const { return path_; }
    int64_t FramesWritten() const { return written_; }
    // Writes what is buffered and brings the header up to date (the file is then complete).
    void Flush();

protected:
    void OnMixed(std::span<const float> block) override;

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    int64_t written_ = 0;
    std::vector<uint8_t> pending_;
};

}  // namespace Kit::Audio
