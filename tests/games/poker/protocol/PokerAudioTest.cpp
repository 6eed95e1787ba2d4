// The poker sound: levels from the table's show, the 0.045 s guard, fanfare ducking, the mute
// switch and the server's sound list with its downloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "games/poker/protocol/PokerAudio.h"
#include "kit/audio/AudioSource.h"
#include "kit/audio/Wav.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/store/Preferences.h"
#include "kit/testing/Driver.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace {

using namespace Games::Poker;
using TestSupport::Reply;

// Checks how the poker sound component turns a table's show, the mute switch, passing frame time
// and the server's sound list into levels, accepted plays and clips. The fixture gives each test a
// new PokerAudio on a scene object, and the driver advances the frames against which the repeat
// guard and the room's fading are measured. Play's bool is the main probe: it is false when
// muting, a zero level or the guard holds a sound back. Two plain tests do without the fixture,
// since they need components of their own or only static calls.
class PokerAudioTest : public testing::Test {
protected:
    PokerAudio& audio = Kit::SceneObject::Create("Poker").AddComponent<PokerAudio>();
    Kit::Testing::Driver driver;
};

TEST_F(PokerAudioTest, TheDefaultShowSetsEachFamilysLevel) {
    EXPECT_FLOAT_EQ(audio.Level(PokerSound::Clap), 0.9f);
    EXPECT_FLOAT_EQ(audio.Level(PokerSound::Deal), 1.0f);
    EXPECT_FLOAT_EQ(audio.Level(PokerSound::Fanfare), 1.0f);
    EXPECT_NEAR(audio.RoomLevel(), 0.22f, 1e-6);
    ShowDto show;
    show.set = true, show.volume = 50, show.fanfareVolume = 40, show.crowd = false, show.ambienceVolume = 80;
    audio.Apply(&show);
    // Win takes the table volume times the fanfare volume, 0.5 x 0.4 = 0.2. Clap drops to zero
    // because the crowd is off, and Turn follows the table volume alone.
    EXPECT_FLOAT_EQ(audio.Level(PokerSound::Win), 0.2f);
    EXPECT_FLOAT_EQ(audio.Level(PokerSound::Clap), 0.0f);
    EXPECT_FLOAT_EQ(audio.Level(PokerSound::Turn), 0.5f);
    // The room keeps 0.22 although volume, crowd and ambience have all changed, so none of them
    // moves it here.
    EXPECT_NEAR(audio.RoomLevel(), 0.22f, 1e-6);
    show.sound = false;
    audio.Apply(&show);
    for (int s = 0; s < static_cast<int>(PokerSound::Count); ++s)
        EXPECT_EQ(audio.Level(static_cast<PokerSound>(s)), 0.0f)
            << PokerAudio::NameOf(static_cast<PokerSound>(s));
    EXPECT_FALSE(audio.Play(PokerSound::Turn, 1));
    // A null show means the default levels, even straight after a show that switched sound off.
    audio.Apply(nullptr);
    EXPECT_FLOAT_EQ(audio.Level(PokerSound::Turn), 1.0f);
}

TEST_F(PokerAudioTest, SynthesisedClipsHaveTheirLengthsAndStandIns) {
    struct Case {
        PokerSound sound;
        double seconds;
    };
    for (const Case& c :
         {Case{PokerSound::Deal, 0.09}, Case{PokerSound::Chips, 0.42}, Case{PokerSound::Check, 0.32},
          Case{PokerSound::Win, 1.2}, Case{PokerSound::Coins, 1.4}, Case{PokerSound::Click, 0.05}}) {
        ASSERT_EQ(audio.Clips(c.sound).size(), 1u) << PokerAudio::NameOf(c.sound);
        // Lengths round up to whole samples: Click's 0.05 s at 44100 Hz is 2205.
        EXPECT_EQ(audio.Clips(c.sound)[0]->Samples(), static_cast<int>(std::ceil(c.seconds * 44100)));
        EXPECT_EQ(audio.Clips(c.sound)[0]->Frequency(), 44100);
    }
    // Fanfare has no clip of its own and shares Win's, which is why the ducking test expects 1.2
    // s.
    EXPECT_EQ(audio.Clips(PokerSound::Fanfare)[0], audio.Clips(PokerSound::Win)[0]);
    EXPECT_FLOAT_EQ(audio.PitchOf(PokerSound::Coins).low, 0.96f);
    const auto& sparks = PokerAudio::SparkAt();
    for (float s : sparks) EXPECT_TRUE(s >= 0 && s < 1.1f);
    // ASSERT stops at the first sample out of range; EXPECT could report tens of thousands from
    // this 1.4 s clip.
    for (float v : audio.Clips(PokerSound::Coins)[0]->Data()) ASSERT_LE(std::fabs(v), 1.0f);
}

