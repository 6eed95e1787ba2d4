/*
 * Records the mixed output as a 16-bit stereo WAV file. Open writes a header for zero frames,
 * OnMixed converts blocks into a memory buffer that goes to disk in large pieces, and Flush writes
 * the rest and replaces the header with one for the real length. Close does a last Flush.
 */
#include "kit/audio/WavWriterBackend.h"

#include "kit/audio/Wav.h"
#include "kit/core/Log.h"

namespace Kit::Audio {

WavWriterBackend::WavWriterBackend(std::filesystem::path path, int32_t sampleRate)
    : NullAudioBackend(sampleRate), path_(std::move(path)) {}

WavWriterBackend::~WavWriterBackend() { Close(); }

bool WavWriterBackend::Open() {
    if (file_) return true;
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) {
        Log::Warning("WavWriterBackend: cannot write " + path_.string());
        return false;
    }
    written_ = 0;
    // Reserves the header's 44 bytes so that samples land behind it; the length is not known yet.
    const auto header = Wav::Header16(2, SampleRate(), 0);
    std::fwrite(header.data(), 1, header.size(), file_);
    return true;
}

void WavWriterBackend::OnMixed(std::span<const float> block) {
    if (!file_) return;
    Wav::AppendSamples16(pending_, block);
    written_ += static_cast<int64_t>(block.size() / 2);
    // A full block of 1024 frames adds 4096 bytes, so about every 16th block causes a write.
    if (pending_.size() >= (1u << 16)) {
        std::fwrite(pending_.data(), 1, pending_.size(), file_);
        pending_.clear();
    }
}

void WavWriterBackend::Flush() {
    if (!file_) return;
    if (!pending_.empty()) std::fwrite(pending_.data(), 1, pending_.size(), file_);
    pending_.clear();
    const auto header = Wav::Header16(2, SampleRate(), written_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), file_);
    // Returns to the end so that blocks mixed after a Flush are appended instead of overwriting
    // the first samples.
    std::fseek(file_, 0, SEEK_END);
    std::fflush(file_);
}

void WavWriterBackend::Close() {
    // Detaches the mixer first, so Pump delivers no further blocks.
    NullAudioBackend::Close();
    if (!file_) return;
    Flush();
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace Kit::Audio
