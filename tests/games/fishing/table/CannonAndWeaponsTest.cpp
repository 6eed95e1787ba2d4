/*
 * Drives a real TableSession between a recording sea and a recording view, and checks the cannon
 * value, the held key, shots, weapons and banners. Start seats the player through Begin; a test
 * then calls the session as keys and taps would, and reads the outcome from the session or from
 * what the fakes recorded. Shots, purchases and bombs are checked in the session's queues, so no
 * server takes part. Time is a manual clock, which makes the repeat intervals exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "games/fishing/table/TableSession.h"
#include "kit/core/Time.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "tests/games/fishing/table/TableFakes.h"

namespace {

using namespace Games::Fishing;
using namespace FishingTableTest;

TableDto Watching() {
    TableDto t;
    t.no = 1;
    // Seat -1 means that the player sits nowhere. Start overwrites it with 0; a test of watching
    // leaves it.
    t.seat = -1;
    SeatInfoDto me;
    me.seat = 0;
    t.seats = {me};
    return t;
}

CaughtDto Caught(int32_t mult, std::string combo = "") {
    CaughtDto c;
    c.mult = mult;
    c.combo = std::move(combo);
    return c;
}

class CannonAndWeaponsTest : public testing::Test {
protected:
    void SetUp() override {
        // The in-memory store and the manual clock are put in place before the session is made, so
        // it never meets stored values or real time.
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Kit::Time::UseManualClock();
        session = TableSession::Make(&view, &sea);
        session->Bind();
    }
    void Start(ConfigDto cfg, int32_t cannon = 0, int64_t balance = 1000) {
        EnterResponse r;
        r.sessionId = "s";
        r.config = std::move(cfg);
        r.cannon = cannon;
        r.balance = balance;
        r.table = Watching();
        r.table->seat = 0;
        session->Begin(r, 0);
    }
    // Moves time only. A held key repeats when the test calls HoldTick afterwards.
    void Unscaled(double dt) {
        Kit::Time::AdvanceManualClock(dt);
        Kit::Time::BeginFrame(dt);
    }

    // The session holds plain pointers to the sea and the view. They are declared before it, so
    // they are destroyed after it.
    RecordingSea sea;
    RecordingView view;
    std::shared_ptr<TableSession> session;
};

TEST_F(CannonAndWeaponsTest, TheCannonRangeComesFromTheLimitsOrTheValueList) {
    ConfigDto cfg;
    cfg.cannonValues = {10, 20, 50};
    // With no limits set, the ends of the value list are the range. The starting value 5 is raised
    // to 10, and 10 + 100 is cut to 50.
    Start(cfg, 5);
    EXPECT_EQ(session->CannonMin(), 10);
    EXPECT_EQ(session->CannonMax(), 50);
    EXPECT_EQ(session->CannonValue(), 10);
    session->ChangeCannon(100, false);
    EXPECT_EQ(session->CannonValue(), 50);

    cfg = {};
    cfg.cannonMin = 30;
    cfg.cannonMax = 20;
    // A maximum below the minimum gives way to it: with 30 and 20 the only value left is 30, so 25
    // becomes 30 and a step up brings just the toast.
    Start(cfg, 25);
    EXPECT_EQ(session->CannonValue(), 30);
    session->ChangeCannon(1, true);
    EXPECT_EQ(session->CannonValue(), 30);
    ASSERT_FALSE(view.toasts.empty());
    EXPECT_EQ(view.toasts.back(), "Highest cannon: 30");
}

TEST_F(CannonAndWeaponsTest, AStepStopsAtTheMaximumAndSaysSo) {
    ConfigDto cfg;
    cfg.cannonMin = 1;
    cfg.cannonMax = 100;
    Start(cfg, 80);
    session->PickStep(50);
    // 80 + 50 is cut to 100. A press that still moves the value says nothing; the next one cannot
    // move it and shows the toast.
    session->HoldStart(1);
    session->HoldStop();
    EXPECT_EQ(session->CannonValue(), 100);
    EXPECT_TRUE(view.toasts.empty());
    session->HoldStart(1);
    session->HoldStop();
    ASSERT_EQ(view.toasts.size(), 1u);
    EXPECT_EQ(view.toasts[0], "Highest cannon: 100");
}

TEST_F(CannonAndWeaponsTest, TheLastMatchingTierSetsTheBarrels) {
    ConfigDto cfg;
    cfg.cannonMin = 1;
    cfg.cannonMax = 1000;
    // The thresholds are out of order on purpose of the check: 60 matches all three, and the last
    // entry, from 30 with 4 barrels, wins over the one from 50.
    cfg.tiers = {{.from = 1, .cannons = 2}, {.from = 50, .cannons = 3}, {.from = 30, .cannons = 4}};
    Start(cfg, 1);
    EXPECT_EQ(session->BarrelsFor(60), 4);
    EXPECT_EQ(session->BarrelsFor(40), 4);
    EXPECT_EQ(session->BarrelsFor(10), 2);
    session->ChangeCannon(39, false);  // 40
    EXPECT_EQ(sea.barrels, 4);
    // A session that has not begun has no tiers to search and answers 2.
    EXPECT_EQ(TableSession::Make(nullptr, nullptr)->BarrelsFor(500), 2);
}

TEST_F(CannonAndWeaponsTest, HoldingPlusRepeatsAfterAPauseThenFaster) {
    ConfigDto cfg;
    cfg.cannonMin = 1;
    cfg.cannonMax = 1000;
    Start(cfg, 1);
    session->HoldStart(1);
    EXPECT_EQ(session->CannonValue(), 2);  // one step at the press
    Unscaled(0.37);
    session->HoldTick();
    EXPECT_EQ(session->CannonValue(), 2);
    Unscaled(0.02);  // 0.39 s: the first repeat
    session->HoldTick();
    EXPECT_EQ(session->CannonValue(), 3);
    Unscaled(0.07);
    session->HoldTick();
    EXPECT_EQ(session->CannonValue(), 3);
    Unscaled(0.02);  // 0.09 s after the first repeat
    session->HoldTick();
    EXPECT_EQ(session->CannonValue(), 4);
    // Four seconds on, a repeat every 0.012 s, at most 8 a frame, no backlog.
    Unscaled(4.5);
    // At 0.012 s each, 4.5 s would hold hundreds of repeats; the frame gives 8 of them, 4 + 8 =
    // 12, and the rest are dropped.
    session->HoldTick();
    EXPECT_EQ(session->CannonValue(), 12);
    // Slightly over two intervals give three steps, 12 to 15. A backlog kept from the frame before
    // would have given 8 again.
    Unscaled(0.012 * 2 + 0.001);
    session->HoldTick();
    EXPECT_EQ(session->CannonValue(), 15);
    session->HoldStop();
    Unscaled(1);
    session->HoldTick();
    EXPECT_EQ(session->CannonValue(), 15);
}

TEST_F(CannonAndWeaponsTest, AHoldStopsByItselfAtTheMaximum) {
    ConfigDto cfg;
    cfg.cannonMin = 1;
    cfg.cannonMax = 3;
    Start(cfg, 1);
    // Ten ticks are more than the two steps from 1 to 3 need. At the top the direction falls back
    // to 0 without HoldStop, and without the toast that a fresh press there would show.
    session->HoldStart(1);
    for (int i = 0; i < 10; ++i) {
        Unscaled(0.4);
        session->HoldTick();
    }
    EXPECT_EQ(session->CannonValue(), 3);
    EXPECT_EQ(session->HoldDir(), 0);
    EXPECT_TRUE(view.toasts.empty());
}

TEST_F(CannonAndWeaponsTest, ARefusedShotStopsAutoFireAndChargesNothing) {
    ConfigDto cfg;
    cfg.cannonMin = 10;
    cfg.cannonMax = 10;
    cfg.fireRate = 4;
    // The balance of 9 is one coin short of the only cannon value, 10.
    Start(cfg, 10, 9);
    session->ToggleAuto();
    ASSERT_TRUE(session->AutoFire());
    session->TryFire();
    EXPECT_FALSE(session->AutoFire());
    EXPECT_TRUE(session->QueuedShots().empty());
    EXPECT_EQ(session->BalanceValue(), 9);
    EXPECT_EQ(view.toasts.back(), "Not enough coins");
}

TEST_F(CannonAndWeaponsTest, EnergyDoublesTheFireRateUnlessTheTableSetsIt) {
    ConfigDto cfg;
    cfg.cannonMin = 1;
    cfg.fireRate = 4;
    cfg.weapons = {{.id = "energy", .enabled = true}};
    Start(cfg);
    EXPECT_FLOAT_EQ(session->EnergyRate(), 2);
    // The manual clock stands still during the shot, so the difference is the bare interval: 1 / 4
    // = 0.25 s. Energy is enabled but not in use, so its rate of 2 does not shorten it.
    const double before = Kit::Time::ScaledTime();
    session->TryFire();
    EXPECT_NEAR(session->NextShot() - before, 0.25, 1e-9);
}

TEST_F(CannonAndWeaponsTest, WeaponKeys) {
    ConfigDto cfg;
    cfg.cannonMin = 1;
    cfg.weapons = {{.id = "lock", .enabled = true, .free = true, .minMult = 10},
                   {.id = "sameBomb", .enabled = true},
                   {.id = "freezeBomb", .enabled = true, .shopPrice = 300},
                   {.id = "superBomb", .enabled = false}};
    Start(cfg, 1, 1000);
    // Both fish reach the lock's minimum of 10, so either can be locked; the fake sea offers fish
    // 5 first, as 30 is the higher multiplier.
    sea.fish[5] = {{400, 300}, 30, true};
    sea.fish[6] = {{900, 300}, 12, true};

    session->OnWeapon(0);  // free lock: lock mode on the best fish
    EXPECT_TRUE(session->LockMode());
    EXPECT_EQ(session->LockFish(), 5);
    session->OnDown({900, 305});  // another fish of at least the minimum: switched, with a click
    EXPECT_EQ(session->LockFish(), 6);
    EXPECT_FALSE(session->Holding());
    session->OnDown({900, 300});  // the locked fish: fire at once and keep firing
    EXPECT_TRUE(session->FireHeld());
    ASSERT_EQ(session->QueuedShots().size(), 1u);
    EXPECT_EQ(session->QueuedShots()[0].lock, 6);
    session->OnUp();
    // A second press of the same key drops the lock, and fish id 0 stands for none.
    session->OnWeapon(0);
    EXPECT_EQ(session->LockFish(), 0);

    // Three refusals or answers by key: 3 is switched off, 1 has neither stock nor a price, and 2
    // has no stock but a price of 300, so it is bought.
    session->OnWeapon(3);
    EXPECT_EQ(view.toasts.back(), "Not available");
    session->OnWeapon(1);
    EXPECT_EQ(view.toasts.back(), "You have none. They drop from big catches.");
    session->OnWeapon(2);
    ASSERT_EQ(session->QueuedBuys().size(), 1u);
    EXPECT_EQ(view.toasts.back(), "Buying FREEZE (300)");
    EXPECT_EQ(session->BalanceValue(), 999);  // the shot only: a purchase is charged by the server's answer

    session->Use("sameBomb", 0);
    EXPECT_EQ(session->Items().sameBomb, 0);  // never below 0
}

TEST_F(CannonAndWeaponsTest, ASameTypeBombWaitsForATappedFish) {
    ConfigDto cfg;
    cfg.cannonMin = 1;
    cfg.weapons = {{.id = "sameBomb", .enabled = true}};
    // Start has no parameter for items, so the answer is built here with two bombs in stock.
    EnterResponse r;
    r.sessionId = "s";
    r.config = cfg;
    r.items.sameBomb = 2;
    r.table = Watching();
    r.table->seat = 0;
    session->Begin(r, 0);
    sea.fish[5] = {{400, 300}, 3, true};
    // The key is still 1 although sameBomb is the only weapon listed, so keys do not follow the
    // order of the configuration.
    session->OnWeapon(1);
    EXPECT_EQ(session->PendingBomb(), "sameBomb");
    EXPECT_EQ(view.hint, "Tap the fish to blow up");
    session->OnDown({1200, 600});
    EXPECT_EQ(view.toasts.back(), "Tap a fish");
    EXPECT_EQ(session->PendingBomb(), "sameBomb");
    // Ten units beside the fish still counts as a tap on it. The bomb uses up the tap, so no shot
    // is queued.
    session->OnDown({410, 300});
    EXPECT_TRUE(session->PendingBomb().empty());
    ASSERT_EQ(session->QueuedUses().size(), 1u);
    EXPECT_EQ(session->QueuedUses()[0].target, 5);
    EXPECT_EQ(session->Items().sameBomb, 1);
    EXPECT_TRUE(session->QueuedShots().empty());
}

TEST_F(CannonAndWeaponsTest, WatchingPlayersAreToldToSit) {
    ConfigDto cfg;
    cfg.cannonMin = 1;
    EnterResponse r;
    r.sessionId = "s";
    r.config = cfg;
    r.table = Watching();
    session->Begin(r, 0);
    EXPECT_EQ(view.hint, TableSession::SeatHint);
    // Cleared so that the next check can only pass on a hint given by the tap.
    view.hint.clear();
    session->OnDown({800, 300});
    EXPECT_EQ(view.hint, TableSession::SeatHint);
    EXPECT_FALSE(session->Holding());
    session->OnWeapon(2);
    session->ToggleAuto();
    // One toast comes from the weapon key and one from the auto key; the tap gave a hint instead.
    EXPECT_EQ(view.toasts, (std::vector<std::string>{TableSession::SeatHint, TableSession::SeatHint}));
}

TEST_F(CannonAndWeaponsTest, WinsAndBossesShowBanners) {
    ConfigDto cfg;
    ComboDto combo;
    combo.id = "c1";
    combo.name = "Triple Crown";
    cfg.combos = {combo};
    Start(cfg);
    // The session handed these handlers to the sea, and the test calls them as the sea would. An
    // empty one would throw, so the first is checked.
    ASSERT_TRUE(sea.won);
    sea.won(10, Caught(150), {});
    // 99 falls short of a big win and shows nothing, while a known combo shows its name even at a
    // multiplier of 5, without the big-win sound.
    sea.won(10, Caught(99), {});
    sea.won(10, Caught(5, "c1"), {});
    EXPECT_EQ(view.banners, (std::vector<std::string>{"BIG WIN  x150", "Triple Crown"}));
    EXPECT_EQ(std::count(view.sounds.begin(), view.sounds.end(), FishSound::BigWin), 1);
    FishTypeDto dragon;
    dragon.name = "Golden Dragon";
    sea.boss(dragon);
    EXPECT_EQ(view.banners.back(), "BOSS IS COMING  Golden Dragon");
}

}  // namespace
