/*
 * Makes the signals the audio tests play, measures what comes back, and encodes samples to Ogg
 * Vorbis or MP3 in memory. Samples are interleaved floats, and a measurement picks one channel by
 * starting at its index and moving on by the channel count. Results that name a place are frame
 * numbers, not sample indexes. The encoders throw std::runtime_error when the library rejects
 * their settings, which makes a test fail at that point instead of decoding bad input.
 */
#include "tests/kit/audio/AudioTestUtil.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace AudioTest {

// The phase is computed from the frame number rather than added up, so long tones do not drift.
// 441 Hz at 22050 Hz repeats every 50 frames.
std::vector<float> Sine(double hz, double amplitude, int32_t rate, int32_t frames, int32_t channels) {
    std::vector<float> out(static_cast<size_t>(frames) * channels);
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c)
            out[static_cast<size_t>(i) * channels + c] =
                static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * i / rate));
    return out;
}

std::vector<float> Constant(float value, int32_t frames) {
    return std::vector<float>(static_cast<size_t>(frames), value);
}

// A sine of amplitude A over whole cycles measures A / sqrt(2), so 0.5 gives about 0.3536. An
// empty span gives 0 instead of dividing by zero.
double Rms(std::span<const float> s, int32_t channels, int32_t channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = channel; i < s.size(); i += channels, ++n) sum += double{s[i]} * s[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

double Peak(std::span<const float> s, int32_t channels, int32_t channel) {
    double peak = 0;
    for (size_t i = channel; i < s.size(); i += channels)
        peak = std::max(peak, static_cast<double>(std::fabs(s[i])));
    return peak;
}

// A sine crosses twice a cycle, so 441 Hz reads as 882. Zero counts as positive and the scan
// starts from zero, so silence gives 0 and a signal that begins negative adds one crossing.
double CrossingsPerSecond(std::span<const float> s, int32_t rate, int32_t channels, int32_t channel) {
    int64_t crossings = 0;
    size_t frames = 0;
    float last = 0;
    for (size_t i = channel; i < s.size(); i += channels, ++frames) {
        if ((last < 0 && s[i] >= 0) || (last >= 0 && s[i] < 0)) ++crossings;
        last = s[i];
    }
    return frames ? static_cast<double>(crossings) * rate / static_cast<double>(frames) : 0.0;
}

// The comparison is strict, so a sample equal to the threshold does not count. In stereo, sample
// index 5512 is reported as frame 2756.
int64_t FirstAbove(std::span<const float> s, float threshold, int32_t channels, int32_t channel) {
    for (size_t i = channel; i < s.size(); i += channels)
        if (std::fabs(s[i]) > threshold) return static_cast<int64_t>(i / channels);
    return -1;
}

// Scans to the end and keeps the latest hit; for a sound that begins at frame 0, the result plus
// one is its length.
int64_t LastAbove(std::span<const float> s, float threshold, int32_t channels, int32_t channel) {
    int64_t last = -1;
    for (size_t i = channel; i < s.size(); i += channels)
        if (std::fabs(s[i]) > threshold) last = static_cast<int64_t>(i / channels);
    return last;
}

std::vector<uint8_t> EncodeVorbis(std::span<const float> interleaved, int32_t channels, int32_t rate) {
    std::vector<uint8_t> out;
    auto append = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    // The three header packets have to enter the stream in this order and before any audio, or a
    // decoder cannot set itself up.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    // Flushing forces the headers out even though their page is not full, so that audio starts on
    // a fresh page as the format requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append(page);

    const size_t frames = interleaved.size() / channels;
    size_t at = 0;
    bool eos = false;
    // Runs until the page marked as the end of the stream is written, not until the input is used
    // up, because the encoder still holds samples after the last block goes in.
    while (!eos) {
        const size_t n = std::min<size_t>(1024, frames - at);
        if (n > 0) {
            // The encoder wants one array per channel, so the interleaved input is split up here.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int32_t c = 0; c < channels; ++c) buffer[c][i] = interleaved[(at + i) * channels + c];
            at += n;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0 marks the end
        // One write can complete several blocks or none, so drain whatever is ready before feeding
        // more.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // Teardown runs opposite to setup; the info goes last because the analysis state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> EncodeMp3(std::span<const float> interleaved, int32_t channels, int32_t rate) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 128);
    lame_set_bWriteVbrTag(lame, 1);  // the LAME tag carries the delay and padding for gapless decoding
    lame_set_quality(lame, 5);
    if (lame_init_params(lame) < 0) throw std::runtime_error("lame_init_params");

    const int frames = static_cast<int>(interleaved.size() / channels);
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) {
        left[i] = interleaved[static_cast<size_t>(i) * channels];
        // LAME's call takes two channels, so mono input is copied to the right side as well.
        right[i] = channels == 2 ? interleaved[static_cast<size_t>(i) * 2 + 1] : left[i];
    }
    // LAME's worst-case estimate, doubled to leave room for the flush: 4410 frames give 12712 * 2
    // = 25424 bytes.
    std::vector<uint8_t> out(static_cast<size_t>(1.25 * frames + 7200) * 2);
    int n = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), frames, out.data(),
                                          static_cast<int>(out.size()));
    if (n < 0) throw std::runtime_error("lame_encode_buffer_ieee_float");
    int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    if (m < 0) throw std::runtime_error("lame_encode_flush");
    out.resize(static_cast<size_t>(n + m));
    // The first frame was written as a placeholder: put the finished tag there.
    std::vector<uint8_t> tag(8192);
    // The tag is complete only after the flush and is lost once the encoder is closed, so it is
    // fetched in between. A size of 0 leaves the output as it is.
    const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag.data(), tagSize);
    lame_close(lame);
    return out;
}

}  // namespace AudioTest
