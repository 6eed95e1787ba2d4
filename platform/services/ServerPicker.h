#pragma once
// ServerPicker: probes the candidate servers' "/healthz" in parallel and remembers the first healthy
// one, at boot and again (at most once every 15 s) when a request finds the server unreachable.

#include <functional>

namespace Korvessa::Services {

class ServerPicker {
public:
    static constexpr double ProbeTimeoutSeconds = 6.0;
    static constexpr double ProbeLimitSeconds = 6.5;
    static constexpr double RetryGuardSeconds = 15.0;

    // Starts a probe when one applies and none runs; done runs when it has ended. Otherwise done runs at
    // once.
    static void Pick(std::function<void()> done);
    // After a network error or HTTP 502: probes when one applies, none runs and the last began 15 s ago.
    static void Failed();
    static bool Running();
    // True once a probe has ended, or when none applies: the base address is then the one to use.
    static bool Picked();
    // More than one candidate and no test override.
    static bool ProbingApplies();

    static void Reset();
};

}  // namespace Korvessa::Services
