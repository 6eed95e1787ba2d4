#pragma once
// HorseCard: one selectable runner of the horse lobby's grid: its gallop art, number badge and
// name on a card tinted with its colour, a "SELECTED" tag (shown by the style sheet while the card
// is selected) and a colour stripe. A click raises Clicked with the runner.

#include <string_view>

#include "games/racing/screens/RunnerCard.h"
#include "kit/ui/TextElement.h"

namespace Games::HorseRacing {

class RunnerArt;

class HorseCard final : public RunnerCard {
public:
    // std::invalid_argument "horse" without a runner.
    explicit HorseCard(const HorseDefinition* horse);
    std::string_view TypeName() const override { return "HorseCard"; }

    const HorseDefinition& Horse() const { return Runner(); }
    void SetSelected(bool value) override;

    RunnerArt* Art() const { return art_; }
    Kit::UI::Label* SelectedTag() const { return selectedTag_; }

private:
    RunnerArt* art_ = nullptr;
    Kit::UI::Label* selectedTag_ = nullptr;
};

}  // namespace Games::HorseRacing
