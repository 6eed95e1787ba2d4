/*
 * Runs one player's machine: it collects bets on a board, starts a round, and settles it once the
 * result has been shown. Start draws the outcome, saves the round as pending, takes the stake and
 * sets the lights running; Finish or FinishNow then leads to Settle, which credits the award,
 * writes the history and drops the pending copy. BeginLive enters the same path with an outcome
 * given by the caller, and its rounds touch neither the wallet nor the pending list. The
 * constructor ends with Recover, which closes pending rounds left by an earlier session.
 */
#include "games/fruitmachine/rules/FruitMachineSession.h"

#include <algorithm>
#include <stdexcept>

#include "games/fruitmachine/rules/FruitHistory.h"
#include "games/fruitmachine/rules/FruitOutcomeGenerator.h"
#include "games/fruitmachine/rules/FruitRules.h"
#include "kit/core/Guid.h"
#include "kit/core/Log.h"
#include "kit/core/Time.h"
#include "platform/services/RoundNotices.h"

namespace Games::FruitMachine {

using Korvessa::Services::WalletError;

namespace {

constexpr const char* CannotAffordText = "Not enough points for these bets.";

// The ids depend on the round id alone. StakeWasTaken can therefore find a charge in the wallet's
// history, and a later payout attempt carries the same id as the first.
std::string StakeId(const std::string& id) { return "fruit-machine:" + id + ":stake"; }
std::string PayoutId(const std::string& id) { return "fruit-machine:" + id + ":payout"; }
std::string RefundId(const std::string& id) { return "refund:" + id; }

}  // namespace

const std::vector<int64_t>& FruitMachineSession::DefaultChips() {
    static const std::vector<int64_t> chips = {10};
    return chips;
}

FruitMachineSession::FruitMachineSession(const FruitRuleset& rules,
                                         Korvessa::Services::IWalletService& wallet,
                                         Korvessa::Services::IKeyValueStore& store, AccountFn account,
                                         RandomFn random, const std::vector<int64_t>& chips)
    : rules_(&rules),
      wallet_(wallet),
      store_(store),
      account_(account ? std::move(account) : AccountFn([] { return std::optional<std::string>(); })),
      random_(random ? std::move(random) : RandomFn([] {
          return std::make_unique<SeededFruitRandom>(SeededFruitRandom::Fresh());
      })) {
    // The starting amount is the first chip from 1 up to the slot limit; chips outside that range
    // are passed over.
    const auto first = std::find_if(chips.begin(), chips.end(),
                                    [&](int64_t chip) { return chip > 0 && chip <= rules.MaxBetPerSlot(); });
    start_ = first != chips.end() ? *first : DefaultStart;
    // A missing amount reads as 0 and falls back to start_, as does a stored one that is above the
    // current limit.
    const int64_t stored = store_.GetLong(AmountKey(), 0);
    amount_ = stored > 0 && stored <= rules.MaxBetPerSlot() ? stored : start_;
    // Subscribed before the first move, so state changes reach the listeners of changed_ without a
    // separate Raise.
    machineChanged_ = machine_.Changed().Subscribe([this](FruitState) { changed_.Raise(); });
    machine_.Move(FruitState::Idle);
    // Recover needs the wallet, store and account set up above. Outside code cannot have
    // subscribed to settled_ yet, so the first round settled here is kept in recovered_.
    Recover();
}

// The board.

FruitMachineSession::BetChange FruitMachineSession::Add(bool side, int32_t index) {
    if (machine_.State() != FruitState::Idle) return BetChange::Locked;
    // Bets are not charged until Start, so the balance must cover the whole board plus this chip:
    // with a balance of 100 and 95 on the board, a chip of 10 is refused.
    if (wallet_.Balance() < bets_.Total() + amount_) return BetChange::CannotAfford;
    // A RoundLimit of 0 or less switches this check off. PlacedOnRound counts towards the limit
    // along with the board.
    if (RoundLimit > 0 && bets_.Total() + PlacedOnRound + amount_ > RoundLimit) return BetChange::OverLimit;
    const int32_t added = side ? bets_.AddSide(static_cast<SideBet>(index), amount_, *rules_)
                               : bets_.Add(static_cast<BetSlot>(index), amount_, *rules_);
    // Only a slot with no room at all is Full; a chip that fits in part still answers Added.
    if (added == 0) return BetChange::Full;
    changed_.Raise();
    return BetChange::Added;
}

FruitMachineSession::BetChange FruitMachineSession::AddBet(BetSlot slot) {
    return Add(false, static_cast<int32_t>(slot));
}

FruitMachineSession::BetChange FruitMachineSession::AddSide(SideBet side) {
    return Add(true, static_cast<int32_t>(side));
}

bool FruitMachineSession::Cancel() {
    if (machine_.State() != FruitState::Idle || bets_.IsEmpty()) return false;
    bets_.Clear();
    changed_.Raise();
    return true;
}

// Replaces the board instead of adding to it. Each amount has passed the limit check in From, so
// Add on the emptied board takes it whole. The balance is not looked at here; Start checks it.
bool FruitMachineSession::PutBack(const FruitBets& bets) {
    if (bets.IsEmpty() || machine_.State() != FruitState::Idle) return false;
    bets_.Clear();
    const FruitBets checked = FruitBets::From(bets.SlotArray(), bets.SideArray(), rules_);
    for (int32_t slot = 0; slot < FruitRuleset::SlotCount; ++slot)
        if (checked.Slot(slot) > 0) bets_.Add(static_cast<BetSlot>(slot), checked.Slot(slot), *rules_);
    for (int32_t side = 0; side < FruitRuleset::SideCount; ++side) {
        const auto s = static_cast<SideBet>(side);
        if (checked.Side(s) > 0) bets_.AddSide(s, checked.Side(s), *rules_);
    }
    changed_.Raise();
    return true;
}

void FruitMachineSession::Confirmed(const FruitBets& sent) {
    // Only the sent amounts come off, so a slot with 30 on the board and 20 sent keeps 10.
    bets_.Remove(sent);
    changed_.Raise();
}

// The chip.

int64_t FruitMachineSession::StepUp(int64_t amount) {
    // Goes to the next multiple of 10 below 100, of 50 below 500 and of 100 from there on: 95
    // gives 100, 130 gives 150 and 500 gives 600.
    if (amount < 100) return (amount / 10 + 1) * 10;
    if (amount < 500) return (amount / 50 + 1) * 50;
    return (amount / 100 + 1) * 100;
}

int64_t FruitMachineSession::StepDown(int64_t amount, int64_t lowest) {
    // Subtracting 1 first makes an exact multiple move down a full step: 150 becomes 149 and then
    // 100. The bounds include 100 and 500, so those use the smaller step below them and give 90
    // and 450.
    const int64_t a = amount - 1;
    int64_t down = 0;
    if (amount <= 100)
        down = a / 10 * 10;
    else if (amount <= 500)
        down = a / 50 * 50;
    else
        down = a / 100 * 100;
    return std::max(down, lowest);
}

bool FruitMachineSession::ChipUp() {
    return SetChip(std::min<int64_t>(StepUp(amount_), rules_->MaxBetPerSlot()));
}

// The floor is 10, or the starting amount if that is lower. At the floor the amount stays the
// same, so SetChip answers false.
bool FruitMachineSession::ChipDown() { return SetChip(StepDown(amount_, std::min<int64_t>(10, start_))); }

// True means the amount was acceptable, even if it was capped at the limit or was already set;
// only zero and negative amounts give false.
bool FruitMachineSession::SetAmount(int64_t amount) {
    if (amount <= 0) return false;
    SetChip(std::min<int64_t>(amount, rules_->MaxBetPerSlot()));
    return true;
}

bool FruitMachineSession::SetChip(int64_t amount) {
    // An unchanged amount is neither saved nor announced.
    if (amount <= 0 || amount == amount_) return false;
    amount_ = amount;
    store_.SetLong(AmountKey(), amount);
    changed_.Raise();
    return true;
}

// Rounds.

void FruitMachineSession::Fail(const std::function<void(const StartResult&)>& done, StartProblem problem,
                               const char* message) {
    // Listeners are told of a refusal even if the state never moved, and before done runs.
    changed_.Raise();
    if (done) done(StartResult{false, problem, message, std::nullopt});
}

// Moves from Idle through BetLocked and StartingRound to RunningLights. A failed save or a refused
// stake returns the machine to Idle with the bets still on the board. The board is not cleared on
// success either; Confirmed or Cancel does that.
void FruitMachineSession::Start(const std::function<void(const StartResult&)>& done) {
    if (machine_.State() != FruitState::Idle)
        return Fail(done, StartProblem::Busy, "A round is already running.");
    if (bets_.Total() == 0) return Fail(done, StartProblem::NoBets, "Place a bet first.");
    const int64_t stake = bets_.Total();
    // An early answer before anything is drawn or saved; TrySpend below still has the final say.
    if (!wallet_.CanAfford(stake)) return Fail(done, StartProblem::CannotAfford, CannotAffordText);

    machine_.Move(FruitState::BetLocked);
    FruitRound round;
    round.id = "fm-" + Kit::Guid::New().ToString().substr(0, 20);
    round.account = account_();
    round.slots = bets_.SlotArray();
    round.sides = bets_.SideArray();
    round.stake = stake;
    round.startedTicks = Kit::Time::UtcNowTicks();
    machine_.Move(FruitState::StartingRound);

    // Drawn and saved before the stake is taken: a round cut off after the charge is then paid on
    // this very outcome, and one cut off before it is dropped (the ledger tells which).
    const auto random = random_();
    round.outcome = FruitOutcomeGenerator::Generate(*rules_, *random);
    round.hasOutcome = true;
    const FruitAward award = FruitRules::Evaluate(*rules_, round.Bets(), round.outcome);
    round.award = award.Total();
    if (!SavePending(round)) {
        Kit::Log::Warning("FruitMachineSession: the round could not be saved, so it was not started");
        machine_.Move(FruitState::Idle);
        return Fail(done, StartProblem::NotSaved, "Please try again.");
    }

    const auto spent = wallet_.TrySpend(stake, "Fruit Machine stake", StakeId(round.id));
    if (!spent.Success) {
        // No stake was taken, so the pending copy goes before the machine is free for another
        // round.
        RemovePending(round.id);
        machine_.Move(FruitState::Idle);
        return Fail(done,
                    spent.Error == WalletError::InsufficientFunds ? StartProblem::CannotAfford
                                                                  : StartProblem::WalletRejected,
                    CannotAffordText);
    }
    round.charged = true;
    // Should this save fail, the saved uncharged round is still paid: the ledger holds its stake.
    SavePending(round);
    // Set before the move, because the move raises changed_ and listeners may then read the round
    // and its award.
    round_ = round;
    award_ = award;
    machine_.Move(FruitState::RunningLights);
    if (done) done(StartResult{true, StartProblem::None, "", round_});
}

// Answers nothing on success, or the error text if the bets cannot be evaluated. With mine null
// the round has a stake of 0 and can still be shown.
std::optional<std::string> FruitMachineSession::BeginLive(const std::string& roundId,
                                                          const FruitOutcome& outcome,
                                                          const FruitBets* mine) {
    const FruitBets bets = mine ? *mine : FruitBets{};
    FruitRound round;
    round.id = roundId;
    round.account = account_();
    round.slots = bets.SlotArray();
    round.sides = bets.SideArray();
    round.stake = bets.Total();
    round.outcome = outcome;
    round.hasOutcome = true;
    round.live = true;
    // No wallet call is made here; the flag is needed because Settle turns away uncharged rounds.
    round.charged = true;
    round.startedTicks = Kit::Time::UtcNowTicks();
    round_ = round;
    // Evaluation comes before the state moves, so bets or an outcome it rejects leave the machine
    // where it was.
    try {
        award_ = FruitRules::Evaluate(*rules_, bets, outcome);
    } catch (const std::invalid_argument& e) {
        award_ = FruitAward::Nothing();
        return std::string(e.what());
    } catch (const std::overflow_error& e) {
        award_ = FruitAward::Nothing();
        return std::string(e.what());
    }
    round_->award = award_.Total();
    // Fills in whichever steps are still ahead: from Idle all three moves are made, from BetLocked
    // two, otherwise just the last.
    if (machine_.State() == FruitState::Idle) machine_.Move(FruitState::BetLocked);
    if (machine_.State() == FruitState::BetLocked) machine_.Move(FruitState::StartingRound);
    machine_.Move(FruitState::RunningLights);
    changed_.Raise();
    return std::nullopt;
}

// Works only once the result is being evaluated or shown. The machine moves on even if the wallet
// refuses the payout; the round then stays pending for a later Recover.
bool FruitMachineSession::Finish() {
    const FruitState state = machine_.State();
    if (state != FruitState::EvaluatingResult && state != FruitState::ShowingWin) return false;
    if (round_) {
        Korvessa::Services::RoundNotices::MarkSeen(round_->id);
        Settle(*round_);
    }
    machine_.Move(FruitState::WaitingForNextRound);
    return true;
}

// Pays a local round at once, whatever the state, and leaves the state alone. A later Finish does
// not pay it again, because Settle stops at the settled flag.
void FruitMachineSession::FinishNow() {
    if (round_ && round_->IsLocal() && round_->charged && round_->hasOutcome && !round_->settled)
        Settle(*round_);
}

bool FruitMachineSession::Settle(FruitRound& round) {
    if (!round.charged || !round.hasOutcome || round.settled) return false;
    if (round.IsLocal() && round.award > 0) {
        // The credit comes before the round is marked or its pending copy removed, so a refusal
        // leaves everything in place for another try. An award of 0 skips the wallet.
        const auto paid = wallet_.Credit(round.award, "Fruit Machine payout", PayoutId(round.id));
        if (!paid.Success) {
            Kit::Log::Warning("FruitMachineSession: the wallet refused the payout of " + round.id +
                              "; it stays saved for a later try");
            return false;
        }
    }
    round.settled = true;
    round.settledTicks = Kit::Time::UtcNowTicks();
    // Rounds without a stake, such as live ones merely watched, stay out of the history. The
    // account stored in the round goes before the current one.
    if (round.stake > 0) FruitHistory::Add(store_, round.account ? round.account : account_(), round);
    if (round.IsLocal()) RemovePending(round.id);
    store_.Checkpoint();
    // Raised after the history and pending list are updated, so listeners find both in their final
    // form.
    settled_.Raise(round);
    changed_.Raise();
    return true;
}

// Pending rounds.

std::string FruitMachineSession::PendingKey() const { return "fruit.pending." + account_().value_or("none"); }

std::string FruitMachineSession::AmountKey() const { return "fruit.amount." + account_().value_or("guest"); }

std::vector<FruitRound> FruitMachineSession::LoadPending() const {
    const std::string key = PendingKey();
    if (!store_.HasKey(key)) return {};
    auto list = Kit::Json::Read<FruitPendingList>(store_.GetString(key, ""));
    if (!list) {
        Kit::Log::Warning("Fruit machine: a damaged saved round was found and set aside.");
        return {};
    }
    return std::move(list->items);
}

bool FruitMachineSession::SavePending(const FruitRound& round) {
    std::vector<FruitRound> items = LoadPending();
    // An entry with the same id is replaced, so the two saves in Start, before and after the
    // charge, leave one entry.
    std::erase_if(items, [&](const FruitRound& r) { return r.id == round.id; });
    items.push_back(round);
    return store_.SetStrings({{PendingKey(), Kit::Json::Write(FruitPendingList{std::move(items)})}});
}

void FruitMachineSession::RemovePending(const std::string& id) {
    std::vector<FruitRound> items = LoadPending();
    const size_t before = items.size();
    std::erase_if(items, [&](const FruitRound& r) { return r.id == id; });
    // An unknown id causes no write. When the last round goes, the key is deleted too, and
    // LoadPending then stops at HasKey.
    if (items.size() == before) return;
    if (items.empty())
        store_.Delete(PendingKey());
    else
        store_.SetStrings({{PendingKey(), Kit::Json::Write(FruitPendingList{std::move(items)})}});
}

bool FruitMachineSession::StakeWasTaken(const std::string& id) {
    const std::string stakeId = StakeId(id);
    const auto history = wallet_.History();
    return std::any_of(history.begin(), history.end(),
                       [&](const auto& t) { return t.RequestId() == stakeId; });
}

void FruitMachineSession::SettleLeftOver(Korvessa::Services::IWalletService& wallet,
                                         Korvessa::Services::IKeyValueStore& store, AccountFn account) {
    // Building the session does the work, since its constructor runs Recover. No round is drawn,
    // so no random source is passed.
    FruitMachineSession session(FruitRuleset::ReferenceDemo(), wallet, store, std::move(account), nullptr,
                                DefaultChips());
    // The round is saved again with its settled flag on, so the next session's Recover announces
    // it without paying twice.
    if (session.recovered_) session.SavePending(*session.recovered_);
}

void FruitMachineSession::Recover() {
    // The loop walks a loaded copy, so RemovePending can rewrite the stored list meanwhile.
    for (FruitRound round : LoadPending()) {
        // Settled at a sign-in and kept only to be announced here.
        if (round.settled && round.IsLocal()) {
            // Only the first such round is kept for announcing; later ones are just removed.
            if (!recovered_) recovered_ = round;
            RemovePending(round.id);
            continue;
        }
        const bool open = !round.settled && round.IsLocal();
        // A round cut off between its save and its stake: the ledger tells whether it was charged.
        if (open && !round.charged) round.charged = StakeWasTaken(round.id);
        // Without a charge there is nothing to pay or give back, so the round is dropped.
        if (!open || !round.charged) {
            RemovePending(round.id);
        } else if (round.hasOutcome) {
            // For a stake of 10 and an award of 30, this credits 30. Settle removes the pending
            // entry itself, and a refused payout leaves it stored.
            if (Settle(round) && !recovered_) recovered_ = round;
        } else if (round.stake <= 0) {
            RemovePending(round.id);
        } else {
            // With no outcome there is no award to work out, so the stake is returned instead. The
            // entry stays until the wallet accepts the refund.
            const auto refund = wallet_.Credit(round.stake, "Refund", RefundId(round.id));
            if (refund.Success)
                RemovePending(round.id);
            else
                Kit::Log::Warning("FruitMachineSession: the wallet refused the refund of " + round.id +
                                  "; it stays saved for a later try");
        }
    }
}

}  // namespace Games::FruitMachine
