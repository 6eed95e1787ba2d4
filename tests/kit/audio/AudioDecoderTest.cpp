/*
 * Checks that sounds in WAV, Ogg Vorbis and MP3 decode to the right length, rate and level, and
 * that unusable input is refused with a fitting error. The input is made in the tests: Encode runs
 * a generated tone through a real encoder, while MakeWav lays out a WAV by hand to reach encodings
 * and faults the encoder does not produce. Lossy formats do not return exact samples, so tones are
 * compared by loudness and zero crossings; hand-made WAV samples are compared by value. The last
 * tests cover recognising types and loading by resource path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "kit/audio/AudioDecoder.h"
#include "kit/audio/Wav.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "tests/kit/audio/AudioTestUtil.h"
#include "tests/support/TempDataFolder.h"

using namespace Kit::Audio;

namespace {

// Any type other than Wav and OggVorbis, Unknown included, is encoded as MP3.
std::vector<uint8_t> Encode(AudioType type, const std::vector<float>& samples, int32_t channels,
                            int32_t rate) {
    switch (type) {
        case AudioType::Wav:
            return Wav::Encode16(samples, channels, rate);
        case AudioType::OggVorbis:
            return AudioTest::EncodeVorbis(samples, channels, rate);
        default:
            return AudioTest::EncodeMp3(samples, channels, rate);
    }
}

// A WAV file of any sample encoding, written by hand.
std::vector<uint8_t> MakeWav(uint16_t tag, uint16_t bits, uint16_t channels, uint32_t rate,
                             const std::vector<uint8_t>& data, bool extensible = false) {
    std::vector<uint8_t> out;
    // Writes the low byte first, as WAV wants: 0xFFFE in two bytes becomes FE FF.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Copies exactly four characters, so shorter chunk names need their blank, as in "fmt ".
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(s[i]));
    };
    // The extensible form adds a two-byte length and 22 further bytes to the basic 16.
    const uint32_t fmtSize = extensible ? 40 : 16;
    text("RIFF");
    put(4 + 8 + fmtSize + 8 + static_cast<uint32_t>(data.size()), 4);
    text("WAVE");
    text("LIST");  // a chunk the reader must step over
    // The size leaves out the pad byte. A reader that moves on by 3 instead of 4 would look for
    // the next chunk one byte early.
    put(3, 4);
    out.insert(out.end(), {'a', 'b', 'c', 0});  // odd size plus its pad byte
    text("fmt ");
    put(fmtSize, 4);
    // In the extensible form this field only says that the real tag comes later, at the start of
    // the subformat below.
    put(extensible ? 0xFFFE : tag, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes per second, then bytes per frame: 16-bit mono at 8000 gives 16000 and 2.
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    if (extensible) {
        // The 22 bytes are the valid bits (2), the channel mask (4) and the subformat (16).
        put(22, 2);
        put(bits, 2);
        put(0, 4);
        put(tag, 2);
        // The rest of the subformat stays zero, so the reader has to go by its first two bytes.
        for (int i = 0; i < 14; ++i) out.push_back(0);
    }
    text("data");
    put(static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// One codec and layout to round-trip. The tolerance is a share of the expected level, not an
// absolute amount.
struct FormatCase {
    AudioType type;
    int32_t channels;
    int32_t rate;
    double levelTolerance;  // lossy codecs keep the level within a few percent
};

class DecodeFormat : public testing::TestWithParam<FormatCase> {};

}  // namespace

// Encodes half a second of a 440 Hz tone and decodes it again. The type is passed as Unknown, so
// the decoder also has to recognise the format from the bytes.
TEST_P(DecodeFormat, GivesTheEncodedLengthRateAndLevel) {
    const FormatCase c = GetParam();
    const int32_t frames = c.rate / 2;  // half a second
    auto samples = AudioTest::Sine(440, 0.5, c.rate, frames, c.channels);
    if (c.channels == 2)  // right channel silent: the channels must stay apart
        for (int32_t i = 0; i < frames; ++i) samples[2 * i + 1] = 0;
    const auto bytes = Encode(c.type, samples, c.channels, c.rate);

    const DecodeResult result = AudioDecoder::Decode(bytes, AudioType::Unknown, "tone");
    ASSERT_TRUE(result) << result.error;
    const AudioClip& clip = *result.clip;
    EXPECT_EQ(clip.Name(), "tone");
    EXPECT_EQ(clip.Channels(), c.channels);
    EXPECT_EQ(clip.Frequency(), c.rate);
    EXPECT_EQ(clip.Samples(), frames);
    EXPECT_DOUBLE_EQ(clip.Length(), 0.5);
    // The level away from the ends, where lossy codecs ramp in and out.
    const auto middle = clip.Data().subspan(static_cast<size_t>(frames / 10) * c.channels,
                                            static_cast<size_t>(frames * 8 / 10) * c.channels);
    // A sine with peak 0.5 has an RMS of 0.5 / sqrt(2), about 0.3536. A tolerance of 0.05
    // therefore allows about 0.018 either way.
    EXPECT_NEAR(AudioTest::Rms(middle, c.channels, 0), 0.5 / std::sqrt(2.0), 0.3536 * c.levelTolerance);
    // A sine crosses zero twice per cycle, so 440 Hz gives 880 crossings a second.
    EXPECT_NEAR(AudioTest::CrossingsPerSecond(clip.Data(), c.rate, c.channels, 0), 880, 12);
    if (c.channels == 2) {
        // The right channel went in silent. The small allowance covers what a lossy codec leaks
        // into it; swapped or mixed channels would be far above it.
        EXPECT_LT(AudioTest::Rms(clip.Data(), 2, 1), 0.02);
    }
}

// Each codec runs once in mono and once in stereo, at different rates, so a mix-up of frames and
// samples shows. A loss of 0.45 dB is about 5 percent, which is why MP3 gets 0.08 instead of 0.05.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeFormat,
    testing::Values(FormatCase{AudioType::Wav, 1, 22050, 0.002}, FormatCase{AudioType::Wav, 2, 44100, 0.002},
                    FormatCase{AudioType::OggVorbis, 1, 22050, 0.05},
                    FormatCase{AudioType::OggVorbis, 2, 44100, 0.05},
                    // LAME's output comes back about 0.45 dB low, whichever decoder output is used.
                    FormatCase{AudioType::Mpeg, 1, 22050, 0.08},
                    FormatCase{AudioType::Mpeg, 2, 44100, 0.08}));

TEST(AudioDecoderTest, ReadsEveryWavSampleEncoding) {
    struct Case {
        uint16_t tag;
        uint16_t bits;
        bool extensible;
        std::vector<uint8_t> data;  // two mono samples: a positive and a negative one
        float first, second;
    };
    // The float cases copy the machine's own bytes, which match the file's order on a
    // little-endian machine.
    float f32[2] = {0.25f, -0.5f};
    std::vector<uint8_t> floatData(8);
    std::memcpy(floatData.data(), f32, 8);
    double f64[2] = {0.25, -0.5};
    std::vector<uint8_t> doubleData(16);
    std::memcpy(doubleData.data(), f64, 16);
    // The integer cases all stand for plus and minus one half. 8-bit samples are unsigned around
    // 128, so 192 gives 64 / 128 = 0.5; 16-bit ones are signed, so 0x4000 gives 16384 / 32768 =
    // 0.5. The wider ones carry the same 0x40 and 0xC0 in their top byte, which comes last.
    const std::vector<Case> cases = {
        {1, 8, false, {192, 64}, 0.5f, -0.5f},
        {1, 16, false, {0x00, 0x40, 0x00, 0xC0}, 0.5f, -0.5f},
        {1, 24, false, {0, 0, 0x40, 0, 0, 0xC0}, 0.5f, -0.5f},
        {1, 32, false, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}, 0.5f, -0.5f},
        {1, 16, true, {0x00, 0x40, 0x00, 0xC0}, 0.5f, -0.5f},
        {3, 32, false, floatData, 0.25f, -0.5f},
        {3, 64, false, doubleData, 0.25f, -0.5f},
    };
    for (const Case& c : cases) {
        const auto result =
            AudioDecoder::DecodeWav(MakeWav(c.tag, c.bits, 1, 8000, c.data, c.extensible), "w");
        ASSERT_TRUE(result) << c.bits << " bits: " << result.error;
        ASSERT_EQ(result.clip->Samples(), 2);
        EXPECT_FLOAT_EQ(result.clip->Data()[0], c.first) << c.bits << " bits";
        EXPECT_FLOAT_EQ(result.clip->Data()[1], c.second) << c.bits << " bits";
    }
}

// Each case pairs unusable bytes with a phrase its error must contain. The check looks for the
// phrase anywhere in the message, so the wording around it may change.
TEST(AudioDecoderTest, BrokenFilesGiveAClearErrorAndNoClip) {
    const auto ogg = AudioTest::EncodeVorbis(AudioTest::Sine(440, 0.5, 22050, 2205), 1, 22050);
    const std::vector<uint8_t> pcm16 = {0, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        AudioType type;
        const char* error;
    };
    std::vector<uint8_t> noData = MakeWav(1, 16, 1, 8000, pcm16);
    // The file ends with the chunk name, its size and four bytes of samples, so the name starts 12
    // bytes from the end. The place depends on pcm16 being four bytes long.
    std::memcpy(noData.data() + noData.size() - 12, "junk", 4);
    // The five-channel data is 20 bytes, two whole 16-bit frames, which leaves the channel count
    // as the fault. Where the expected text is "AudioDecoder: bad:", the test relies on the clip
    // name passed to Decode below.
    const std::vector<Case> cases = {
        {"empty", {}, AudioType::Unknown, "no data"},
        {"text as WAV",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
         AudioType::Wav,
         "not a WAV file"},
        {"five channels", MakeWav(1, 16, 5, 8000, std::vector<uint8_t>(20)), AudioType::Wav,
         "channel count 5"},
        {"12-bit", MakeWav(1, 12, 1, 8000, pcm16), AudioType::Wav, "unsupported WAV encoding"},
        {"a-law", MakeWav(6, 8, 1, 8000, pcm16), AudioType::Wav, "unsupported WAV encoding"},
        {"no data chunk", noData, AudioType::Wav, "without a data chunk"},
        {"cut Ogg header", {ogg.begin(), ogg.begin() + 40}, AudioType::OggVorbis, "AudioDecoder: bad:"},
        {"text as Ogg",
         {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8},
         AudioType::OggVorbis,
         "AudioDecoder: bad:"},
        {"text as MPEG", std::vector<uint8_t>(4000, 'x'), AudioType::Mpeg, "AudioDecoder: bad:"},
    };
    for (const Case& c : cases) {
        // Naming the type sends the bytes to that format's decoder even where they do not look
        // like it.
        const DecodeResult result = AudioDecoder::Decode(c.bytes, c.type, "bad");
        EXPECT_FALSE(result) << c.what;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.what << ": " << result.error;
    }
}

// Sets one limit at a time and leaves the other at its default, so the message shows which one
// refused the sound.
TEST(AudioDecoderTest, SizeCapsRefuseLargeInputAndLongSounds) {
    const auto samples = AudioTest::Sine(440, 0.5, 22050, 22050);  // one second
    for (AudioType type : {AudioType::Wav, AudioType::OggVorbis, AudioType::Mpeg}) {
        const auto bytes = Encode(type, samples, 1, 22050);
        DecodeLimits small;
        // One byte below the input's size, the tightest limit that must still refuse it.
        small.maxBytes = bytes.size() - 1;
        const auto tooBig = AudioDecoder::Decode(bytes, type, "big", small);
        EXPECT_FALSE(tooBig) << AudioDecoder::TypeName(type);
        EXPECT_NE(tooBig.error.find("larger than the limit"), std::string::npos) << tooBig.error;

        DecodeLimits short_;
        // Half of the 22050 samples encoded above. The input's size is within the default limit
        // here, so the refusal has to come from the length.
        short_.maxSamples = 11025;
        const auto tooLong = AudioDecoder::Decode(bytes, type, "long", short_);
        EXPECT_FALSE(tooLong) << AudioDecoder::TypeName(type);
        EXPECT_NE(tooLong.error.find("longer than the limit"), std::string::npos) << tooLong.error;
    }
}

TEST(AudioDecoderTest, SniffsAndNamesTypes) {
    const auto wav = Wav::Encode16(AudioTest::Constant(0, 4), 1, 8000);
    EXPECT_EQ(AudioDecoder::Sniff(wav), AudioType::Wav);
    const std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S', 0};
    EXPECT_EQ(AudioDecoder::Sniff(ogg), AudioType::OggVorbis);
    const std::vector<uint8_t> id3 = {'I', 'D', '3', 4};
    EXPECT_EQ(AudioDecoder::Sniff(id3), AudioType::Mpeg);
    // An MP3 without an ID3 tag starts directly with a frame, recognised by its leading set bits.
    const std::vector<uint8_t> sync = {0xFF, 0xFB, 0x90};
    EXPECT_EQ(AudioDecoder::Sniff(sync), AudioType::Mpeg);
    const std::vector<uint8_t> text = {'{', '}'};
    EXPECT_EQ(AudioDecoder::Sniff(text), AudioType::Unknown);

    // The extension is matched without regard to case.
    EXPECT_EQ(AudioDecoder::FromExtension("Poker/Sound/room.OGG"), AudioType::OggVorbis);
    // The dot belongs to the folder, so the name has no extension.
    EXPECT_EQ(AudioDecoder::FromExtension("a.b/clip"), AudioType::Unknown);
    EXPECT_EQ(AudioDecoder::FromExtension("x.mp3"), AudioType::Mpeg);
    EXPECT_EQ(AudioDecoder::FromExtension("x.wav"), AudioType::Wav);
}

// Callers name a clip by folder and base name, and the loader finds the file's extension itself.
// The temporary folder becomes the resource root and must last until the loads are done.
TEST(AudioDecoderTest, LoadsPackagedClipsByPathWithoutExtension) {
    TestSupport::TempDataFolder folder;
    std::filesystem::create_directories(folder.Path() / "RaceAudio");
    const auto bytes = AudioTest::EncodeVorbis(AudioTest::Sine(300, 0.4, 22050, 4410), 1, 22050);
    // The unnamed stream closes at the end of the statement, so the clip is complete on disk
    // before it is loaded.
    std::ofstream(folder.Path() / "RaceAudio" / "crowd_ohhh.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder.Path() / "RaceAudio" / "broken.wav") << "not a sound";
    Kit::Resources::SetRoot(folder.Path());

    const auto clip = AudioDecoder::LoadResource("RaceAudio/crowd_ohhh");
    ASSERT_TRUE(clip);
    // The clip is named after the last part of the path, without folder or extension.
    EXPECT_EQ(clip->Name(), "crowd_ohhh");
    EXPECT_EQ(clip->Samples(), 4410);

    EXPECT_FALSE(AudioDecoder::LoadResource("RaceAudio/horse_trot"));
    // Opened after the load of the missing clip, so the warning found below comes from the broken
    // file.
    Kit::LogCapture log;
    EXPECT_FALSE(AudioDecoder::LoadResource("RaceAudio/broken"));
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "broken"));
}
