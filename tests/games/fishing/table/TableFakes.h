/*
 * Gives a TableSession a sea and a view that draw nothing. Calls are recorded in public fields for
 * the test to read, while the sea's questions are answered from a map of fish and a list of
 * stations. A test may fill that map itself or let the session do so through AddFish. The handlers
 * passed in by the session are kept, so a test can raise a win or a boss at will.
 * SixSeatEnterAnswer supplies the server's side, with seats at the same places as the stations.
 */
#pragma once
// A recording sea and view for the table session, and a small scripted fishing table for the fake
// game server.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "games/fishing/table/TableSession.h"

namespace FishingTableTest {

using namespace Games::Fishing;

struct SeaFish {
    Kit::Vector2 at;
    int32_t mult = 1;
    // When false, HasFish still knows the fish and PickFish can still find it, but InSea and
    // BestFish leave it out.
    bool inSea = true;
};

class RecordingSea : public TableSea {
public:
    void Begin(const ConfigDto&, std::function<double()> serverMs) override {
        ++begins;
        clock = std::move(serverMs);
    }
    // A second subscription replaces the handlers of the first; the counter shows that it
    // happened.
    void SubscribeWins(std::function<void(int64_t, const CaughtDto&, Vec2)> w,
                       std::function<void(const FishTypeDto&)> b) override {
        ++subscriptions;
        won = std::move(w);
        boss = std::move(b);
    }
    void AddFish(const std::vector<FishDto>* list) override {
        if (list) {
            // Only the start, the multiplier and the id are kept, so fish do not swim here. A
            // known id is overwritten, and nothing is ever taken out.
            for (const auto& f : *list) fish[f.id] = SeaFish{{f.x0, f.y0}, f.mult, true};
        }
    }
    void SetFreezes(const std::vector<FreezeDto>* f) override {
        // Null empties the list here, unlike in AddFish, where it changes nothing. Either way the
        // call is counted.
        freezes = f ? *f : std::vector<FreezeDto>{};
        ++freezeSets;
    }
    void SetState(const StateDto& s, double) override { state = s; }
    // Just the sequence number is kept, which is enough to check which events arrived and in what
    // order.
    void OnTableEvent(const TableEventDto& e, double) override { events.push_back(e.seq); }
    void SetSeats(const std::vector<SeatInfoDto>* s) override {
        // Counted before the null test, so a call with no list shows up too. Stations that the
        // list does not mention keep what they had.
        ++seatSets;
        if (!s) return;
        for (auto& st : stations) {
            for (const auto& info : *s) {
                if (info.seat == st.index) {
                    // The player's own seat does not count as taken, only one held by somebody
                    // else.
                    st.taken = info.taken && !info.me;
                    st.name = info.name;
                }
            }
        }
    }
    void SetMySeat(int index) override {
        mySeat = index;
        // Index -1 matches no station, so it clears the mark everywhere and Mine() then returns
        // nothing.
        for (auto& st : stations) st.player = st.index == index;
    }
    void SetSeat(int32_t value, int64_t coins) override {
        seatValue = value;
        seatCoins = coins;
    }
    void SetCannon(int b) override { barrels = b; }
    void Aim(Vec2 sea, bool show) override {
        aim = sea;
        aimShown = show;
    }
    Vec2 ClampAim(Vec2 sea) const override {
        // The limits are fixed and ignore the configuration: an aim at y 800 comes back as 700.
        return {std::clamp(sea.x, 0.f, 1600.f), std::clamp(sea.y, 0.f, 700.f)};
    }
    void OnShotResult(const ShotRes& r) override { results.push_back(r); }
    void OnUseResult(const UseRes& u, double) override { useResults.push_back(u.kind); }
    void Fire(int32_t n, Vec2 at, int32_t value, bool locked) override {
        fired.push_back({n, at, value, locked});
    }
    void ShowText(Vec2, const std::string& text, float) override { texts.push_back(text); }
    void Flash(Kit::Color, float) override { ++flashes; }
    void SetLockTarget(int32_t id) override { lockTarget = id; }
    int32_t PickFish(Vec2 sea, float tolerance, int32_t minMult) const override {
        int32_t best = 0;
        // Starting at the tolerance makes it the limit and then narrows the search to the nearest
        // fish. A fish exactly at the tolerance is missed, and of two equally near the lower id
        // wins, as the map runs in id order. A result of 0 means no fish.
        float bestD = tolerance;
        for (const auto& [id, f] : fish) {
            const float d = std::hypot(f.at.x - sea.x, f.at.y - sea.y);
            if (f.mult >= minMult && d < bestD) {
                best = id;
                bestD = d;
            }
        }
        return best;
    }
    int32_t BestFish(int32_t minMult) const override {
        int32_t best = 0, bestMult = 0;
        for (const auto& [id, f] : fish) {
            // The strict comparison keeps the lower id when multipliers are equal, and since
            // bestMult starts at 0 a fish worth 0 is never chosen.
            if (f.inSea && f.mult >= minMult && f.mult > bestMult) {
                best = id;
                bestMult = f.mult;
            }
        }
        return best;
    }
    bool HasFish(int32_t id) const override { return fish.count(id) > 0; }
    bool InSea(int32_t id) const override { return fish.count(id) && fish.at(id).inSea; }
    // An unknown id gives a default point, which looks like a real place; HasFish tells the two
    // apart.
    Vec2 FishPosition(int32_t id) const override { return fish.count(id) ? fish.at(id).at : Vec2{}; }
    std::vector<SeaStation> Stations() const override { return stations; }
    std::optional<SeaStation> Mine() const override {
        for (const auto& s : stations) {
            if (s.player) return s;
        }
        return std::nullopt;
    }