// The noisy sounds made at the build draw the same noise as before: nothing made ahead takes any.
TEST(PokerAudioAheadTest, SoundsMadeAheadAreTheSoundsMadeAtOnceAndServeOneTable) {
    // The steps must run before the first component is created, or it would have nothing prepared
    // to take.
    for (const auto& step : PokerAudio::PreparationSteps()) step();
    auto& ahead = Kit::SceneObject::Create("Ahead").AddComponent<PokerAudio>();
    auto& again = Kit::SceneObject::Create("Again").AddComponent<PokerAudio>();  // nothing left ahead
    for (const PokerSound sound :
         {PokerSound::Coins, PokerSound::Win, PokerSound::Check, PokerSound::AllIn, PokerSound::Deal}) {
        ASSERT_EQ(ahead.Clips(sound).size(), 1u) << PokerAudio::NameOf(sound);
        ASSERT_EQ(again.Clips(sound).size(), 1u) << PokerAudio::NameOf(sound);
        const auto a = ahead.Clips(sound)[0]->Data(), b = again.Clips(sound)[0]->Data();
        // The four-iterator form of equal also fails when the two clips differ in length.
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << PokerAudio::NameOf(sound);
    }
}

TEST_F(PokerAudioTest, TheApplauseShuffleAndRoomRecordingsArePackagedAndPlay) {
    struct Case {
        PokerSound sound;
        const char* name;
        double low, high;  // seconds
    };
    for (const Case& c :
         {Case{PokerSound::Clap, "clap", 2.5, 4}, Case{PokerSound::Shuffle, "shuffle", 1, 2}}) {
        ASSERT_EQ(audio.Clips(c.sound).size(), 1u) << c.name;
        const auto& clip = *audio.Clips(c.sound)[0];
        EXPECT_EQ(clip.Name(), c.name);
        EXPECT_GT(clip.Length(), c.low) << c.name;
        EXPECT_LT(clip.Length(), c.high) << c.name;
        // The peak catches a recording that has the right length but decodes to near silence.
        float peak = 0;
        for (float v : clip.Data()) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f) << c.name;
        EXPECT_TRUE(audio.Play(c.sound, 1)) << c.name;
    }
    // The room's source is examined only after a frame has run.
    driver.Step();
    ASSERT_NE(audio.Room()->Clip(), nullptr);
    EXPECT_TRUE(audio.Room()->IsPlaying());
    // The loop's end runs on into its start without a click.
    const auto data = audio.Room()->Clip()->Data();
    ASSERT_GT(audio.Room()->Clip()->Length(), 8);
    EXPECT_LT(std::fabs(data.front() - data.back()), 0.02f);
}

TEST_F(PokerAudioTest, TheSameSoundStartsAtMostOnceIn45Milliseconds) {
    EXPECT_TRUE(audio.Play(PokerSound::Chip, 1));
    EXPECT_FALSE(audio.Play(PokerSound::Chip, 1));
    // The guard is kept for each sound separately, so Chips may start in the same instant as Chip.
    EXPECT_TRUE(audio.Play(PokerSound::Chips, 1));
    driver.RunFor(0.03);
    // 0.03 s after the accepted start is still inside the guard. This refused call must not
    // restart it: the next try comes only 0.02 s later, yet 0.05 s after the start, and is
    // accepted.
    EXPECT_FALSE(audio.Play(PokerSound::Chip, 1));
    driver.RunFor(0.02);
    EXPECT_TRUE(audio.Play(PokerSound::Chip, 1));
    // Tick has not played before, so the guard is not what refuses it; the volume is too small to
    // be worth starting.
    EXPECT_FALSE(audio.Play(PokerSound::Tick, 0.0005f));
}

TEST_F(PokerAudioTest, AFanfareDucksTheRoomForItsLengthAtAQuarterASecond) {
    driver.Step();
    ASSERT_TRUE(audio.Play(PokerSound::Fanfare, 1));
    EXPECT_NEAR(audio.DuckUntil() - Kit::Time::UnscaledTime(), 1.2, 1e-6);
    driver.RunFor(0.2);
    // After 0.2 s at 0.25 a second the room is down by 0.05. The tolerance of 0.006 allows for
    // about 0.024 s of fading, as the level moves in whole frames.
    EXPECT_NEAR(audio.Room()->Volume(), 0.22f - 0.05f, 0.006f);
    driver.RunFor(0.8);
    // The full duck is 0.35 of the room level, 0.077. Falling the 0.143 takes about 0.57 s, so at
    // 1.0 s the room rests there, with the fanfare still holding it until 1.2 s.
    EXPECT_NEAR(audio.Room()->Volume(), 0.35f * 0.22f, 1e-4);
    driver.RunFor(1.0);
    // Two seconds after the start the duck has been over for 0.8 s, enough to climb back the
    // 0.143.
    EXPECT_NEAR(audio.Room()->Volume(), 0.22f, 1e-4);
}

