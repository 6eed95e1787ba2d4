#pragma once
// AudioDecoder: makes clips from encoded bytes (packaged files or downloads): WAV (PCM 8, 16,
// 24, 32-bit and float), Ogg Vorbis (libvorbisfile) and MPEG audio layers 1-3 (libmpg123).
// Failures are values: a result without a clip and a one-line error saying what was wrong.
// Limits cap the bytes read and the samples made, so a hostile or broken file cannot exhaust
// memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "kit/audio/AudioClip.h"

namespace Kit::Audio {

enum class AudioType { Unknown, Wav, OggVorbis, Mpeg };

struct DecodeLimits {
    size_t maxBytes = 32u << 20;             // encoded input
    int64_t maxSamples = int64_t{16} << 20;  // decoded floats, all channels (64 MiB)
};

struct DecodeResult {
    std::shared_ptr<AudioClip> clip;  // none on failure
    std::string error;                // why, on failure
    explicit operator bool() const { return clip != nullptr; }
};

class AudioDecoder {
public:
    // Decodes `bytes` as `type`; Unknown looks at the first bytes (RIFF/WAVE, OggS, else MPEG).
    static DecodeResult Decode(std::span<const uint8_t> bytes, AudioType type, std::string name,
                               const DecodeLimits& limits = {});
    static DecodeResult DecodeWav(std::span<const uint8_t> bytes, std::string name,
                                  const DecodeLimits& limits = {});
    static DecodeResult DecodeVorbis(std::span<const uint8_t> bytes, std::string name,
                                     const DecodeLimits& limits = {});
    static DecodeResult DecodeMpeg(std::span<const uint8_t> bytes, std::string name,
                                   const DecodeLimits& limits = {});

    // The type the first bytes show; Unknown when they show none (MPEG has no fixed magic).
    static AudioType Sniff(std::span<const uint8_t> bytes);
    // The type a file name's extension names (".wav", ".ogg", ".mp3", ".mp2", ".mpga"); Unknown otherwise.
    static AudioType FromExtension(std::string_view path);
    static std::string_view TypeName(AudioType type);

    // The packaged clip at a resource path (extension optional), named after the path's last
    // part; none when there is no such resource. A file that does not decode logs a warning.
    static std::shared_ptr<AudioClip> LoadResource(std::string_view path);
};

}  // namespace Kit::Audio
