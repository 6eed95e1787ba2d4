/*
 * Works out which format encoded bytes are in and hands them to the matching decoder. Decode takes
 * the caller's type as given and calls Sniff only for Unknown, while FromExtension gets a type
 * from a name instead of the content. None of this keeps state between calls.
 */
#include "kit/audio/AudioDecoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Kit::Audio {

AudioType AudioDecoder::Sniff(std::span<const uint8_t> bytes) {
    // Bytes 4 to 7 hold the RIFF chunk size and are skipped; the length test keeps both compares
    // inside the data.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        return AudioType::Wav;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return AudioType::OggVorbis;
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "ID3", 3) == 0) return AudioType::Mpeg;
    // An MPEG frame opens with eleven set bits, so 0xFF 0xFB matches: 0xFB & 0xE0 is 0xE0.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0) return AudioType::Mpeg;
    return AudioType::Unknown;
}

AudioType AudioDecoder::FromExtension(std::string_view path) {
    const auto dot = path.rfind('.');
    // A slash after the last dot puts the dot in a directory name, so "music.v2/theme" has no
    // extension.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return AudioType::Unknown;
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "wav" || ext == "wave") return AudioType::Wav;
    if (ext == "ogg" || ext == "oga") return AudioType::OggVorbis;
    if (ext == "mp3" || ext == "mp2" || ext == "mp1" || ext == "mpga") return AudioType::Mpeg;
    return AudioType::Unknown;
}

std::string_view AudioDecoder::TypeName(AudioType type) {
    switch (type) {
        case AudioType::Wav:
            return "WAV";
        case AudioType::OggVorbis:
            return "Ogg Vorbis";
        case AudioType::Mpeg:
            return "MPEG";
        default:
            return "unknown";
    }
}

DecodeResult AudioDecoder::Decode(std::span<const uint8_t> bytes, AudioType type, std::string name,
                                  const DecodeLimits& limits) {
    if (bytes.empty()) return {nullptr, "AudioDecoder: " + name + ": no data"};
    if (type == AudioType::Unknown) type = Sniff(bytes);
    switch (type) {
        case AudioType::Wav:
            return DecodeWav(bytes, std::move(name), limits);
        case AudioType::OggVorbis:
            return DecodeVorbis(bytes, std::move(name), limits);
        // Bytes that Sniff could not place also land here, leaving the MPEG decoder to accept or
        // refuse them.
        default:
            return DecodeMpeg(bytes, std::move(name), limits);
    }
}

}  // namespace Kit::Audio
