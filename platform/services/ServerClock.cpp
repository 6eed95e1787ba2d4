#include "platform/services/ServerClock.h"

#include <array>
#include <cmath>

#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"

namespace Korvessa::Services {

namespace {

struct State {
    std::array<double, ServerClock::Keep> offsets{};
    std::array<double, ServerClock::Keep> trips{};
    int count = 0;
    int next = 0;
    double offset = 0;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

KIT_STATIC_RESET(ServerClock::Reset);

void ServerClock::Reset() { S() = State{}; }

double ServerClock::Stamp() { return Kit::Time::RealTimeSinceStartup() * 1000.0; }

void ServerClock::Observe(int64_t serverMs, double sentStamp) {
    if (serverMs <= 0) return;
    State& s = S();
    const double now = Stamp();
    double trip = now - sentStamp;
    if (trip < 0) trip = 0;
    s.offsets[s.next] = static_cast<double>(serverMs) + trip / 2 - now;
    s.trips[s.next] = trip;
    s.next = (s.next + 1) % Keep;
    if (s.count < Keep) ++s.count;
    int best = 0;
    for (int i = 1; i < s.count; ++i)
        if (s.trips[i] < s.trips[best]) best = i;
    s.offset = s.offsets[best];
}

int64_t ServerClock::NowMs() {
    const State& s = S();
    // Until the first sample the device clock stands in for the server's (read directly: going
    // through an offset could round it a millisecond low).
    if (s.count == 0) return Kit::Time::UtcNowMs();
    return static_cast<int64_t>(std::trunc(Stamp() + s.offset));
}

bool ServerClock::Synced() { return S().count > 0; }

double ServerClock::SecondsUntil(int64_t serverMs) { return static_cast<double>(serverMs - NowMs()) / 1000.0; }

std::string ServerClock::Countdown(int64_t serverMs) {
    const double left = std::ceil(SecondsUntil(serverMs));
    return FormatCountdown(left > 0 ? static_cast<int64_t>(left) : 0);
}

std::string ServerClock::FormatCountdown(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t rest = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

void ServerClock::ForceForTests(double offsetMs) {
    State& s = S();
    s.offsets.fill(offsetMs);
    s.trips.fill(0);
    s.count = Keep;
    s.next = 0;
    s.offset = offsetMs;
}

}  // namespace Korvessa::Services
