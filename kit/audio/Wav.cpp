// WAV: the writer, and the reader behind AudioDecoder::DecodeWav.
#include "kit/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "kit/audio/AudioDecoder.h"

namespace Kit::Audio {

namespace {

// Writes the low byte first on any host and ignores bits above the lowest 16: 0x1234 is stored as
// 34 12.
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
uint32_t Get16(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8); }
// Joins two little-endian halves, low half first. The caller must make sure that 4 bytes are
// there.
uint32_t Get32(const uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

DecodeResult Fail(const std::string& name, std::string_view why) {
    return {nullptr, "AudioDecoder: " + name + ": " + std::string(why)};
}

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
// Says that the real encoding is named further on, in the extended part of the format chunk.
constexpr uint16_t FormatExtensible = 0xFFFE;

struct WavFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Converts one sample to float. It relies on DecodeWav having accepted the tag and width first: a
// float that is not 32 bits is read as 64, and a PCM width not listed is read as 32. NaN and
// infinity become silence.
float ReadSample(const uint8_t* p, const WavFormat& f) {
    if (f.tag == FormatFloat) {
        if (f.bits == 32) {
            float v;
            std::memcpy(&v, p, 4);  // little-endian host
            return std::isfinite(v) ? v : 0.0f;
        }
        double v;
        std::memcpy(&v, p, 8);
        return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
    }
    switch (f.bits) {
        case 8:
            // 8-bit WAV samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives
            // about 0.992.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<int16_t>(Get16(p))) / 32768.0f;
        case 24: {
            int32_t v = static_cast<int32_t>(p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16));
            // Extends the sign of the 24-bit value: 0xFFFFFF is 16777215, and taking away 16777216
            // leaves -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            // The division is done in double, so the value is rounded only once, on the way to
            // float. The largest input rounds to exactly 1.
            return static_cast<float>(static_cast<double>(static_cast<int32_t>(Get32(p))) / 2147483648.0);
    }
}

}  // namespace

namespace Wav {

// Negative frame counts are treated as 0. For 100 stereo frames the data size is 400 bytes and the
// RIFF size 436.
std::array<uint8_t, HeaderSize> Header16(int32_t channels, int32_t rate, int64_t frames) {
    std::array<uint8_t, HeaderSize> h{};
    const uint64_t dataBytes64 =
        static_cast<uint64_t>(std::max<int64_t>(0, frames)) * static_cast<uint64_t>(channels) * 2;
    // The size fields hold 32 bits. Capping the data size at their maximum less 36 keeps the RIFF
    // size, which adds those 36, from wrapping to a small number on very long recordings.
    const uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(dataBytes64, 0xFFFFFFFFu - 36));
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, so it is the 44 header bytes less 8,
    // plus the data.
    Put32(h.data() + 4, 36 + dataBytes);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    Put32(h.data() + 16, 16);
    Put16(h.data() + 20, FormatPcm);
    Put16(h.data() + 22, static_cast<uint32_t>(channels));
    Put32(h.data() + 24, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(h.data() + 28, static_cast<uint32_t>(rate * channels * 2));
    Put16(h.data() + 32, static_cast<uint32_t>(channels * 2));
    Put16(h.data() + 34, 16);
    std::memcpy(h.data() + 36, "data", 4);
    Put32(h.data() + 40, dataBytes);
    return h;
}

void AppendSamples16(std::vector<uint8_t>& out, std::span<const float> interleaved) {
    const size_t at = out.size();
    out.resize(at + interleaved.size() * 2);
    // Taken after the resize, which may move the buffer.
    uint8_t* p = out.data() + at;
    for (float s : interleaved) {
        // Tested before clamping because std::clamp does not turn NaN into a number in range.
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767. The reader
        // divides by 32768, so a full-scale sample comes back as about 0.99997.
        const auto v = static_cast<int16_t>(std::nearbyint(c * 32767.0f));
        Put16(p, static_cast<uint16_t>(v));
        p += 2;
    }
}

std::vector<uint8_t> Encode16(std::span<const float> interleaved, int32_t channels, int32_t rate) {
    // The channel count must not be 0, as it divides the sample count.
    const auto header = Header16(channels, rate, static_cast<int64_t>(interleaved.size()) / channels);
    std::vector<uint8_t> out(header.begin(), header.end());
    AppendSamples16(out, interleaved);
    return out;
}

}  // namespace Wav

// Walks the chunks until the data is found, then validates the format, and only then allocates and
// converts. The size field of the RIFF header is not consulted; bounds come from the bytes
// actually given.
DecodeResult AudioDecoder::DecodeWav(std::span<const uint8_t> bytes, std::string name,
                                     const DecodeLimits& limits) {
    if (bytes.size() > limits.maxBytes) return Fail(name, "the file is larger than the limit");
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail(name, "not a WAV file (no RIFF/WAVE header)");

    std::optional<WavFormat> format;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t at = 12;
    // A chunk needs 8 bytes for its tag and size, so a shorter remainder at the end is ignored.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = Get32(chunk + 4);
        const size_t bodyAt = at + 8;
        const size_t available = bytes.size() - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) return Fail(name, "broken WAV format chunk");
            const uint8_t* b = chunk + 8;
            WavFormat f;
            f.tag = static_cast<uint16_t>(Get16(b));
            f.channels = static_cast<uint16_t>(Get16(b + 2));
            f.rate = Get32(b + 4);
            f.blockAlign = static_cast<uint16_t>(Get16(b + 12));
            f.bits = static_cast<uint16_t>(Get16(b + 14));
            if (f.tag == FormatExtensible) {
                // The sub-format code sits at offset 24 of a 40-byte body. The size was compared
                // with the available bytes above, so the read stays in bounds.
                if (size < 40) return Fail(name, "broken WAV extensible format chunk");
                f.tag = static_cast<uint16_t>(Get16(b + 24));  // the sub-format's leading code
            }
            format = f;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) return Fail(name, "WAV data before its format chunk");
            // A stream written without knowing its length may claim more than is there: take what is.
            data = bytes.subspan(bodyAt, std::min(size, available));
            haveData = true;
            // The first data chunk ends the walk, so whatever follows it, such as tags, is not
            // read.
            break;
        } else if (size > available) {
            return Fail(name, "truncated WAV file");
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte. A chunk at 12
        // with 5 body bytes puts the next one at 12 + 8 + 5 + 1 = 26.
        at = bodyAt + size + (size & 1);
    }
    if (!format) return Fail(name, "WAV file without a format chunk");
    if (!haveData) return Fail(name, "WAV file without a data chunk");

    const WavFormat& f = *format;
    // These are the combinations ReadSample can convert; a width added here needs a case there.
    const bool pcm = f.tag == FormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool flt = f.tag == FormatFloat && (f.bits == 32 || f.bits == 64);
    if (!pcm && !flt)
        return Fail(name, "unsupported WAV encoding (format " + std::to_string(f.tag) + ", " +
                              std::to_string(f.bits) + " bits)");
    if (f.channels != 1 && f.channels != 2)
        return Fail(name,
                    "unsupported channel count " + std::to_string(f.channels) + " (mono or stereo only)");
    if (f.rate < 1 || f.rate > 384000) return Fail(name, "unsupported sample rate " + std::to_string(f.rate));
    const size_t bytesPerSample = f.bits / 8;
    // Samples are read back to back, so frames must have no padding: 16-bit stereo needs exactly
    // 4. Since both factors are above 0 by now, this also rules out a division by zero below.
    if (f.blockAlign != bytesPerSample * f.channels) return Fail(name, "inconsistent WAV block size");

    // Rounds down, dropping an incomplete last frame: 10 bytes at 4 per frame give 2 frames.
    const size_t frames = data.size() / f.blockAlign;
    if (frames == 0) return Fail(name, "WAV file without samples");
    if (static_cast<int64_t>(frames * f.channels) > limits.maxSamples)
        return Fail(name, "the sound is longer than the limit");
    std::vector<float> samples(frames * f.channels);
    const uint8_t* p = data.data();
    for (float& s : samples) {
        s = ReadSample(p, f);
        p += bytesPerSample;
    }
    return {
        AudioClip::FromSamples(std::move(name), std::move(samples), f.channels, static_cast<int32_t>(f.rate)),
        {}};
}

}  // namespace Kit::Audio
