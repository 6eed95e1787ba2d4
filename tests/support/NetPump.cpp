/*
 * Runs the Network frame stage on the caller's thread, testing the condition before and after it,
 * and lets Http wait briefly between rounds.
 */
#include "tests/support/NetPump.h"

#include <chrono>

#include "kit/core/FrameHooks.h"
#include "kit/net/Http.h"

namespace TestSupport {

bool PumpNetworkUntil(const std::function<bool()>& condition, double limitSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Kit::FrameHooks::Run(Kit::FrameStage::Network);
        if (condition()) break;
        Kit::Net::Http::WaitForActivity(5);
    }
    return true;
}

void PumpNetworkFor(double seconds) {
    // The condition stays false, so the time limit ends the loop.
    PumpNetworkUntil([] { return false; }, seconds);
}

}  // namespace TestSupport
