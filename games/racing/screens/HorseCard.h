#pragma once
// HorseCard: one selectable runner of the horse lobby's grid: its gallop art, number badge and
// name on a card tinted with its colour, a "SELECTED" tag (shown by the style sheet while the card
// is selected) and a colour stripe. A click raises Clicked with the runner.

#include <string_view>

#include "games/racing/engine/HorseDefinition.h"
#include "kit/core/Event.h"
#include "kit/math/Color.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextElement.h"

namespace Games::HorseRacing {

class RunnerArt;

class HorseCard final : public Kit::UI::Button {
public:
    // The dark base the card's background mixes its runner colour into.
    static constexpr Kit::Color Base = Kit::Color(0.08f, 0.115f, 0.17f, 1.0f);
    static constexpr float Tint = 0.16f;

    // std::invalid_argument "horse" without a runner.
    explicit HorseCard(const HorseDefinition* horse);
    std::string_view TypeName() const override { return "HorseCard"; }
    bool HasMeasure() const override { return false; }

    const HorseDefinition& Horse() const { return horse_; }
    bool IsSelected() const { return selected_; }
    void SetSelected(bool value);
    // Raises Clicked, as a click does.
    void Activate();

    RunnerArt* Art() const { return art_; }
    Kit::UI::Label* SelectedTag() const { return selectedTag_; }
    // base + (colour − base) × 0.16 per channel, alpha included.
    static Kit::Color CardColour(Kit::Color runner);

    Kit::Event<const HorseDefinition&> Clicked;

private:
    HorseDefinition horse_;
    RunnerArt* art_ = nullptr;
    Kit::UI::Label* selectedTag_ = nullptr;
    bool selected_ = false;
};

}  // namespace Games::HorseRacing
