#pragma once
// The phase of a fruit-machine round, and the only moves between phases the game allows.

#include <cstdint>
#include <string>

#include "kit/core/Event.h"

namespace Games::FruitMachine {

enum class FruitState : int32_t {
    Initializing = 0,
    Idle,
    BetLocked,
    StartingRound,
    RunningLights,
    StoppingLights,
    ShowingBonus,
    EvaluatingResult,
    ShowingWin,
    WaitingForNextRound,
    Paused,
    Error
};

// "Idle", "ShowingWin" …: the member's name.
std::string FruitStateName(FruitState state);

class FruitStateMachine {
public:
    FruitState State() const { return state_; }
    bool IsPaused() const { return state_ == FruitState::Paused; }
    // Raised with the new state after every change.
    Kit::Event<FruitState>& Changed() { return changed_; }

    bool CanMove(FruitState to) const;
    // Moves when allowed; false (and no change) otherwise. While paused every move is refused.
    bool TryMove(FruitState to);
    // std::logic_error "Fruit machine: cannot go from <from> to <to>." when refused.
    void Move(FruitState to);
    // Remembers the state and parks the machine; a second Pause changes nothing.
    void Pause();
    // Back to the state before the pause; nothing when not paused.
    void Resume();

private:
    FruitState state_ = FruitState::Initializing;
    FruitState beforePause_ = FruitState::Initializing;
    Kit::Event<FruitState> changed_;
};

}  // namespace Games::FruitMachine