    struct Shot {
        int32_t n;
        Vec2 at;
        int32_t value;
        bool locked;
    };
    // Empty until the session calls Begin and SubscribeWins, and calling an empty std::function
    // throws, so a test must get the session that far before using these.
    std::function<double()> clock;
    std::function<void(int64_t, const CaughtDto&, Vec2)> won;
    std::function<void(const FishTypeDto&)> boss;
    int begins = 0, subscriptions = 0, seatSets = 0, freezeSets = 0, flashes = 0, barrels = 0, mySeat = -1;
    int32_t seatValue = 0, lockTarget = 0;
    int64_t seatCoins = 0;
    Vec2 aim;
    bool aimShown = false;
    std::map<int32_t, SeaFish> fish;
    std::vector<FreezeDto> freezes;
    StateDto state;
    std::vector<int32_t> events;
    std::vector<ShotRes> results;
    std::vector<std::string> useResults, texts;
    std::vector<Shot> fired;
    // Six seats along the bottom and top edges of a 1600 x 900 sea, their cannons drawn 110 inside the
    // visible sea as the sea scene draws them.
    std::vector<SeaStation> stations = {
        {0, {300, 860}, {300, 790}, 0},    {1, {800, 860}, {800, 790}, 0},  {2, {1300, 860}, {1300, 790}, 0},
        {3, {1300, 40}, {1300, 110}, 180}, {4, {800, 40}, {800, 110}, 180}, {5, {300, 40}, {300, 110}, 180},
    };
};

// Texts that replace each other (loading, hint, status) keep the latest one only, while toasts,
// banners, sounds and balances are listed in the order they came. Durations and colours are
// dropped.
class RecordingView : public TableView {
public:
    // A test sets this to false to see how the session behaves while the view has no size for
    // entering.
    bool SizedForEntering() const override { return sized; }
    void ShowLoading(const std::string& m, bool retry) override {
        loading = m;
        loadingRetry = retry;
        loadingShown = true;
    }
    // The text and the retry flag stay as they were, so they can still be read after hiding.
    void HideLoading() override { loadingShown = false; }
    void Toast(const std::string& text, double) override { toasts.push_back(text); }
    void Hint(const std::string& text) override { hint = text; }
    void Banner(const std::string& text, Kit::Color, double) override { banners.push_back(text); }
    void Status(const std::string& text) override { status = text; }
    void Balance(int64_t shown) override { rolled.push_back(shown); }
    void Play(FishSound s, float) override { sounds.push_back(s); }
    void GoHome() override { ++homes; }

    bool sized = true, loadingShown = false, loadingRetry = false;
    std::string loading, hint, status;
    std::vector<std::string> toasts, banners;
    std::vector<int64_t> rolled;
    std::vector<FishSound> sounds;
    int homes = 0;
};

// The server's answer to entering a six-seat table (seat 1 taken by Bo, the player unseated) of
// sharks, turtles, clownfish and puffers, every weapon on; `fish` is the sea's fish list.
inline std::string SixSeatEnterAnswer(int64_t balance, const std::string& fish) {
    // The fish text is pasted between the array brackets as it is, so it must be JSON objects
    // separated by commas, or empty for a sea without fish. Its types should be the ids listed
    // here, such as "clown" and not "clownfish". The table's seat is -1, so the session starts out
    // watching.
    return R"({"sessionId":"s1","t":500000,"balance":)" + std::to_string(balance) + R"(,"cannon":10,
  "config":{"world":{"w":1600,"h":900},"cannonMin":1,"cannonMax":1000,"fireRate":5,"autoFire":true,
    "seats":[{"x":300,"y":860,"a":0},{"x":800,"y":860,"a":0},{"x":1300,"y":860,"a":0},
             {"x":1300,"y":40,"a":180},{"x":800,"y":40,"a":180},{"x":300,"y":40,"a":180}],
    "fish":[{"id":"shark","name":"Shark","kind":"boss","min":100,"max":300},
            {"id":"turtle","name":"Turtle","min":20,"max":40},{"id":"clown","name":"Clownfish","min":2,"max":2},
            {"id":"puffer","name":"Puffer","min":5,"max":19}],
    "weapons":[{"id":"lock","enabled":true,"free":true,"minMult":10},{"id":"sameBomb","enabled":true},
               {"id":"freezeBomb","enabled":true,"shopPrice":300},{"id":"superBomb","enabled":true,"shopPrice":800},
               {"id":"energy","enabled":true,"shopPrice":200}]},
  "table":{"no":3,"seat":-1,"ev":0,"seats":[{"seat":0},{"seat":1,"taken":true,"name":"Bo"},{"seat":2},
                                            {"seat":3},{"seat":4},{"seat":5}]},
  "fish":[)" +
           fish + "]}";
}

}  // namespace FishingTableTest
