// MPEG audio layers 1-3 through libmpg123, reading from memory (gapless: encoder delay and
// padding named in the stream are trimmed).
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "kit/audio/AudioDecoder.h"
#include "kit/audio/MemoryCursor.h"

namespace Kit::Audio {

namespace {

// Feeds libmpg123 from the cursor passed to mpg123_open_handle. The count from ReadInto becomes
// the library's signed read result, where 0 stands for the end of the data.
mpg123_ssize_t Read(void* source, void* out, size_t count) {
    return static_cast<mpg123_ssize_t>(static_cast<MemoryCursor*>(source)->ReadInto(out, count));
}

// Follows the lseek convention libmpg123 expects: the new offset, or exactly -1 for a refused
// move, whichever negative value the cursor gave.
off_t Seek(void* source, off_t offset, int whence) {
    const int64_t to = static_cast<MemoryCursor*>(source)->Seek(offset, whence);
    return to < 0 ? -1 : static_cast<off_t>(to);
}

}  // namespace

DecodeResult AudioDecoder::DecodeMpeg(std::span<const uint8_t> bytes, std::string name,
                                      const DecodeLimits& limits) {
    auto fail = [&](const std::string& why) {
        return DecodeResult{nullptr, "AudioDecoder: " + name + ": " + why};
    };
    if (bytes.size() > limits.maxBytes) return fail("the file is larger than the limit");
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });  // needed by older libraries, harmless since

    int err = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &err);
    if (!handle) return fail("the MPEG decoder could not start");
    // Declared right after the handle exists, so every return below releases it. The stream has to
    // be closed before its handle is deleted.
    struct Closer {
        mpg123_handle* h;
        ~Closer() {
            mpg123_close(h);
            mpg123_delete(h);
        }
    } closer{handle};

    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Empties the list of accepted output formats, then the loop allows mono and stereo at each
    // rate the library knows, as float or 16-bit. The conversion further down therefore has just
    // two encodings to handle.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO,
                      MPG123_ENC_FLOAT_32 | MPG123_ENC_SIGNED_16);

    MemoryCursor memory{bytes};
    // The callbacks must be in place before the handle is opened. No cleanup callback is given
    // because the cursor is a local that needs no freeing.
    if (mpg123_replace_reader_handle(handle, Read, Seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, &memory) != MPG123_OK)
        return fail("the MPEG stream could not be opened");

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Reads ahead to the first frame, so data without any MPEG frame is turned away here, before
    // decoding starts.
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK)
        return fail("not an MPEG audio file (no valid frame)");
    if (channels != 1 && channels != 2) return fail("unsupported channel count " + std::to_string(channels));

    std::vector<float> samples;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        // Only a changed rate or channel count is refused, since a clip has one of each. A changed
        // encoding is fine: it is stored here and the conversion below looks at it for each block.
        if (rc == MPG123_NEW_FORMAT) {
            long r = 0;
            int c = 0;
            mpg123_getformat(handle, &r, &c, &encoding);
            if (r != rate || c != channels) return fail("the stream changes its format part way");
        } else if (rc != MPG123_OK && rc != MPG123_DONE) {
            if (samples.empty())
                return fail(std::string("broken MPEG data (") + mpg123_strerror(handle) + ")");
            break;  // keep what decoded before the damage
        }
        // Turns bytes into samples counted over all channels, not frames: a full buffer of 65536
        // bytes is 16384 floats, or 8192 stereo frames.
        const size_t count = encoding == MPG123_ENC_FLOAT_32 ? done / 4 : done / 2;
        // Checked before the resize, so the vector does not grow past the limit whatever length
        // the stream turns out to have.
        if (static_cast<int64_t>(samples.size() + count) > limits.maxSamples)
            return fail("the sound is longer than the limit");
        const size_t at = samples.size();
        samples.resize(at + count);
        if (encoding == MPG123_ENC_FLOAT_32) {
            std::memcpy(samples.data() + at, buffer.data(), count * 4);
        } else {
            for (size_t i = 0; i < count; ++i) {
                int16_t v;
                // Copying the two bytes avoids reading an int16_t through a pointer to unsigned
                // char storage.
                std::memcpy(&v, buffer.data() + 2 * i, 2);
                samples[at + i] = static_cast<float>(v) / 32768.0f;
            }
        }
        // Tested after the copy because the call that reports the end may also deliver the last
        // samples.
        if (rc == MPG123_DONE) break;
    }
    // Drops an incomplete last frame, which damaged data can leave: 5 stereo samples become 4.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    if (samples.empty()) return fail("MPEG file without samples");
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);  // the float decoder may overshoot a little
    return {AudioClip::FromSamples(std::move(name), std::move(samples), channels, static_cast<int32_t>(rate)),
            {}};
}

}  // namespace Kit::Audio
