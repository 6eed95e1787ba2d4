#include "kit/core/App.h"

#include <chrono>
#include <thread>

#include "kit/core/Component.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/Routine.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"

namespace Kit {
namespace {

using Clock = std::chrono::steady_clock;

struct State {
    bool quit = false;
    bool inFrame = false;
    std::optional<double> fixedStep;
    std::optional<Clock::time_point> lastFrame;
    bool runInBackground = false;
    bool neverSleep = false;
    int targetFrameRate = -1;
    bool paused = false;
    bool focused = true;
    Event<> settingsChanged;
    Event<bool> pauseChanged;
    Event<bool> focusChanged;
};

State& S() {
    static State state;
    return state;
}

double NextStep() {
    State& s = S();
    if (s.fixedStep) {
        Time::AdvanceManualClock(*s.fixedStep);
        return *s.fixedStep;
    }
    const Clock::time_point now = Clock::now();
    const double step = s.lastFrame ? std::chrono::duration<double>(now - *s.lastFrame).count() : 0.0;
    s.lastFrame = now;
    return step;
}

}  // namespace

void App::Step() {
    State& s = S();
    if (s.inFrame) {
        Log::Error("App: Step called from inside a frame.");
        return;
    }
    s.inFrame = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{s.inFrame};
    Time::BeginFrame(NextStep());
    Scenes::ApplyPending();
    FrameHooks::Run(FrameStage::Input);
    FrameHooks::Run(FrameStage::Network);
    FrameHooks::Run(FrameStage::Schedulers);
    ComponentLoop::RunUpdate();
    FrameHooks::Run(FrameStage::Update);
    Resources::DeliverPending();
    Routines::ResumeReady();
    FrameHooks::Run(FrameStage::Routines);
    ComponentLoop::RunLateUpdate();
    FrameHooks::Run(FrameStage::LateUpdate);
    FrameHooks::Run(FrameStage::Render);
    FrameHooks::Run(FrameStage::RenderUi);
    FrameHooks::Run(FrameStage::Present);
    FrameHooks::Run(FrameStage::EndOfFrame);
    SceneObject::DestroyMarked();
}

void App::Run(RunLimits limits) {
    State& s = S();
    const int64_t startFrame = Time::FrameCount();
    const double startTime = Time::UnscaledTime();
    while (!s.quit) {
        if (limits.frames && Time::FrameCount() - startFrame >= *limits.frames) break;
        if (limits.seconds && Time::UnscaledTime() - startTime >= *limits.seconds) break;
        const Clock::time_point begin = Clock::now();
        if (s.paused && !s.runInBackground && !s.fixedStep) {
            // Only the window's events, so that a resume is noticed; time does not run.
            FrameHooks::Run(FrameStage::Input);
            s.lastFrame = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        Step();
        if (!s.fixedStep && s.targetFrameRate > 0) {
            const auto frame = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / s.targetFrameRate));
            std::this_thread::sleep_until(begin + frame);
        }
    }
}

bool App::InFrame() { return S().inFrame; }

void App::Quit() { S().quit = true; }
bool App::QuitRequested() { return S().quit; }

void App::UseFixedStep(double seconds) {
    if (!(seconds > 0)) return UseRealTime();
    S().fixedStep = seconds;
    if (!Time::ManualClock()) Time::UseManualClock();
}

void App::UseRealTime() {
    S().fixedStep.reset();
    S().lastFrame.reset();
    Time::UseRealClock();
}

std::optional<double> App::FixedStep() { return S().fixedStep; }

bool App::RunInBackground() { return S().runInBackground; }
void App::SetRunInBackground(bool run) {
    if (S().runInBackground == run) return;
    S().runInBackground = run;
    S().settingsChanged.Raise();
}
bool App::NeverSleep() { return S().neverSleep; }
void App::SetNeverSleep(bool never) {
    if (S().neverSleep == never) return;
    S().neverSleep = never;
    S().settingsChanged.Raise();
}
int App::TargetFrameRate() { return S().targetFrameRate; }
void App::SetTargetFrameRate(int framesPerSecond) {
    const int rate = framesPerSecond > 0 ? framesPerSecond : -1;
    if (S().targetFrameRate == rate) return;
    S().targetFrameRate = rate;
    S().settingsChanged.Raise();
}
Event<>& App::SettingsChanged() { return S().settingsChanged; }

bool App::Paused() { return S().paused; }
bool App::Focused() { return S().focused; }
void App::NotifyPause(bool paused) {
    if (S().paused == paused) return;
    S().paused = paused;
    S().pauseChanged.Raise(paused);
}
void App::NotifyFocus(bool focused) {
    if (S().focused == focused) return;
    S().focused = focused;
    S().focusChanged.Raise(focused);
}
Event<bool>& App::PauseChanged() { return S().pauseChanged; }
Event<bool>& App::FocusChanged() { return S().focusChanged; }

void App::Reset() {
    State& s = S();
    s.quit = false;
    s.inFrame = false;
    s.fixedStep.reset();
    s.lastFrame.reset();
    s.runInBackground = false;
    s.neverSleep = false;
    s.targetFrameRate = -1;
    s.paused = false;
    s.focused = true;
    s.settingsChanged.Clear();
    s.pauseChanged.Clear();
    s.focusChanged.Clear();
}

}  // namespace Kit
