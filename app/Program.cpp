#include "app/Program.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/AppScenes.h"
#include "app/Backends.h"
#include "app/StopSignals.h"
#include "games/fishing/protocol/FishingPreload.h"
#include "games/fruitmachine/rules/FruitHistory.h"
#include "games/fruitmachine/screen/FruitChips.h"
#include "games/fruitmachine/screen/FruitRecovery.h"
#include "games/racing/engine/RaceActivityBridge.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RoundSync.h"
#include "kit/core/App.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/Redraw.h"
#include "kit/core/Resources.h"
#include "kit/core/Scenes.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/device/AppInfo.h"
#include "kit/gfx/Graphics.h"
#include "kit/net/Http.h"
#include "kit/store/DataFolder.h"
#include "kit/testing/UiScript.h"
#include "platform/services/PlatformSettings.h"
#include "platform/ui/ScreenController.h"
#include "platform/ui/SessionGuard.h"

namespace Korvessa::Program {
namespace {

// Headless runs step a fixed 1/60 s a frame, as fast as they go: the same every run.
constexpr double kHeadlessStep = 1.0 / 60.0;

}  // namespace

int Run(const Options& options) {
    Kit::StaticResets::RunAll();
    Kit::Log::Info("Korvessa " + Kit::Device::AppInfo::Version());

    if (options.dataFolder) Kit::Store::DataFolder::Set(*options.dataFolder);
    if (options.assetsOverlay) {
        std::error_code error;
        if (!std::filesystem::is_directory(*options.assetsOverlay, error)) {
            Kit::Log::Error("korvessa: the assets overlay '" + options.assetsOverlay->string() +
                            "' is not a folder.");
            return 2;
        }
        Kit::Resources::SetOverlay(*options.assetsOverlay);
    }
    Kit::Device::AppInfo::SetLaunchUrl(options.launchUrl);
    // Before any SDL subsystem starts, so that SDL leaves the signals to us.
    StartStopSignals();
    struct StopGuard {
        ~StopGuard() { StopStopSignals(); }
    } stopGuard;

    if (!StartBackends(options)) {
        Kit::Log::Error("korvessa: no window could be opened (try --headless).");
        StopBackends();
        return 1;
    }
    Kit::Subscription networkWait;
    // Nobody sees a headless frame: only a screenshot's frame is drawn, unless asked otherwise.
    if (options.headless) Kit::Redraw::SetPicturesOnRequest(!options.drawEveryFrame);
    if (options.headless && options.realtime) {
        // Frames by the wall clock, so a live round's windows and countdowns pass as they do on
        // the server; a still frame waits for the network's news or the next due item.
        Kit::App::UseRealTime();
        Kit::App::SetIdleWait([](double seconds) {
            if (Kit::Net::Http::InFlight() > 0)
                Kit::Net::Http::WaitForActivity(static_cast<int>(seconds * 1000));
            else
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        });
    } else if (options.headless) {
        // The manual clock starts at the real date, so server times and stored dates make sense.
        Kit::Time::UseManualClock(Kit::Time::UtcNowMs());
        Kit::App::UseFixedStep(kHeadlessStep);
        // Fixed frames run as fast as they go; while requests are out, give each frame a moment for
        // the network (it returns as soon as a transfer has news) so that answers arrive within a run
        // of a few frames even on a loaded machine.
        networkWait = Kit::FrameHooks::At(Kit::FrameStage::EndOfFrame).Subscribe([] {
            if (Kit::Net::Http::InFlight() > 0) Kit::Net::Http::WaitForActivity(20);
        });
    } else {
        Kit::App::UseRealTime();
    }

    // A UI script is read before anything runs, so that a bad one fails at once.
    std::optional<Kit::Testing::UiScript> script;
    if (options.script) {
        std::string error;
        script = Kit::Testing::UiScript::Load(*options.script, &error);
        if (!script) {
            Kit::Log::Error(error);
            StopBackends();
            return 2;
        }
    }

    // An ended session leads back to sign-in from wherever the player is.
    Korvessa::UI::SessionGuard::Hook();
    RegisterScenes();
    // Where each screen starts, for reading a run's log (and the frame-cost benchmark).
    Kit::Subscription sceneLog = Kit::Scenes::Loaded().Subscribe([](const std::string& name) {
        Kit::Log::Info("korvessa: scene " + name + " loaded at frame " +
                       std::to_string(Kit::Time::FrameCount()) + ", " +
                       std::to_string(Kit::Redraw::DrawnFrames()) + " drawn");
    });
    Services::PlatformRuntime::Apply();
    Korvessa::UI::OrientationPolicy::Apply();
    // The racing games: queued round reports go out on sign-in, settled races join the activity
    // log, and a local round cut short when the app last closed is settled at its player's next
    // sign-in (nobody is signed in yet here).
    Games::HorseRacing::RoundSync::Hook();
    Games::HorseRacing::RaceEconomy::Hook();
    Games::HorseRacing::RaceActivityBridge::Register();
    // The fruit machine's bet record joins the activity log before the machine is first opened.
    Games::FruitMachine::FruitHistory::Register();
    // Chips an earlier run left in the machine are changed back at its player's next sign-in.
    Games::FruitMachine::FruitChips::Hook();
    // So is a fruit-machine round cut off mid-way.
    Games::FruitMachine::FruitRecovery::Hook();
    if (!Kit::Scenes::LoadNow(FirstScene)) {
        StopBackends();
        return 1;
    }
    // The fishing game keeps its server art in line from here on (the platform never calls a game).
    Games::Fishing::FishingPreload::Boot();
    if (script) Kit::Testing::UiScriptRunner::Start(std::move(*script));

    // The last frame is run on its own so a screenshot can be asked for just before it.
    Kit::RunLimits limits{options.frames, options.seconds};
    if (options.screenshot && options.frames) limits.frames = *options.frames - 1;
    if (options.screenshot && options.seconds)
        limits.seconds = *options.seconds - Kit::App::FixedStep().value_or(0);
    Kit::App::Run(limits);
    // A run asked for a picture fails when none was written (no GL context, a full disk).
    bool screenshotWritten = !options.screenshot;
    if (options.screenshot && !Kit::App::QuitRequested()) {
        Kit::Subscription taken =
            Kit::Gfx::Graphics::ScreenshotTaken().Subscribe([&](bool ok) { screenshotWritten = ok; });
        RequestScreenshot(options);
        Kit::App::Step();
    }

    Kit::Log::Info("korvessa: " + std::to_string(Kit::Redraw::DrawnFrames()) + " of " +
                   std::to_string(Kit::Time::FrameCount()) + " frames drawn");

    // A script decides the exit code; one cut short by --frames or --seconds has failed; a run
    // stopped by a signal ends as the shell reports a signal (128 + its number).
    int code = 0;
    if (StopSignal() != 0) {
        code = 128 + StopSignal();
    } else if (options.script) {
        code = Kit::Testing::UiScriptRunner::Finished() ? Kit::Testing::UiScriptRunner::ExitCode() : 1;
        if (!Kit::Testing::UiScriptRunner::Finished())
            Kit::Log::Error("script: the run ended before the script did");
    } else if (!screenshotWritten) {
        Kit::Log::Error("korvessa: the screenshot " + options.screenshot->string() + " was not written");
        code = 1;
    }
    StopBackends();
    Kit::StaticResets::RunAll();
    return code;
}

}  // namespace Korvessa::Program
