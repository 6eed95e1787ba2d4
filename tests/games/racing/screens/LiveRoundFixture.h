#pragma once
// A live round on a racing game's race and results screens: the board fixture with the server's
// round texts (bets, results, running and settled rounds) and a server clock that runs ahead, so
// that a live race plays faster than the wall clock. The game's names and scenes are given.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/RaceDirector.h"
#include "kit/core/Scenes.h"
#include "platform/services/ServerClock.h"
#include "tests/games/racing/screens/BoardFixture.h"

namespace RacingScreensTest {

struct LiveGame {
    std::string id;                    // "horse-racing"
    std::string lobby, race, results;  // the game's scenes
    std::vector<std::string> names;    // runner n's name at n - 1
};

class LiveRoundFixture : public BoardFixture {
protected:
    explicit LiveRoundFixture(LiveGame game) : BoardFixture(game.id), game_(std::move(game)) {}

    // The scene's race, once its presenter has one.
    virtual Games::HorseRacing::RaceDirector* Director() = 0;

    const std::string& Name(int32_t number) const { return game_.names.at(static_cast<size_t>(number - 1)); }

    static std::string Bet(const std::string& kind, const std::string& selection, int64_t stake,
                           int64_t payout = 0) {
        return R"({"kind":")" + kind + R"(","selection":")" + selection + R"(","stake":)" +
               std::to_string(stake) + R"(,"payout":)" + std::to_string(payout) + "}";
    }
    // A result with this finishing order (winner first).
    std::string Result(const std::vector<int32_t>& order) const {
        std::string rows;
        for (size_t i = 0; i < order.size(); ++i)
            rows += std::string(i ? "," : "") + R"({"position":)" + std::to_string(i + 1) + R"(,"number":)" +
                    std::to_string(order[i]) + R"(,"name":")" + Name(order[i]) + R"(","time":)" +
                    std::to_string(40 + i) + ".25}";
        return R"({"order":[)" + rows + R"(],"winner":)" + std::to_string(order.front()) + "}";
    }
    static std::string RoundJson(int64_t id, const std::string& status, const std::string& times,
                                 const std::string& mine, int64_t myStake, const std::string& extra = "") {
        return R"({"id":)" + std::to_string(id) + R"(,"seq":)" + std::to_string(1000 + id) +
               R"(,"status":")" + status + R"(",)" + times + R"(,"mine":[)" + mine + R"(],"myStake":)" +
               std::to_string(myStake) + extra + "}";
    }
    static std::string State(const std::string& rounds, int64_t balance = 500) {
        return R"({"serverTime":@+0,"balance":)" + std::to_string(balance) +
               R"(,"odds":{"number":9.5},"quickStakes":[10,50,100])" + (rounds.empty() ? "" : "," + rounds) +
               "}";
    }
    // The running round 41 with these bets, started 2 s ago, the server's result decided.
    std::string Running(const std::string& mine, int64_t stake, const std::vector<int32_t>& order,
                        const std::string& seed = "12345") const {
        return R"("running":)" +
               RoundJson(
                   41, "racing",
                   R"("opensAt":@-40,"closesAt":@-3,"startsAt":@-2,"endsAt":@+45,"seed":")" + seed + R"(")",
                   mine, stake, R"(,"result":)" + Result(order));
    }
    std::string Settled(const std::string& mine, int64_t stake, int64_t payout,
                        const std::vector<int32_t>& order) const {
        return R"("last":)" +
               RoundJson(41, "settled", R"("opensAt":@-90,"closesAt":@-50,"startsAt":@-49,"endsAt":@-1)",
                         mine, stake,
                         R"(,"myPayout":)" + std::to_string(payout) + R"(,"result":)" + Result(order));
    }

    // Frames for this much game time while the server's clock runs `speed` times as fast.
    void StepFast(double seconds, double speed = 6) {
        using Korvessa::Services::ServerClock;
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int k = 0; k < frames; ++k) {
            offset_ += 1000.0 / 60 * (speed - 1);
            ServerClock::ForceForTests(static_cast<double>(Epoch) - startStamp_ + offset_);
            serverNow = ServerClock::NowMs();
            driver.Step();
            if (Kit::Net::Http::InFlight() > 0) Kit::Net::Http::WaitForActivity(5);
        }
    }
    bool StepFastUntil(const std::function<bool()>& done, double limitSeconds = 60) {
        for (double t = 0; t < limitSeconds; t += 0.1) {
            if (done()) return true;
            StepFast(0.1);
        }
        return done();
    }
    static bool InScene(const std::string& scene) { return Kit::Scenes::Current() == scene; }
    // Starts the fast server clock from now.
    void StartClock() {
        startStamp_ = Korvessa::Services::ServerClock::Stamp();
        offset_ = 0;
        Korvessa::Services::ServerClock::ForceForTests(static_cast<double>(Epoch) - startStamp_);
    }
    // Lobby, then the board enters the running round by itself.
    void EnterRunning(const std::string& running) {
        StartClock();
        Script(State(running));
        ASSERT_TRUE(ui.BindScene(game_.lobby));
        ASSERT_TRUE(StepUntil([&] { return InScene(game_.race) && Director(); }));
        ASSERT_TRUE(Games::HorseRacing::LiveRace::Active());
    }
    size_t Celebrations() { return ui.FindByType("Celebration").size(); }

    LiveGame game_;
    double startStamp_ = 0;
    double offset_ = 0;
};

}  // namespace RacingScreensTest
