// A seeded race on the venue, headless: the filled grandstand seen from the track, and the race's
// sound written to a WAV file through the kit's WAV backend. KORVESSA_WRITE_FRAMES keeps the
// picture and the WAV in that folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "RaceAudioTestPresenter.h"
#include "games/racing/presentation/CrowdController.h"
#include "games/racing/venue/CurvedTrackBuilder.h"
#include "games/racing/venue/PresentationQuality.h"
#include "kit/audio/AudioDecoder.h"
#include "kit/audio/AudioSystem.h"
#include "kit/audio/WavWriterBackend.h"
#include "kit/core/App.h"
#include "kit/core/Image.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/RenderSettings.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector3;

// The variable wins over the fallback whenever it is set. The picture test passes an empty
// fallback, but only after checking the variable itself, so that fallback is never used.
std::filesystem::path OutputFolder(const std::filesystem::path& fallback) {
    if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES")) return dir;
    return fallback;
}

void Sunlight() {
    Kit::Gfx::RenderSettings::SetAmbientTrilight({0.55f, 0.62f, 0.72f, 1}, {0.42f, 0.44f, 0.42f, 1},
                                                 {0.25f, 0.24f, 0.2f, 1});
    auto& sun = Kit::SceneObject::Create("Sun");
    // The light shines along the object's forward axis, so the vector is the direction in which
    // the light travels, mostly downwards.
    sun.Transform().SetRotation(Kit::Quaternion::LookRotation(Vector3{0.35f, -0.8f, -0.55f}.Normalized()));
    auto& light = sun.AddComponent<Kit::Gfx::Light>(Kit::Gfx::LightType::Directional);
    light.SetIntensity(1.6f);
    light.SetColor({1, 0.96f, 0.88f, 1});
}

// Renders the same view without and with the crowd. Camera, light and venue stay the same, so the
// differences in draw calls and pixels come from the crowd.
TEST(RaceCrowdShowTest, TheFilledGrandstandFromTheTrack) {
    ASSERT_TRUE(Kit::Gfx::GlContext::Create({.width = 640, .height = 360}));
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
    Sunlight();
    auto& cameraObject = Kit::SceneObject::Create("Main Camera");
    auto& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();
    camera.SetClearFlags(Kit::Gfx::ClearMode::Sky);
    camera.SetFarClipPlane(1200);
    camera.SetFieldOfView(50);
    auto& world = Kit::SceneObject::Create("RaceWorld");
    const TrackPath path(8, 680);
    const CurvedTrackInfo info = CurvedTrackBuilder::Build(path, nullptr, world.Transform());
    // The stand is dereferenced on the next line, so the test has to stop here if the track was
    // built without one.
    ASSERT_TRUE(info.Stand.has_value());
    const GrandstandLayout& stand = *info.Stand;
    // Both camera points are given in the stand's own coordinates, so the view follows the stand
    // wherever the builder puts it.
    cameraObject.Transform().SetPosition(stand.ToWorld({-22, 5, -9}));
    cameraObject.Transform().LookAt(stand.ToWorld({0, 2.6f, 0}));

    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image empty = Kit::Gfx::Graphics::CaptureFrame();
    // The count is copied now because the statistics describe the latest frame and the next render
    // replaces them.
    const int emptyDraws = Kit::Gfx::Graphics::Stats().drawCalls;

    CrowdController& crowd = CrowdController::Create(stand, nullptr, world.Transform());
    crowd.SetPlan(CrowdReactionPlan::Build(Testing::TestPresenter(20261001).Director()->Result()));
    // A negative playback time lies before the start, so this is the waiting crowd and not a
    // reaction to the race.
    crowd.Tick(-1, 0.5f);
    Kit::Gfx::Graphics::RenderFrame();
    const Kit::Image filled = Kit::Gfx::Graphics::CaptureFrame();
    EXPECT_LE(Kit::Gfx::Graphics::Stats().drawCalls - emptyDraws, 36) << "the crowd costs at most 36 draws";
    // The lower bound keeps the limit above meaningful: a crowd that is not drawn at all would
    // also cost few calls.
    EXPECT_GE(Kit::Gfx::Graphics::Stats().drawCalls - emptyDraws, crowd.GroupCount() / 2);

    // The people cover a good part of the stand in the picture.
    int changed = 0;
    for (int y = 0; y < filled.height; ++y)
        for (int x = 0; x < filled.width; ++x) {
            const uint8_t *a = filled.Pixel(x, y), *b = empty.Pixel(x, y);
            // The three channel differences can add up to 765, so a sum above 30 passes over
            // slight changes in shade and counts the pixels a person really covers.
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++changed;
        }
    // One pixel in 25 is 9216 of the 230400 in a 640 by 360 frame.
    EXPECT_GT(changed, filled.width * filled.height / 25);
    if (std::getenv("KORVESSA_WRITE_FRAMES")) {
        filled.WritePng(OutputFolder({}) / "crowd-grandstand.png");
        // The cheering frame at the finish.
        crowd.Tick(Testing::TestPresenter(20261001).Director()->Result().WinningTime() + 0.5, 1);
        Kit::Gfx::Graphics::RenderFrame();
        Kit::Gfx::Graphics::CaptureFrame().WritePng(OutputFolder({}) / "crowd-grandstand-cheering.png");
    }
}

