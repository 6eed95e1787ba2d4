/*
 * Tests the life of a round from stake to payout, above all that it is paid once whatever
 * interrupts it. A store that can throw before a chosen write plays the process dying, a wallet
 * that can refuse credits plays a failing payout, and a scripted random source fixes the result. A
 * round is saved as pending when it starts and removed once it is settled, and opening a new
 * session on the same store settles what was left over. The tests therefore compare balance,
 * transactions, bet record and pending list after each restart.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "games/fruitmachine/rules/FruitHistory.h"
#include "games/fruitmachine/rules/FruitMachineSession.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalWalletService.h"

namespace Games::FruitMachine {
namespace {

using namespace Korvessa::Services;
using Session = FruitMachineSession;

// Stands for the process dying: thrown by the store just before a chosen write.
struct Killed {};

// A memory store whose writes can be refused (nothing stored) or cut off by a kill.
class TestStore : public MemoryKeyValueStore {
public:
    // The default of -1 can never match, because the write counter starts at 0 and only grows.
    int killAt = -1;  // the write that never happens, counted from 0
    bool refuse = false;
    // Counts attempts, including refused ones and the one that throws, so a test can aim relative
    // to the current value.
    int writes = 0;

    void SetString(const std::string& key, const std::string& value) override {
        Step();
        MemoryKeyValueStore::SetString(key, value);
    }
    void Delete(const std::string& key) override {
        Step();
        MemoryKeyValueStore::Delete(key);
    }
    bool SetStrings(const std::vector<std::pair<std::string, std::string>>& values) override {
        // A whole batch counts as one write and is either stored in full or not at all, so a kill
        // cannot split it. The base class is called by name below so that its single writes are
        // not counted again.
        Step();
        // Only batches are refused. Single writes and deletions still go through while the flag is
        // set.
        if (refuse) return false;
        for (const auto& [key, value] : values) MemoryKeyValueStore::SetString(key, value);
        return true;
    }

private:
    void Step() {
        // Thrown before the base class is touched, so the store keeps exactly what the earlier
        // writes left.
        if (writes++ == killAt) throw Killed{};
    }
};

// The device wallet, with credits that can be refused as a failing store would.
class TestWallet : public IWalletService {
public:
    // The pointer handed out refers to the lambda's own copy of the account, because the
    // constructor's argument is gone once construction ends.
    TestWallet(std::shared_ptr<IKeyValueStore> store, std::optional<std::string> account)
        : inner_(std::move(store), [account] { return account ? &*account : nullptr; }) {}
    bool refuseCredits = false;

    int64_t Balance() override { return inner_.Balance(); }
    std::vector<WalletTransaction> History() override { return inner_.History(); }
    Kit::Event<int64_t>& BalanceChanged() override { return inner_.BalanceChanged(); }
    bool CanAfford(int64_t amount) override { return inner_.CanAfford(amount); }
    WalletResult TrySpend(int64_t amount, std::string_view reason, std::string_view id) override {
        return inner_.TrySpend(amount, reason, id);
    }
    WalletResult Credit(int64_t amount, std::string_view reason, std::string_view id) override {
        // Fails before the inner wallet sees the request, so the balance is unchanged and the same
        // id can be credited later.
        if (refuseCredits) return WalletResult::Fail(WalletError::NotSaved, inner_.Balance());
        return inner_.Credit(amount, reason, id);
    }
    // Counts transactions by the two ends of their request id, because the round id in the middle
    // is generated. Stakes end in ":stake" and payouts in ":payout".
    int Count(std::string_view prefix, std::string_view suffix) {
        int n = 0;
        for (const auto& t : History())
            n += t.RequestId().starts_with(prefix) && t.RequestId().ends_with(suffix);
        return n;
    }

private:
    LocalWalletService inner_;
};

// Hands out the given draws, then zeros.
class ScriptedRandom : public IFruitRandom {
public:
    explicit ScriptedRandom(std::deque<int64_t> draws) : draws_(std::move(draws)) {}
    // The limit is ignored, so a script must hold only values that fit the draw they are meant
    // for.
    int64_t Next(int64_t) override {
        if (draws_.empty()) return 0;
        const int64_t v = draws_.front();
        draws_.pop_front();
        return v;
    }

private:
    std::deque<int64_t> draws_;
};

// Stop on tile 5 (Small Apple, x3), side number 1 at x1.
Session::RandomFn SmallApple() {
    // Each call gives a new source with the full script, so every round a session plays ends the
    // same way.
    return [] { return std::make_unique<ScriptedRandom>(std::deque<int64_t>{1000, 0, 0}); };
}

class FruitMachineSessionTest : public testing::Test {
protected:
    // Opens a session on the fixture's own wallet. The account is read through the fixture when
    // the session asks for it, so a test can change it, and the wallet and store must outlive the
    // session.
    std::unique_ptr<Session> Open(Session::RandomFn random = SmallApple(), std::vector<int64_t> chips = {}) {
        return std::make_unique<Session>(
            FruitRuleset::ReferenceDemo(), *wallet, *store, [this] { return account; }, std::move(random),
            chips);
    }
    // An empty device.
    void Fresh() {
        // The store is replaced first because the new wallet is built on it. Sessions opened
        // earlier still refer to the old objects and may not be used afterwards.
        store = std::make_shared<TestStore>();
        wallet = std::make_unique<TestWallet>(store, account);
    }
    // A new process: a new wallet on the same store.
    // kill: the write, counted from now, at which this process dies too.
    std::unique_ptr<Session> Reopen(int kill = -1) {
        // The count is turned into an absolute write number before the wallet and session are
        // built, so writes made during their construction can be hit as well.
        store->killAt = kill < 0 ? -1 : store->writes + kill;
        // This destroys the wallet of the previous Reopen, so a session returned by that call must
        // not be used any more.
        wallet2 = std::make_unique<TestWallet>(store, account);
        return std::make_unique<Session>(
            FruitRuleset::ReferenceDemo(), *wallet2, *store, [this] { return account; }, SmallApple(),
            std::vector<int64_t>{});
    }
    // Plays the round's show to its end.
    static void PlayOut(Session& s) {
        // The stages have to come in this order. There is no bonus stage here, so the helper suits
        // only rounds that are not Lucky.
        ASSERT_TRUE(s.LightsStopping());
        ASSERT_TRUE(s.Evaluating());
        s.WinShowing();
        ASSERT_TRUE(s.Finish());
        ASSERT_TRUE(s.ReadyForNext());
    }

    // Members are initialised in the order they are declared, so the store and account must stand
    // above the wallet that is built from them.
    std::shared_ptr<TestStore> store = std::make_shared<TestStore>();
    std::optional<std::string> account = "local-ann";
    std::unique_ptr<TestWallet> wallet = std::make_unique<TestWallet>(store, account);  // starts at 100
    std::unique_ptr<TestWallet> wallet2;
};

TEST_F(FruitMachineSessionTest, ALocalRoundIsStakedDrawnPaidAndRecordedOnce) {
    auto s = Open();
    ASSERT_EQ(s->AddBet(BetSlot::Apple), Session::BetChange::Added);
    std::optional<Session::StartResult> result;
    s->Start([&](const Session::StartResult& r) { result = r; });
    ASSERT_TRUE(result && result->Ok);
    EXPECT_EQ(s->State(), FruitState::RunningLights);
    EXPECT_TRUE(result->Round->id.starts_with("fm-"));
    // The prefix "fm-" and 20 more characters.
    EXPECT_EQ(result->Round->id.size(), 23u);
    // 10 on Apple at x3 gives 30. The wallet shows only the stake taken, 100 - 10, until the show
    // has ended.
    EXPECT_EQ(s->Award().Total(), 30);
    EXPECT_EQ(wallet->Balance(), 90);
    // The round is already saved while its show runs, which is what a later session would settle
    // after a crash.
    EXPECT_EQ(s->LoadPending().size(), 1u);

    PlayOut(*s);
    // Asking again for a round that is already settled must not credit it a second time, as the
    // single payout below shows.
    s->FinishNow();
    EXPECT_EQ(wallet->Balance(), 120);
    EXPECT_EQ(wallet->Count("fruit-machine:", ":payout"), 1);
    EXPECT_EQ(wallet->History().front().Reason(), "Fruit Machine payout");
    EXPECT_FALSE(store->HasKey(s->PendingKey()));
    const auto record = FruitHistory::Load(*store, account);
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].stake, 10);
    EXPECT_EQ(record[0].award, 30);
    EXPECT_EQ(record[0].stop, 5);
    EXPECT_EQ(FruitHistory::ResultName(FruitRuleset::ReferenceDemo(), record[0]), "APPLE x3");
    EXPECT_EQ(s->Bets()[BetSlot::Apple], 10);  // the bets stay for the next round
}

TEST_F(FruitMachineSessionTest, AStartThatCannotGoAheadSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(Session&, TestStore&)> arrange;
        Session::StartProblem problem;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no bets", [](Session&, TestStore&) {}, Session::StartProblem::NoBets, "Place a bet first."},
        {"busy",
         [](Session& s, TestStore&) {
             s.AddBet(BetSlot::Apple);
             s.Start();
         },
         Session::StartProblem::Busy, "A round is already running."},
        {"too poor",
         [this](Session& s, TestStore&) {
             s.AddBet(BetSlot::Apple);
             // Leaves 5 points, less than the stake of 10. It is spent after the bet was accepted,
             // so the refusal has to come from Start.
             wallet->TrySpend(95, "elsewhere", "other-game");
         },
         Session::StartProblem::CannotAfford, "Not enough points for these bets."},
        {"not saved",
         [](Session& s, TestStore& st) {
             s.AddBet(BetSlot::Apple);
             // Set after the bet was placed, so only the batch written by Start is refused.
             st.refuse = true;
         },
         Session::StartProblem::NotSaved, "Please try again."},
    };
    for (const Case& c : cases) {
        Fresh();
        auto s = Open();
        c.arrange(*s, *store);
        // Read after the arranging, so the stake of the running round and the 95 spent elsewhere
        // are not counted against the failed start.
        const int64_t balance = wallet->Balance();
        std::optional<Session::StartResult> result;
        s->Start([&](const Session::StartResult& r) { result = r; });
        ASSERT_TRUE(result) << c.name;
        EXPECT_FALSE(result->Ok) << c.name;
        EXPECT_EQ(result->Problem, c.problem) << c.name;
        EXPECT_EQ(result->Message, c.message) << c.name;
        EXPECT_EQ(wallet->Balance(), balance) << c.name;
        // In the busy case the first round is still running, so the state is rightly not Idle.
        if (c.problem != Session::StartProblem::Busy) {
            EXPECT_EQ(s->State(), FruitState::Idle) << c.name;
        }
    }
}

TEST_F(FruitMachineSessionTest, AKillAtAnyStepPaysOnceOrChargesNothing) {
    bool completed = false;
    // Each pass kills one write later than the last, until Start gets through without reaching the
    // chosen write. That final pass covers a process dying in the middle of the show.
    for (int kill = 0; !completed; ++kill) {
        Fresh();
        auto s = Open();
        s->AddBet(BetSlot::Apple);
        store->killAt = store->writes + kill;
        try {
            s->Start();
            completed = true;  // cut off after Start, before the show ended
        } catch (const Killed&) {
        }
        // The dead session is removed before the next one opens, so that only the store carries
        // anything over.
        s.reset();
        auto next = Reopen();
        const int64_t balance = wallet2->Balance();
        const auto record = FruitHistory::Load(*store, account);
        const int stakes = wallet2->Count("fruit-machine:", ":stake");
        // The stake transaction decides the case. Without it the player keeps 100 and nothing is
        // recorded, and with it the round is paid in full: 100 - 10 + 30 = 120.
        if (stakes == 0) {
            EXPECT_EQ(balance, 100) << "kill " << kill;
            EXPECT_TRUE(record.empty()) << "kill " << kill;
            EXPECT_FALSE(next->Recovered()) << "kill " << kill;
        } else {
            EXPECT_EQ(stakes, 1) << "kill " << kill;
            EXPECT_EQ(balance, 120) << "kill " << kill;
            EXPECT_EQ(record.size(), 1u) << "kill " << kill;
            EXPECT_TRUE(next->Recovered()) << "kill " << kill;
        }
        EXPECT_TRUE(next->LoadPending().empty()) << "kill " << kill;
        // A third session finds nothing more to do.
        auto third = Reopen();
        EXPECT_EQ(wallet2->Balance(), balance);
        EXPECT_FALSE(third->Recovered());
        // Stops the loop should Start never complete.
        ASSERT_LT(kill, 20);
    }
}

TEST_F(FruitMachineSessionTest, AKillDuringTheRecoveryPaysOnceAtTheNextSession) {
    auto s = Open();
    s->AddBet(BetSlot::Apple);
    s->Start();
    s->LightsStopping();
    s->Evaluating();
    s.reset();  // killed before the show ended
    // Each attempt begins from whatever the one before left in the store, so the recovery is cut
    // at different writes on top of earlier partial work.
    for (int kill = 0; kill < 6; ++kill) {
        try {
            Reopen(kill);
        } catch (const Killed&) {
        }
    }
    // This one runs without a kill and has to finish whatever is still open, without paying again
    // what an earlier attempt paid.
    auto last = Reopen();
    EXPECT_EQ(wallet2->Balance(), 120);
    EXPECT_EQ(wallet2->Count("fruit-machine:", ":payout"), 1);
    EXPECT_EQ(FruitHistory::Load(*store, account).size(), 1u);
    EXPECT_TRUE(last->LoadPending().empty());
}

TEST_F(FruitMachineSessionTest, ARoundCutOffIsPaidAtSignInAndAnnouncedWhenTheMachineNextOpens) {
    auto s = Open();
    s->AddBet(BetSlot::Apple);
    s->Start();
    s.reset();  // killed mid-show
    wallet2 = std::make_unique<TestWallet>(store, account);
    // The second sign-in finds the round already settled, so balance, payout and record must stay
    // at one round.
    for (int signIn = 0; signIn < 2; ++signIn)
        Session::SettleLeftOver(*wallet2, *store, [this] { return account; });
    EXPECT_EQ(wallet2->Balance(), 120);
    EXPECT_EQ(wallet2->Count("fruit-machine:", ":payout"), 1);
    EXPECT_EQ(FruitHistory::Load(*store, account).size(), 1u);
    auto opened = Reopen();
    // The round was paid at sign-in, but the machine still has to announce it, once. The opening
    // after this one reports nothing.
    ASSERT_TRUE(opened->Recovered());
    EXPECT_EQ(opened->Recovered()->award, 30);
    EXPECT_TRUE(opened->LoadPending().empty());
    EXPECT_EQ(wallet2->Balance(), 120);
    EXPECT_FALSE(Reopen()->Recovered());
}

TEST_F(FruitMachineSessionTest, ARefusedCreditKeepsTheRoundForALaterTry) {
    auto s = Open();
    s->AddBet(BetSlot::Apple);
    s->Start();
    // Refused only from here on, so the stake itself was taken normally.
    wallet->refuseCredits = true;
    s->LightsStopping();
    s->Evaluating();
    s->Finish();
    // Both Finish and this call try the payout, and neither may mark the round as settled while
    // the credit fails.
    s->FinishNow();
    EXPECT_FALSE(s->Round()->settled);
    EXPECT_EQ(wallet->Balance(), 90);
    // The bet record is written only for a paid round, while the pending entry stays so that the
    // payout can be tried again.
    EXPECT_TRUE(FruitHistory::Load(*store, account).empty());
    EXPECT_EQ(s->LoadPending().size(), 1u);

    // Still refused at the next session: nothing is marked paid.
    auto refused = Open();
    EXPECT_FALSE(refused->Recovered());
    EXPECT_EQ(refused->LoadPending().size(), 1u);

    wallet->refuseCredits = false;
    // The same session can still pay its round, and it does so under the same request id, so a
    // later session finds one payout and nothing to recover.
    s->FinishNow();
    EXPECT_TRUE(s->Round()->settled);
    EXPECT_EQ(wallet->Balance(), 120);
    auto later = Open();
    EXPECT_FALSE(later->Recovered());
    EXPECT_EQ(wallet->Count("fruit-machine:", ":payout"), 1);
    EXPECT_EQ(FruitHistory::Load(*store, account).size(), 1u);
}

TEST_F(FruitMachineSessionTest, SavedRoundsAreSettledByWhatTheyHold) {
    // Builds a saved round with 10 on Apple that stopped on tile 5, so with an outcome its award
    // is 30. The flags alone say how far it got. The wallet is not touched, even when charged is
    // set.
    auto saved = [&](const char* id, bool charged, bool hasOutcome, bool live, bool online) {
        FruitRound r;
        r.id = id;
        r.account = account;
        r.slots = {0, 0, 0, 0, 0, 0, 0, 10};
        r.sides = {0, 0, 0};
        r.stake = 10;
        r.outcome.stop = 5;
        r.outcome.sideNumber = 1;
        r.hasOutcome = hasOutcome;
        r.award = hasOutcome ? 30 : 0;
        r.charged = charged;
        r.live = live;
        r.online = online;
        return r;
    };
    {
        // The block ends the writing session before the next one opens, because saved rounds are
        // settled on opening.
        auto s = Open();
        s->SavePending(saved("fm-live", true, true, true, false));
        s->SavePending(saved("fm-online", true, true, false, true));
        s->SavePending(saved("fm-uncharged", false, true, false, false));
        s->SavePending(saved("fm-cut", true, false, false, false));
        s->SavePending(saved("fm-paid", true, true, false, false));
    }
    auto s = Open();
    // Only the charged local round with an outcome is paid and announced. The one without an
    // outcome gets its stake back, and the live, online and uncharged ones are dropped without any
    // credit.
    EXPECT_EQ(s->Recovered()->id, "fm-paid");
    EXPECT_EQ(wallet->Count("refund:fm-cut", ""), 1);
    EXPECT_EQ(wallet->Count("fruit-machine:fm-paid", ":payout"), 1);
    // The starting 100, the refund of 10 and the payout of 30. No stakes are missing, since these
    // rounds were only written to the list.
    EXPECT_EQ(wallet->Balance(), 100 + 10 + 30);
    EXPECT_TRUE(s->LoadPending().empty());
    EXPECT_FALSE(store->HasKey(s->PendingKey()));
}

TEST_F(FruitMachineSessionTest, ADamagedPendingListIsSetAside) {
    store->SetString("fruit.pending.local-ann", "{not json");
    auto s = Open();
    EXPECT_TRUE(s->LoadPending().empty());
    // The unreadable text is left in the store as it was, and the session simply starts with no
    // pending rounds.
    EXPECT_EQ(store->GetString("fruit.pending.local-ann", ""), "{not json");
}

TEST_F(FruitMachineSessionTest, TheChipClimbsAndFallsItsLadder) {
    // Steps are 10 up to 100, 50 up to 500 and 100 above that. An amount off the ladder stops at
    // the next rung, so 95 goes to 100 and not 105.
    EXPECT_EQ(Session::StepUp(95), 100);
    EXPECT_EQ(Session::StepUp(100), 150);
    EXPECT_EQ(Session::StepUp(450), 500);
    EXPECT_EQ(Session::StepUp(500), 600);
    EXPECT_EQ(Session::StepDown(150, 10), 100);
    // On a boundary the way down uses the smaller step of the range below, so 100 goes to 90. The
    // second argument is the lowest amount.
    EXPECT_EQ(Session::StepDown(100, 10), 90);
    EXPECT_EQ(Session::StepDown(600, 10), 500);
    EXPECT_EQ(Session::StepDown(10, 10), 10);

    auto s = Open();
    EXPECT_EQ(s->Chip(), 10);
    EXPECT_FALSE(s->ChipDown());
    EXPECT_TRUE(s->ChipUp());
    EXPECT_EQ(s->Chip(), 20);
    EXPECT_EQ(store->GetLong("fruit.amount.local-ann", 0), 20);
    // An amount above the limit is accepted but cut to 1,000,000,000, and from there a further
    // step up reports no change. Zero is refused.
    EXPECT_TRUE(s->SetAmount(5'000'000'000));
    EXPECT_EQ(s->Chip(), 1'000'000'000);
    EXPECT_FALSE(s->ChipUp());
    EXPECT_FALSE(s->SetAmount(0));
}

TEST_F(FruitMachineSessionTest, AStoredChipOutsideTheLimitFallsBackToTheStart) {
    // Zero, negative, above the limit and not a number are all unusable. The start is then 500, as
    // the 0 in the list cannot serve as a chip.
    for (const char* stored : {"0", "-5", "1000000001", "x"}) {
        store->SetString("fruit.amount.local-ann", stored);
        EXPECT_EQ(Open(SmallApple(), {0, 500, 1000})->Chip(), 500) << stored;
    }
    store->SetString("fruit.amount.local-ann", "70");
    EXPECT_EQ(Open()->Chip(), 70);
}

TEST_F(FruitMachineSessionTest, TheBoardRefusesWhatCannotBePaidOrPassesTheLimit) {
    auto s = Open();
    wallet->TrySpend(75, "test", "t1");  // 25 left
    s->AddBet(BetSlot::Apple);
    s->AddBet(BetSlot::Orange);
    // Bets already on the board count although nothing has been spent yet: 10 + 10 + 10 is more
    // than the 25 left.
    EXPECT_EQ(s->AddBet(BetSlot::Bell), Session::BetChange::CannotAfford);

    auto live = Open();
    live->RoundLimit = 100;
    live->PlacedOnRound = 90;
    live->SetAmount(20);
    // Enough points are added that the refusal below can only come from the round limit: 90 + 20
    // passes 100, while 80 + 20 just meets it.
    wallet->Credit(1000, "test", "t2");
    EXPECT_EQ(live->AddSide(SideBet::Big), Session::BetChange::OverLimit);
    live->PlacedOnRound = 80;
    EXPECT_EQ(live->AddSide(SideBet::Big), Session::BetChange::Added);
    live->Start();
    // Once the round has started, the board takes no more bets and cannot be cleared.
    EXPECT_EQ(live->AddBet(BetSlot::Apple), Session::BetChange::Locked);
    EXPECT_FALSE(live->Cancel());
}

TEST_F(FruitMachineSessionTest, PicksThatMissedARoundGoBackOnTheBoard) {
    auto s = Open();
    FruitBets picks;
    picks.Add(BetSlot::Star, 30, FruitRuleset::ReferenceDemo());
    picks.AddSide(SideBet::Tie, 5, FruitRuleset::ReferenceDemo());
    EXPECT_TRUE(s->PutBack(picks));
    EXPECT_EQ(s->Bets(), picks);
    // Empty picks leave the board as it is, and the result says that nothing was put back.
    EXPECT_FALSE(s->PutBack(FruitBets{}));
    FruitBets sent;
    sent.Add(BetSlot::Star, 30, FruitRuleset::ReferenceDemo());
    // Confirming takes only the sent bets off the board. The star's 30 goes and the 5 on Tie
    // remains.
    s->Confirmed(sent);
    EXPECT_EQ(s->Bets().Total(), 5);
}

TEST_F(FruitMachineSessionTest, ALiveRoundIsRecordedButNeverPaidHere) {
    auto s = Open();
    FruitBets mine;
    mine.Add(BetSlot::Apple, 10, FruitRuleset::ReferenceDemo());
    FruitOutcome outcome;
    outcome.stop = 4;
    outcome.sideNumber = 2;
    // No value means that the outcome was accepted. A refusal comes back as text.
    EXPECT_EQ(s->BeginLive("live-7", outcome, &mine), std::nullopt);
    EXPECT_EQ(s->State(), FruitState::RunningLights);
    // Tile 4 pays 10 on Apple at x5, where tile 5 in the local rounds pays x3.
    EXPECT_EQ(s->Award().Total(), 50);
    PlayOut(*s);
    // Neither the stake nor the award passes through this wallet, and no pending entry is kept, so
    // a restart has nothing to pay.
    EXPECT_EQ(wallet->Balance(), 100);
    EXPECT_EQ(wallet->History().size(), 1u);  // the starting balance only
    ASSERT_EQ(FruitHistory::Load(*store, account).size(), 1u);
    EXPECT_TRUE(s->LoadPending().empty());

    // Without bets the round plays, settles and is not recorded.
    EXPECT_EQ(s->BeginLive("live-8", outcome, nullptr), std::nullopt);
    PlayOut(*s);
    EXPECT_TRUE(s->Round()->settled);
    EXPECT_EQ(FruitHistory::Load(*store, account).size(), 1u);
}

TEST_F(FruitMachineSessionTest, ALiveOutcomeTheRulesRefuseIsReportedNotThrown) {
    auto s = Open();
    FruitOutcome lucky;
    lucky.stop = 9;  // a Lucky tile without a Lucky result
    EXPECT_EQ(s->BeginLive("live-9", lucky, nullptr),
              "Impossible fruit machine outcome: a Lucky stop needs a Lucky result");
    EXPECT_EQ(s->State(), FruitState::Idle);
    // The refused round can still be read, although the state stays Idle and another round may
    // begin.
    EXPECT_EQ(s->Round()->id, "live-9");

    FruitOutcome rich;
    rich.stop = 4;
    rich.sideNumber = 7;
    rich.pays = FruitPays{{1, 1, 1, 1, 1, 1, 1, 2'000'000'000}, 1, 1, 2'000'000'000};
    FruitBets huge = FruitBets::From({0, 0, 0, 0, 0, 0, 0, 2'000'000'000}, {0, 0, 2'000'000'000}, nullptr);
    // Apple and the tie each pay 2e9 * 2e9 = 4e18. Their sum of 8e18 is below the largest 64-bit
    // value, about 9.22e18.
    EXPECT_EQ(s->BeginLive("live-10", rich, &huge), std::nullopt);  // 8e18: still fits
    EXPECT_EQ(s->Award().Total(), 8'000'000'000'000'000'000);
}

TEST_F(FruitMachineSessionTest, TheBetRecordKeepsTheFiftyNewestOnce) {
    // Five more than the record holds, so fm-0 to fm-4 drop out and fm-5 is the oldest left.
    for (int i = 0; i < 55; ++i) {
        FruitRound r;
        r.id = "fm-" + std::to_string(i);
        r.stake = 10;
        r.settledTicks = 1000 + i;
        FruitHistory::Add(*store, account, r);
    }
    FruitRound again;
    again.id = "fm-54";
    again.stake = 99;
    FruitHistory::Add(*store, account, again);
    const auto record = FruitHistory::Load(*store, account);
    ASSERT_EQ(record.size(), 50u);
    EXPECT_EQ(record.front().id, "fm-54");
    // Adding an id that is already there changes nothing, so the first stake of 10 stays and not
    // the 99.
    EXPECT_EQ(record.front().stake, 10);
    EXPECT_EQ(record.back().id, "fm-5");
}

TEST_F(FruitMachineSessionTest, WithoutAnAccountTheKeysSayGuestAndNone) {
    // The session asks for the account when it needs it, so clearing it here is enough even though
    // the wallet was built with one.
    account.reset();
    auto s = Open();
    EXPECT_EQ(s->AmountKey(), "fruit.amount.guest");
    EXPECT_EQ(s->PendingKey(), "fruit.pending.none");
    EXPECT_EQ(FruitHistory::Key(std::nullopt), "fruit.history.none");
}

}  // namespace
}  // namespace Games::FruitMachine
