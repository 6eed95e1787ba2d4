#include "kit/core/App.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "kit/core/Component.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/Redraw.h"
#include "kit/core/Resources.h"
#include "kit/core/Routine.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"

namespace Kit {
namespace {

using Clock = std::chrono::steady_clock;

// What a display that does not tell its refresh rate is taken to run at.
constexpr int kAssumedRefreshRate = 60;
// A paused app looks for its resume this often.
constexpr double kPausedPollSeconds = 0.05;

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
    int displayRate = 0;
    std::function<void(double)> idleWait;
    std::optional<Clock::time_point> slot;  // when the next real-time frame is due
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

Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Waits until `until` or the next window event, whichever comes first.
void Idle(Clock::time_point until) {
    const Clock::time_point now = Clock::now();
    if (until <= now) return;
    if (S().idleWait)
        S().idleWait(std::chrono::duration<double>(until - now).count());
    else
        std::this_thread::sleep_until(until);
}

// Real-time pacing after a frame: frames keep to one beat of FrameInterval (so a swap that
// returns early does not let the next frame start before its refresh), and a frame that drew
// nothing waits on for the next event or due item.
void WaitForNextFrame(Clock::time_point begin) {
    State& s = S();
    const Clock::duration interval = Seconds(App::FrameInterval());
    if (!s.slot || begin > *s.slot + interval) s.slot = begin;  // fell behind: a new beat
    *s.slot += interval;
    if (!Redraw::FrameDraws()) {
        const double due = std::min(Redraw::SecondsUntilDue(), Redraw::IdlePollSeconds);
        const Clock::time_point wake =
            std::min(Clock::now() + Seconds(due), begin + Seconds(Redraw::IdlePollSeconds));
        if (wake > *s.slot) Idle(wake);
    }
    std::this_thread::sleep_until(*s.slot);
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
    if (Redraw::DecideFrame()) {
        FrameHooks::Run(FrameStage::Render);
        FrameHooks::Run(FrameStage::RenderUi);
        FrameHooks::Run(FrameStage::Present);
    }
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
            Idle(Clock::now() + Seconds(kPausedPollSeconds));
            s.lastFrame = Clock::now();
            s.slot.reset();
            Redraw::Request();  // the first frame back draws
            continue;
        }
        Step();
        if (!s.fixedStep) WaitForNextFrame(begin);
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

int App::DisplayRefreshRate() { return S().displayRate; }
void App::SetDisplayRefreshRate(int hertz) { S().displayRate = std::max(0, hertz); }
double App::FrameInterval() {
    const State& s = S();
    if (s.targetFrameRate > 0) return 1.0 / s.targetFrameRate;
    return 1.0 / (s.displayRate > 0 ? s.displayRate : kAssumedRefreshRate);
}
void App::SetIdleWait(std::function<void(double seconds)> wait) { S().idleWait = std::move(wait); }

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
    s.displayRate = 0;
    s.idleWait = nullptr;
    s.slot.reset();
    s.settingsChanged.Clear();
    s.pauseChanged.Clear();
    s.focusChanged.Clear();
}

}  // namespace Kit