// Root mean square of both channels between two times in seconds. The samples are interleaved in
// pairs, so at 22050 Hz the first second ends at index 44100. A window running past the end is
// still divided by its full length, so the missing part counts as silence. The end must be later
// than the start.
double Rms(const Kit::Audio::AudioClip& mix, double from, double to) {
    const auto data = mix.Data();
    const auto a = static_cast<size_t>(from * mix.Frequency()) * 2,
               b = static_cast<size_t>(to * mix.Frequency()) * 2;
    double sum = 0;
    for (size_t i = a; i < b && i < data.size(); ++i) sum += double(data[i]) * data[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

// Strength of a single frequency by the Goertzel algorithm, using the first channel only. The
// result is not divided by the window length, so only windows of equal length can be compared.
// There is no bounds check: the window must lie inside the clip.
double Power(const Kit::Audio::AudioClip& mix, double frequency, double from, double to) {
    const auto data = mix.Data();
    const double k = 2 * std::cos(2 * 3.14159265358979323846 * frequency / mix.Frequency());
    double s1 = 0, s2 = 0;
    for (auto i = static_cast<size_t>(from * mix.Frequency()); i < static_cast<size_t>(to * mix.Frequency());
         ++i) {
        // A two-term resonator tuned to the frequency: matching samples keep building it up, while
        // others largely cancel out.
        const double s = data[i * 2] + k * s1 - s2;
        s2 = s1, s1 = s;
    }
    // The squared magnitude, which does not depend on the phase at which the tone starts in the
    // window.
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Plays a whole seeded race into a WAV file, reads it back and looks for the expected tones and
// loudness at the times the race result predicts.
TEST(RaceCrowdShowTest, TheRaceSoundFollowsItsEvents) {
    TestSupport::TempDataFolder folder;
    const auto path = OutputFolder(folder.Path()) / "race-sound.wav";
    const double step = 1.0 / 30;
    // The kit must advance by the same step as the presenter in the loop below. With real time the
    // sound would drift away from the race clock and the windows would miss their events.
    Kit::App::UseFixedStep(step);
    ASSERT_TRUE(Kit::Audio::AudioSystem::Start(std::make_unique<Kit::Audio::WavWriterBackend>(path, 22050)));
    auto& world = Kit::SceneObject::Create("RaceWorld");
    Testing::TestPresenter presenter(20261001, 6, &world);
    presenter.audio = &RaceAudioManager::Create(world, &presenter);
    const GrandstandLayout stand({0, 0, 0}, Kit::Quaternion::Identity());
    presenter.crowd = &CrowdController::Create(stand, nullptr, world.Transform());
    presenter.crowd->SetPlan(CrowdReactionPlan::Build(presenter.Director()->Result()));
    const double winning = presenter.Director()->Result().WinningTime();
    // Four seconds of countdown, the race up to the winner, and six more seconds to hold the
    // finish bell and the cheer.
    const double seconds = 4 + winning + 6;
    for (double t = 0; t < seconds; t += step) {
        presenter.Frame(static_cast<float>(step));
        Kit::App::Step();
    }
    EXPECT_GT(presenter.audio->Horses().Beats, 100);
    // Recording has to end before the file is read back below.
    Kit::Audio::AudioSystem::Stop();

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto file = Kit::Audio::AudioDecoder::DecodeWav(bytes, "race");
    ASSERT_TRUE(file) << file.error;
    const auto& mix = *file.clip;
    // The loop works in steps of 1/30 s and may run past the end by part of one, so the tolerance
    // of three steps leaves room for that.
    EXPECT_NEAR(mix.Length(), seconds, 0.1);
    // Countdown ticks at 1, 2 and 3 s ring at 660 Hz; the second before them does not.
    for (double tick : {1.0, 2.0, 3.0})
        EXPECT_GT(Power(mix, 660, tick + 0.02, tick + 0.16), 20 * Power(mix, 660, 0.3, 0.44)) << tick;
    // The finish bell rings at 523 Hz as the winner crosses, four seconds of clock after the
    // countdown began.
    const double finish = 4 + winning;
    // The reference window has the same 0.3 s length, as Power requires, and lies about three
    // seconds before the finish, while the race is still on.
    EXPECT_GT(Power(mix, 523, finish + 0.05, finish + 0.35), 10 * Power(mix, 523, finish - 3, finish - 2.7));
    // The bell and the big cheer make the finish the loudest moment: louder than the race and than
    // the wait before it.
    EXPECT_GT(Rms(mix, finish, finish + 2), 2 * Rms(mix, 6, 10));
    // This window ends before the first countdown tick at 1 s, so it holds only the waiting crowd.
    EXPECT_GT(Rms(mix, finish, finish + 2), 1.5 * Rms(mix, 0.2, 0.9));
}

}  // namespace
