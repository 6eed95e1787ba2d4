/*
 * Checks which moves the fruit machine's state machine accepts, what a refused move reports and
 * how pausing works. A helper walks a new machine to a wanted state through real moves, so the
 * setup itself obeys the rules under test. The main test then tries each target from each listed
 * state against a table, and the others look at the error text and the change events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "games/fruitmachine/rules/FruitStateMachine.h"
#include "tests/support/ErrorOf.h"

namespace Games::FruitMachine {
namespace {

using S = FruitState;

// Walks the machine to a state along allowed moves.
std::unique_ptr<FruitStateMachine> At(S state) {
    auto machine = std::make_unique<FruitStateMachine>();
    FruitStateMachine& m = *machine;
    // The longest route through a round, passing the optional bonus and win states so that these
    // can be reached too.
    const std::vector<S> road = {
        S::Idle,         S::BetLocked,        S::StartingRound, S::RunningLights,      S::StoppingLights,
        S::ShowingBonus, S::EvaluatingResult, S::ShowingWin,    S::WaitingForNextRound};
    if (state == S::Initializing) return machine;
    // Error is not on the road; a new machine can enter it directly from Initializing.
    if (state == S::Error) {
        m.Move(S::Error);
        return machine;
    }
    // Stops once the wanted state is reached. A state missing from the road, such as Paused, would
    // let the walk run to its end.
    for (const S s : road) {
        m.Move(s);
        if (s == state) break;
    }
    return machine;
}

TEST(FruitStateMachineTest, OnlyTheListedMovesAreAllowed) {
    const std::vector<std::pair<S, std::vector<S>>> allowed = {
        {S::Initializing, {S::Idle, S::Error}},
        {S::Idle, {S::BetLocked}},
        {S::BetLocked, {S::StartingRound, S::Idle}},
        {S::StartingRound, {S::RunningLights, S::Idle, S::Error}},
        {S::RunningLights, {S::StoppingLights}},
        {S::StoppingLights, {S::ShowingBonus, S::EvaluatingResult}},
        {S::ShowingBonus, {S::EvaluatingResult}},
        {S::EvaluatingResult, {S::ShowingWin, S::WaitingForNextRound}},
        {S::ShowingWin, {S::WaitingForNextRound}},
        {S::WaitingForNextRound, {S::Idle}},
        {S::Error, {S::Idle}},
    };
    for (const auto& [from, targets] : allowed) {
        // Counts through the enum's numbers up to Error. Each pair needs a new machine, because an
        // accepted move leaves the starting state.
        for (int32_t to = 0; to <= static_cast<int32_t>(S::Error); ++to) {
            auto machine = At(from);
            FruitStateMachine& m = *machine;
            ASSERT_EQ(m.State(), from);
            const bool listed =
                std::find(targets.begin(), targets.end(), static_cast<S>(to)) != targets.end();
            EXPECT_EQ(m.TryMove(static_cast<S>(to)), listed) << FruitStateName(from) << " to " << to;
            EXPECT_EQ(m.State(), listed ? static_cast<S>(to) : from);
        }
    }
}

TEST(FruitStateMachineTest, ARefusedMoveNamesBothStates) {
    auto machine = At(S::Idle);
    FruitStateMachine& m = *machine;
    EXPECT_EQ(TestSupport::ErrorOf([&] { m.Move(S::ShowingWin); }),
              "Fruit machine: cannot go from Idle to ShowingWin.");
    EXPECT_EQ(m.State(), S::Idle);
}

TEST(FruitStateMachineTest, PauseParksEveryMoveAndResumeRestores) {
    auto machine = At(S::RunningLights);
    FruitStateMachine& m = *machine;
    std::vector<S> seen;
    auto sub = m.Changed().Subscribe([&](S s) { seen.push_back(s); });
    m.Resume();  // not paused: no event
    m.Pause();
    // The second Pause must neither raise another event nor overwrite the remembered state, or
    // Resume would come back to Paused.
    m.Pause();
    EXPECT_FALSE(m.TryMove(S::StoppingLights));
    m.Resume();
    EXPECT_EQ(m.State(), S::RunningLights);
    EXPECT_EQ(seen, (std::vector<S>{S::Paused, S::RunningLights}));
}

}  // namespace
}  // namespace Games::FruitMachine
