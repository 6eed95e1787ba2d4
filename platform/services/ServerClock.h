#pragma once
// ServerClock: the server's time in epoch ms, estimated from the server times of recent answers.
// Each sample's offset is the server time plus half the round trip minus the local time; the sample
// with the shortest round trip among the last eight wins. Countdowns use it, never the device clock.

#include <cstdint>
#include <string>

namespace Korvessa::Services {

class ServerClock {
public:
    static constexpr int Keep = 8;
    // How far a server time may lead the estimate. A genuine answer leads it by at most half its round
    // trip (the backend gives up after 12 s) plus drift; beyond this it is a bad value or a real step
    // (the device slept, the server's clock was set), and only the next answer agreeing confirms it.
    static constexpr int64_t MaxJumpMs = 60'000;
    // The last epoch ms the clock takes (the end of the year 9999); later times are not times.
    static constexpr int64_t LatestMs = 253'402'300'799'999;

    // Local time in ms (real time since start-up); take it just before sending a request.
    static double Stamp();
    // One sample from an answer carrying serverMs for a request sent at sentStamp; serverMs <= 0 or past
    // LatestMs is ignored, and so is one leading the estimate by more than MaxJumpMs until confirmed.
    static void Observe(int64_t serverMs, double sentStamp);
    // The estimated server time, epoch ms. Before any sample: the device's UTC clock.
    static int64_t NowMs();
    static bool Synced();
    // Seconds from the estimated server time until serverMs; negative when it has passed.
    static double SecondsUntil(int64_t serverMs);
    // "m:ss" until serverMs, rounding partial seconds up; "0:00" once it has passed.
    static std::string Countdown(int64_t serverMs);
    // "m:ss" of a whole number of seconds (negative counts as 0).
    static std::string FormatCountdown(int64_t seconds);
    // Fills every sample with offsetMs and a round trip of 0.
    static void ForceForTests(double offsetMs);

    static void Reset();
};

}  // namespace Korvessa::Services
