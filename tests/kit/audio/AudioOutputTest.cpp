// The whole path: sources on scene objects, the mixer and a real output (a WAV file, SDL).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "kit/audio/AudioDecoder.h"
#include "kit/audio/AudioSource.h"
#include "kit/audio/AudioSystem.h"
#include "kit/audio/SdlAudioBackend.h"
#include "kit/audio/WavWriterBackend.h"
#include "kit/core/App.h"
#include "kit/core/SceneObject.h"
#include "tests/kit/audio/AudioTestUtil.h"
#include "tests/support/TempDataFolder.h"

using namespace Kit::Audio;

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const float> Frames(const AudioClip& clip, int64_t from, int64_t count) {
    return clip.Data().subspan(static_cast<size_t>(from) * 2, static_cast<size_t>(count) * 2);
}

}  // namespace

TEST(AudioOutputTest, TonesADecodedClipAndAScheduledClipLandInTheWavFile) {
    TestSupport::TempDataFolder folder;
    const auto path = folder.Path() / "mix.wav";
    Kit::App::UseFixedStep(0.02);
    ASSERT_TRUE(AudioSystem::Start(std::make_unique<WavWriterBackend>(path, 44100)));

    auto& object = Kit::SceneObject::Create("sound");
    auto& tones = object.AddComponent<AudioSource>();
    auto& recorded = object.AddComponent<AudioSource>();
    auto& scheduled = object.AddComponent<AudioSource>();

    // 0.0-0.3 s: a synthesised 441 Hz tone at 22050 Hz, 0.4 peak, played as a one-shot.
    const auto tone = AudioClip::FromSamples("tone", AudioTest::Sine(441, 0.4, 22050, 6615), 1, 22050);
    tones.PlayOneShot(tone);
    // 0.4 s: a clip decoded from Ogg Vorbis bytes (882 Hz, 0.3 peak, 0.2 s, stereo at 44100).
    const auto encoded = AudioTest::EncodeVorbis(AudioTest::Sine(882, 0.3, 44100, 8820, 2), 2, 44100);
    const auto decoded = AudioDecoder::Decode(encoded, AudioType::Unknown, "recorded");
    ASSERT_TRUE(decoded) << decoded.error;
    recorded.SetClip(decoded.clip);
    for (int i = 0; i < 20; ++i) Kit::App::Step();  // 0.4 s
    recorded.Play();
    // Scheduled at 0.75 s on the audio clock: a 0.1 s constant 0.25 at pitch 2 (so 0.05 s).
    scheduled.SetClip(AudioClip::FromSamples("step", AudioTest::Constant(0.25f, 4410), 1, 44100));
    scheduled.SetPitch(2.0f);
    scheduled.PlayScheduled(0.75);
    for (int i = 0; i < 25; ++i) Kit::App::Step();  // to 0.9 s
    EXPECT_FALSE(tones.IsPlaying());
    EXPECT_FALSE(recorded.IsPlaying());
    EXPECT_FALSE(scheduled.IsPlaying());
    AudioSystem::Stop();  // closes the file

    const auto bytes = ReadFile(path);
    const auto file = AudioDecoder::DecodeWav(bytes, "mix");
    ASSERT_TRUE(file) << file.error;
    const AudioClip& mix = *file.clip;
    ASSERT_EQ(mix.Channels(), 2);
    ASSERT_EQ(mix.Frequency(), 44100);
    EXPECT_EQ(mix.Samples(), 39690);  // 0.9 s

    const auto toneMix = Frames(mix, 2205, 8820);  // inside 0.05-0.25 s
    EXPECT_NEAR(AudioTest::Rms(toneMix, 2, 0), 0.4 / std::sqrt(2.0), 0.005);
    EXPECT_NEAR(AudioTest::Rms(toneMix, 2, 1), 0.4 / std::sqrt(2.0), 0.005);
    EXPECT_NEAR(AudioTest::CrossingsPerSecond(toneMix, 44100, 2, 0), 882, 6);
    EXPECT_EQ(AudioTest::Peak(Frames(mix, 13300, 4300), 2, 0), 0.0);  // 0.302-0.399 s: quiet

    const auto recordedMix = Frames(mix, 18522, 4410);  // 0.42-0.52 s
    EXPECT_NEAR(AudioTest::Rms(recordedMix, 2, 0), 0.3 / std::sqrt(2.0), 0.3 * 0.05);
    EXPECT_NEAR(AudioTest::CrossingsPerSecond(recordedMix, 44100, 2, 0), 1764, 12);
    EXPECT_EQ(AudioTest::Peak(Frames(mix, 26900, 6000), 2, 0), 0.0);  // 0.61-0.749 s: quiet

    const auto tail = Frames(mix, 30000, 9690);
    EXPECT_EQ(AudioTest::FirstAbove(tail, 0.1f) + 30000, 33075);  // 0.75 s exactly
    EXPECT_EQ(AudioTest::LastAbove(tail, 0.1f) + 30000, 33075 + 2204);
    EXPECT_NEAR(tail[2 * (33075 + 1000 - 30000)], 0.25f, 1.0f / 32767);
}

TEST(AudioOutputTest, SdlOutputMixesOnItsOwnThreadAndItsClockRuns) {
    // CI runs with SDL_AUDIODRIVER=dummy, which pulls at the real-time rate without a sound card.
    Kit::App::UseRealTime();
    ASSERT_TRUE(AudioSystem::Start(std::make_unique<SdlAudioBackend>(44100, 512)));
    auto& source = Kit::SceneObject::Create("sdl").AddComponent<AudioSource>();
    source.SetClip(AudioClip::FromSamples("blip", AudioTest::Constant(0.1f, 2205), 1, 22050));  // 0.1 s
    source.Play();
    AudioSystem::Flush();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The clip ends once it is mixed; the clock, counting what the device has played, follows a
    // moment later (longer on a loaded machine).
    while ((source.IsPlaying() || AudioSystem::Time() < 0.1) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        AudioSystem::Pump();
    }
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_GE(AudioSystem::Time(), 0.1);
    AudioSystem::Stop();
}
