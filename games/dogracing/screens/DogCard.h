#pragma once
// DogCard: one selectable dog of the dog lobby's grid: its run art, number and name on a card
// tinted with its colour, a "SELECTED" tag while chosen and a colour strip. A click anywhere on the
// card raises Clicked with the dog.

#include "games/racing/screens/RunnerCard.h"
#include "kit/ui/TextElement.h"

namespace Games::HorseRacing {
class RunnerArt;
}

namespace Games::DogRacing {

class DogCard final : public HorseRacing::RunnerCard {
public:
    // std::invalid_argument "dog" without a dog.
    explicit DogCard(const HorseRacing::HorseDefinition* dog);

    std::string_view TypeName() const override { return "DogCard"; }

    const HorseRacing::HorseDefinition& Dog() const { return Runner(); }
    Kit::UI::Label* NumberLabel() const { return number_; }
    Kit::UI::Label* NameLabel() const { return name_; }
    Kit::UI::Label* Tag() const { return tag_; }
    HorseRacing::RunnerArt* Art() const { return art_; }
    void SetSelected(bool value) override;

private:
    Kit::UI::Label* number_ = nullptr;
    Kit::UI::Label* name_ = nullptr;
    Kit::UI::Label* tag_ = nullptr;
    HorseRacing::RunnerArt* art_ = nullptr;
};

}  // namespace Games::DogRacing
