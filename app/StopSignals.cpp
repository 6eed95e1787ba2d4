#include "app/StopSignals.h"

#include <SDL.h>

#include <csignal>
#include <string>

#include "kit/core/App.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"

namespace Korvessa::Program {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

volatile std::sig_atomic_t g_signal = 0;

struct State {
    bool installed = false;
    struct sigaction previous[std::size(kSignals)]{};
    Kit::Subscription check;
};

State& S() {
    static State state;
    return state;
}

// Only a flag: everything else happens on the main thread at the next frame.
void OnSignal(int signal) { g_signal = signal; }

}  // namespace

void StartStopSignals() {
    State& s = S();
    g_signal = 0;
    // SDL would turn the signals into a quit event, which only a window's event pump reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!s.installed) {
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;  // a second signal is not polite any more
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &s.previous[i]);
        s.installed = true;
    }
    s.check = Kit::FrameHooks::At(Kit::FrameStage::Input).Subscribe([] {
        if (g_signal == 0 || Kit::App::QuitRequested()) return;
        Kit::Log::Info("korvessa: stopping on signal " + std::to_string(g_signal));
        Kit::App::Quit();
    });
}

void StopStopSignals() {
    State& s = S();
    s.check.Reset();
    if (!s.installed) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &s.previous[i], nullptr);
    s.installed = false;
}

int StopSignal() { return g_signal; }

}  // namespace Korvessa::Program
