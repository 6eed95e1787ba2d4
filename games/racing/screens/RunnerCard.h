#pragma once
// RunnerCard: one selectable runner of a racing lobby's grid, tinted with the runner's colour; a
// click raises Clicked with the runner. Each game draws its own card on it.

#include "games/racing/engine/HorseDefinition.h"
#include "kit/core/Event.h"
#include "kit/math/Color.h"
#include "kit/ui/Button.h"

namespace Games::HorseRacing {

class RunnerCard : public Kit::UI::Button {
public:
    // The dark base the card's background mixes its runner colour into.
    static constexpr Kit::Color Base = Kit::Color(0.08f, 0.115f, 0.17f, 1.0f);
    static constexpr float Tint = 0.16f;

    bool HasMeasure() const override { return false; }

    const HorseDefinition& Runner() const { return runner_; }
    bool IsSelected() const { return selected_; }
    virtual void SetSelected(bool value) = 0;
    // Raises Clicked, as a click does.
    void Activate() { Clicked.Raise(runner_); }

    // base + (colour − base) × 0.16 per channel, alpha included.
    static Kit::Color CardColour(Kit::Color runner);

    Kit::Event<const HorseDefinition&> Clicked;

protected:
    // std::invalid_argument naming `what` ("horse", "dog") without a runner. Named "runner-<number>".
    RunnerCard(const HorseDefinition* runner, const char* what);

    bool selected_ = false;

private:
    HorseDefinition runner_;
};

}  // namespace Games::HorseRacing
