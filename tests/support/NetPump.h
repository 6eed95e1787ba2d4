#pragma once
// Runs the frame loop's network stage until a condition holds (or a real-time limit passes), for
// tests that wait on HTTP answers from FakeGameServer.

#include <functional>

namespace TestSupport {

// True when the condition came true within the limit.
bool PumpNetworkUntil(const std::function<bool()>& condition, double limitSeconds = 10);
// Pumps for a stretch of real time (to show that something does not happen).
void PumpNetworkFor(double seconds);

}  // namespace TestSupport
