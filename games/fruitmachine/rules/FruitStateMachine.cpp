/*
 * Keeps the current phase and lets it change along a fixed table of moves. Move and TryMove both
 * ask CanMove, which looks up the row of the current state. Pause and Resume go round the table
 * and swap the state with a remembered one. Listeners are told after the state is stored, so
 * State() already gives the new phase inside a handler.
 */
#include "games/fruitmachine/rules/FruitStateMachine.h"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace Games::FruitMachine {

namespace {

using S = FruitState;

// Indexed by the enum's number, so a new state needs its name at the same position.
constexpr std::array<const char*, 12> Names = {
    "Initializing",   "Idle",         "BetLocked",        "StartingRound", "RunningLights",
    "StoppingLights", "ShowingBonus", "EvaluatingResult", "ShowingWin",    "WaitingForNextRound",
    "Paused",         "Error"};

// For each state, where it may go; Paused is entered and left only by Pause and Resume.
const std::array<std::vector<FruitState>, 12>& Allowed() {
    // Rows are found by the state's number, so their order must follow the enum. From Idle the
    // single way on is BetLocked, while StoppingLights may skip the bonus and go straight to
    // EvaluatingResult.
    static const std::array<std::vector<FruitState>, 12> allowed = {{
        {S::Idle, S::Error},                      // Initializing
        {S::BetLocked},                           // Idle
        {S::StartingRound, S::Idle},              // BetLocked
        {S::RunningLights, S::Idle, S::Error},    // StartingRound
        {S::StoppingLights},                      // RunningLights
        {S::ShowingBonus, S::EvaluatingResult},   // StoppingLights
        {S::EvaluatingResult},                    // ShowingBonus
        {S::ShowingWin, S::WaitingForNextRound},  // EvaluatingResult
        {S::WaitingForNextRound},                 // ShowingWin
        {S::Idle},                                // WaitingForNextRound
        {},                                       // Paused
        {S::Idle},                                // Error
    }};
    return allowed;
}

}  // namespace

std::string FruitStateName(FruitState state) {
    // A negative value turns into a huge size_t and fails the range test, so it comes out as its
    // number.
    const auto index = static_cast<size_t>(state);
    return index < Names.size() ? Names[index] : std::to_string(static_cast<int32_t>(state));
}

bool FruitStateMachine::CanMove(FruitState to) const {
    const auto index = static_cast<size_t>(state_);
    if (index >= Allowed().size()) return false;
    for (const FruitState s : Allowed()[index])
        if (s == to) return true;
    return false;
}

bool FruitStateMachine::TryMove(FruitState to) {
    if (!CanMove(to)) return false;
    state_ = to;
    changed_.Raise(to);
    return true;
}

// For steps that must succeed. A refused TryMove leaves state_ alone, so the message names the
// state the move started from.
void FruitStateMachine::Move(FruitState to) {
    if (!TryMove(to))
        throw std::logic_error("Fruit machine: cannot go from " + FruitStateName(state_) + " to " +
                               FruitStateName(to) + ".");
}

void FruitStateMachine::Pause() {
    // Without this a second Pause would store Paused as the state to return to, and Resume could
    // not leave it.
    if (IsPaused()) return;
    beforePause_ = state_;
    state_ = S::Paused;
    changed_.Raise(S::Paused);
}

// Restores the state directly, because the Paused row is empty and TryMove would refuse.
void FruitStateMachine::Resume() {
    if (!IsPaused()) return;
    state_ = beforePause_;
    changed_.Raise(state_);
}

}  // namespace Games::FruitMachine
