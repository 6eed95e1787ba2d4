#include "platform/services/ServerClock.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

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
    // A sample far ahead of the estimate, waiting for the next answer to confirm it.
    std::optional<std::pair<double, double>> jump;  // offset, trip
};

State& S() {
    static State state;
    return state;
}

}  // namespace

KIT_STATIC_RESET(ServerClock::Reset);

void ServerClock::Reset() { S() = State{}; }

double ServerClock::Stamp() { return Kit::Time::RealTimeSinceStartup() * 1000.0; }

namespace {

void Record(State& s, double offset, double trip) {
    s.offsets[s.next] = offset;
    s.trips[s.next] = trip;
    s.next = (s.next + 1) % ServerClock::Keep;
    if (s.count < ServerClock::Keep) ++s.count;
    int best = 0;
    for (int i = 1; i < s.count; ++i)
        if (s.trips[i] < s.trips[best]) best = i;
    s.offset = s.offsets[best];
}

}  // namespace

void ServerClock::Observe(int64_t serverMs, double sentStamp) {
    if (serverMs <= 0 || serverMs > LatestMs) return;
    State& s = S();
    const double now = Stamp();
    double trip = now - sentStamp;
    if (trip < 0) trip = 0;
    const double offset = static_cast<double>(serverMs) + trip / 2 - now;
    // Before any sample the device clock may be anywhere: the first answer is taken as it is.
    if (s.count > 0 && static_cast<double>(serverMs) > now + s.offset + MaxJumpMs) {
        if (!s.jump || std::abs(s.jump->first - offset) > MaxJumpMs) {
            s.jump = {offset, trip};
            return;
        }
        // Two answers agree on the step: the samples before it no longer tell the server's time.
        const auto [jumpOffset, jumpTrip] = *s.jump;
        s.count = 0;
        s.next = 0;
        Record(s, jumpOffset, jumpTrip);
    }
    s.jump.reset();
    Record(s, offset, trip);
}

int64_t ServerClock::NowMs() {
    const State& s = S();
    // Until the first sample the device clock stands in for the server's (read directly: going
    // through an offset could round it a millisecond low).
    if (s.count == 0) return Kit::Time::UtcNowMs();
    const double ms = std::trunc(Stamp() + s.offset);
    if (!(ms < 0x1p63)) return std::numeric_limits<int64_t>::max();
    if (ms < -0x1p63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(ms);
}

bool ServerClock::Synced() { return S().count > 0; }

double ServerClock::SecondsUntil(int64_t serverMs) {
    // In doubles: the difference of two far-apart 64-bit times may not fit in 64 bits.
    return (static_cast<double>(serverMs) - static_cast<double>(NowMs())) / 1000.0;
}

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
    s.jump.reset();
}

}  // namespace Korvessa::Services