TEST_F(PokerAudioTest, MutingSilencesAndIsKeptInTheDevicePreferences) {
    audio.SetMuted(true);
    EXPECT_EQ(Kit::Store::Preferences::GetLong(PokerAudio::MuteKey, 0), 1);
    EXPECT_FALSE(audio.Play(PokerSound::Turn, 1));
    audio.SetMuted(false);
    EXPECT_TRUE(audio.Muted() == false);
    // No time has passed since the refused play above, so a play refused by muting leaves no guard
    // behind.
    EXPECT_TRUE(audio.Play(PokerSound::Turn, 1));
}

TEST_F(PokerAudioTest, TheServersListReplacesAndRestoresSounds) {
    TestSupport::FakeGameServer server;
    Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
    const std::vector<float> beep(2205, 0.25f);
    const auto wav = Kit::Audio::Wav::Encode16(beep, 1, 22050);
    const Reply clip{.status = 200, .body = std::string(wav.begin(), wav.end()), .contentType = "audio/wav"};
    server.On("GET", "/snd/win2.wav", clip);
    server.On("GET", "/snd/room.ogg", Reply{.status = 200, .body = "not ogg", .contentType = "audio/ogg"});
    // Two entries for one name test that the later one counts, and the last two that an entry
    // without a name or an address is passed over.
    const std::vector<PokerSoundDto> list = {{"win", "/snd/win1.wav", "wav"},
                                             {"win", "/snd/win2.wav", "wav"},
                                             {"room", "/snd/room.ogg", "ogg"},
                                             {"", "/x", "wav"},
                                             {"deal", "", "wav"}};
    audio.ApplySounds(&list);
    EXPECT_EQ(audio.CustomUrl("win").value_or(""), "/snd/win2.wav");
    EXPECT_FALSE(audio.CustomUrl("deal"));
    // The replacement arrives with the download, so the network is pumped until the clip's name
    // changes.
    ASSERT_TRUE(TestSupport::PumpNetworkUntil(
        [&] { return audio.Clips(PokerSound::Win)[0]->Name() == "admin_win"; }));
    ASSERT_TRUE(
        TestSupport::PumpNetworkUntil([&] { return server.RequestsTo("/snd/room.ogg").size() == 1; }));
    EXPECT_TRUE(server.RequestsTo("/snd/win1.wav").empty());
    // Sound files are fetched without the player's credentials.
    EXPECT_FALSE(server.RequestsTo("/snd/win2.wav")[0].HasHeader("Authorization"));
    // The same list again fetches nothing more; a list without them brings the built-ins back.
    audio.ApplySounds(&list);
    // Gives a repeated request time to reach the server, so that the count below means something.
    TestSupport::PumpNetworkFor(0.1);
    EXPECT_EQ(server.RequestsTo("/snd/win2.wav").size(), 1u);
    audio.ApplySounds(nullptr);
    EXPECT_EQ(audio.Clips(PokerSound::Win)[0]->Name(), "poker_win");
    EXPECT_FALSE(audio.CustomUrl("room"));
}

TEST(PokerAudioAddressTest, RelativeAddressesStayOnTheServer) {
    Korvessa::Services::ServerSettings::ForceForTests("https://poker.example", true);
    EXPECT_EQ(PokerAudio::AddressOf("/snd/a.ogg").value_or(""), "https://poker.example/snd/a.ogg");
    EXPECT_EQ(PokerAudio::AddressOf("https://cdn.example/a.mp3").value_or(""), "https://cdn.example/a.mp3");
    // In a URL the text before an @ is user information, so joining this to the base would turn
    // the name after the @ into the host. It gives no address instead.
    EXPECT_FALSE(PokerAudio::AddressOf("@evil.example/a.mp3"));
    // One server name can stand for several sounds, and names match by exact case. The room is no
    // PokerSound, so it gives an empty list even though the server may replace it.
    EXPECT_EQ(PokerAudio::SoundsOf("chips").size(), 2u);
    EXPECT_TRUE(PokerAudio::SoundsOf("room").empty());
    EXPECT_TRUE(PokerAudio::SoundsOf("Chips").empty());
}

}  // namespace
