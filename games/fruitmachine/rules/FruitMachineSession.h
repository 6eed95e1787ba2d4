#pragma once
// FruitMachineSession: the model behind the fruit machine screen: the bets on the board, the chip
// one press adds, the round in progress with its outcome and award, and the money of a local round.
//
// A local round is drawn, saved and only then staked, saved again as charged, and removed when its
// award is paid, so that a round cut off at any point is either paid once at the next session or
// never charged. A wallet that refuses a credit leaves the round pending for a later try. A live
// round is adopted from the server: evaluated and recorded, never paid here. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/fruitmachine/rules/FruitAward.h"
#include "games/fruitmachine/rules/FruitBets.h"
#include "games/fruitmachine/rules/FruitRandom.h"
#include "games/fruitmachine/rules/FruitRound.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "games/fruitmachine/rules/FruitStateMachine.h"
#include "kit/core/Event.h"
#include "platform/services/IWalletService.h"
#include "platform/services/KeyValueStore.h"

namespace Games::FruitMachine {

class FruitMachineSession {
public:
    using AccountFn = std::function<std::optional<std::string>()>;
    using RandomFn = std::function<std::unique_ptr<IFruitRandom>()>;

    enum class BetChange : int32_t { Added = 0, Full, CannotAfford, Locked, OverLimit };
    // NotSaved: the device store refused the round, so nothing was charged.
    enum class StartProblem : int32_t { None = 0, Busy, NoBets, CannotAfford, WalletRejected, NotSaved };
    struct StartResult {
        bool Ok = false;
        StartProblem Problem = StartProblem::None;
        std::string Message;
        std::optional<FruitRound> Round;
    };

    static const std::vector<int64_t>& DefaultChips();
    static constexpr int64_t DefaultStart = 10;

    // chips: the operator's stakes (the first usable one is the start amount), empty for the default.
    // A missing account function answers none, a missing random one gives SeededFruitRandom::Fresh.
    // Settles the rounds a cut-off session left pending.
    FruitMachineSession(const FruitRuleset& rules, Korvessa::Services::IWalletService& wallet,
                        Korvessa::Services::IKeyValueStore& store, AccountFn account, RandomFn random,
                        const std::vector<int64_t>& chips);
    FruitMachineSession(const FruitMachineSession&) = delete;
    FruitMachineSession& operator=(const FruitMachineSession&) = delete;

    const FruitRuleset& Rules() const { return *rules_; }
    FruitStateMachine& Machine() { return machine_; }
    const FruitStateMachine& Machine() const { return machine_; }
    FruitState State() const { return machine_.State(); }
    const FruitBets& Bets() const { return bets_; }
    const std::optional<FruitRound>& Round() const { return round_; }
    const FruitAward& Award() const { return award_; }
    // The first round the start-up settled, for the screen to announce once.
    const std::optional<FruitRound>& Recovered() const { return recovered_; }
    void ForgetRecovered() { recovered_.reset(); }
    int64_t Chip() const { return amount_; }
    int64_t StartAmount() const { return start_; }
    std::optional<std::string> Account() const { return account_(); }

    // The most one player may have on one live round (0: no limit), and what is already confirmed on it.
    int64_t RoundLimit = 0;
    int64_t PlacedOnRound = 0;

    // After every change the screen draws (bets, chip, round, state).
    Kit::Event<>& Changed() { return changed_; }
    Kit::Event<const FruitRound&>& Settled() { return settled_; }

    // The board (only while Idle).
    BetChange AddBet(BetSlot slot);
    BetChange AddSide(SideBet side);
    bool Cancel();
    // Puts picks that missed a live round back on the board (the balance is not consulted).
    bool PutBack(const FruitBets& bets);
    // The confirmed part of the board leaves it.
    void Confirmed(const FruitBets& sent);

    // The chip ladder: 10, 20 … 100, 150 … 500, 600, 700 …
    bool ChipUp();
    bool ChipDown();
    bool SetAmount(int64_t amount);
    bool SetChip(int64_t amount);
    static int64_t StepUp(int64_t amount);
    static int64_t StepDown(int64_t amount, int64_t lowest);

    // Starts a local round; done (when given) receives the result.
    void Start(const std::function<void(const StartResult&)>& done = nullptr);
    // Adopts a drawn live round and runs its lights. None when done; else the reason the outcome or
    // its award cannot be shown (Round then holds the refused round and the machine stays put).
    std::optional<std::string> BeginLive(const std::string& roundId, const FruitOutcome& outcome,
                                         const FruitBets* mine);
    bool LightsStopping() { return machine_.TryMove(FruitState::StoppingLights); }
    bool BonusShowing() { return machine_.TryMove(FruitState::ShowingBonus); }
    bool Evaluating() { return machine_.TryMove(FruitState::EvaluatingResult); }
    bool WinShowing() { return machine_.TryMove(FruitState::ShowingWin); }
    bool ReadyForNext() { return machine_.TryMove(FruitState::Idle); }
    // At the end of the show: marks the round seen, settles it, waits for the next round.
    bool Finish();
    // Settles a charged local round that is still unpaid (the player leaves, the screen unbinds).
    void FinishNow();
    // Pays (local rounds) and records a charged round with its outcome once. False when it stays
    // unsettled: the wallet refused the credit, so the round is kept pending for a later try.
    bool Settle(FruitRound& round);

    // Settles what a cut-off session left pending for the account (as opening the machine does),
    // each settled round kept saved as settled, so the machine announces it when it next opens.
    static void SettleLeftOver(Korvessa::Services::IWalletService& wallet,
                               Korvessa::Services::IKeyValueStore& store, AccountFn account);

    std::string PendingKey() const;
    std::string AmountKey() const;
    std::vector<FruitRound> LoadPending() const;
    bool SavePending(const FruitRound& round);
    void RemovePending(const std::string& id);

private:
    BetChange Add(bool side, int32_t index);
    void Recover();
    bool StakeWasTaken(const std::string& id);
    void Fail(const std::function<void(const StartResult&)>& done, StartProblem problem, const char* message);

    const FruitRuleset* rules_;
    Korvessa::Services::IWalletService& wallet_;
    Korvessa::Services::IKeyValueStore& store_;
    AccountFn account_;
    RandomFn random_;
    int64_t amount_ = DefaultStart;
    int64_t start_ = DefaultStart;
    FruitStateMachine machine_;
    FruitBets bets_;
    std::optional<FruitRound> round_;
    FruitAward award_;
    std::optional<FruitRound> recovered_;
    Kit::Event<> changed_;
    Kit::Event<const FruitRound&> settled_;
    Kit::Subscription machineChanged_;
};

}  // namespace Games::FruitMachine
