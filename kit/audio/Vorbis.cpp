// Ogg Vorbis through libvorbisfile, reading from memory.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>

#include "kit/audio/AudioDecoder.h"
#include "kit/audio/MemoryCursor.h"

namespace Kit::Audio {

namespace {

// Works like fread: the result counts whole items, not bytes. With 10 bytes left and a size of 4,
// at most 2 items are read. The zero check protects the division.
size_t Read(void* out, size_t size, size_t count, void* source) {
    auto& m = *static_cast<MemoryCursor*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (m.bytes.size() - m.at) / size);
    m.ReadInto(out, n * size);
    return n;
}

// Works like fseek, which reports 0 for success rather than the new position; libvorbisfile asks
// Tell for that.
int Seek(void* source, ogg_int64_t offset, int whence) {
    return static_cast<MemoryCursor*>(source)->Seek(offset, whence) < 0 ? -1 : 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<MemoryCursor*>(source)->at); }

std::string OpenError(int code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis file";
        case OV_EBADHEADER:
            return "broken Vorbis header";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EREAD:
            return "read error";
        default:
            return "not a readable Ogg Vorbis stream (" + std::to_string(code) + ")";
    }
}

}  // namespace

DecodeResult AudioDecoder::DecodeVorbis(std::span<const uint8_t> bytes, std::string name,
                                        const DecodeLimits& limits) {
    auto fail = [&](const std::string& why) {
        return DecodeResult{nullptr, "AudioDecoder: " + name + ": " + why};
    };
    if (bytes.size() > limits.maxBytes) return fail("the file is larger than the limit");
    MemoryCursor memory{bytes};
    OggVorbis_File file;
    // The close callback is null because the bytes belong to the caller and the cursor is a local.
    // Having Seek and Tell makes the stream seekable, which the total length below depends on.
    const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
    if (const int rc = ov_open_callbacks(&memory, &file, nullptr, 0, callbacks); rc < 0)
        return fail(OpenError(rc));
    // Set up only after a successful open, since a failed ov_open_callbacks leaves nothing to
    // clear. Being declared after the cursor, it runs while the cursor still exists.
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&file};

    const vorbis_info* info = ov_info(&file, -1);
    if (!info) return fail("no Vorbis stream");
    const int channels = info->channels;
    const long rate = info->rate;
    if (channels != 1 && channels != 2)
        return fail("unsupported channel count " + std::to_string(channels) + " (mono or stereo only)");
    if (rate < 1 || rate > 384000) return fail("unsupported sample rate " + std::to_string(rate));
    // Counts frames over all chained streams, and is negative when the length is unknown. In that
    // case the check inside the loop is what enforces the limit.
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    // The limit counts samples over all channels, so 100 stereo frames count as 200. Testing here
    // refuses a long file before memory is reserved for it.
    if (total > 0 && total * channels > limits.maxSamples) return fail("the sound is longer than the limit");

    std::vector<float> samples;
    if (total > 0) samples.reserve(static_cast<size_t>(total * channels));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Returns at most 4096 frames, with one array per channel in the library's own buffers.
        // They stay valid only until the next call, so they are copied out straight away.
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the data: go on with what follows
        if (n < 0) return fail("broken Vorbis data");
        // A chained file may change format at each link. The section tells which link this block
        // came from, and it must match the first one because the clip has a single format.
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != channels || now->rate != rate)
            return fail("chained streams of different formats");
        if (static_cast<int64_t>(samples.size()) + n * channels > limits.maxSamples)
            return fail("the sound is longer than the limit");
        // Interleaves the separate channel arrays: left 0, right 0, left 1, right 1 and so on.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
    }
    if (samples.empty()) return fail("Ogg Vorbis file without samples");
    return {AudioClip::FromSamples(std::move(name), std::move(samples), channels, static_cast<int32_t>(rate)),
            {}};
}

}  // namespace Kit::Audio
