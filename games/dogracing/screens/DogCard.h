#pragma once
// DogCard: one selectable dog of the dog lobby's grid: its run art, number and name on a card
// tinted with its colour, a "SELECTED" tag while chosen and a colour strip. A click anywhere on the
// card raises Clicked with the dog.

#include "games/racing/engine/HorseDefinition.h"
#include "kit/core/Event.h"
#include "kit/math/Color.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextElement.h"

namespace Games::HorseRacing {
class RunnerArt;
}

namespace Games::DogRacing {

class DogCard final : public Kit::UI::Button {
public:
    // The dark base the card's background mixes its runner colour into.
    static constexpr Kit::Color Base = Kit::Color(0.08f, 0.115f, 0.17f, 1.0f);
    static constexpr float Tint = 0.16f;

    // std::invalid_argument "dog" without a dog.
    explicit DogCard(const HorseRacing::HorseDefinition* dog);

    std::string_view TypeName() const override { return "DogCard"; }
    bool HasMeasure() const override { return false; }

    const HorseRacing::HorseDefinition& Dog() const { return dog_; }
    Kit::UI::Label* NumberLabel() const { return number_; }
    Kit::UI::Label* NameLabel() const { return name_; }
    Kit::UI::Label* Tag() const { return tag_; }
    HorseRacing::RunnerArt* Art() const { return art_; }
    bool IsSelected() const { return selected_; }
    void SetSelected(bool value);

    // base + (colour - base) x 0.16 per channel.
    static Kit::Color CardColour(Kit::Color runner);

    Kit::Event<const HorseRacing::HorseDefinition&> Clicked;

private:
    HorseRacing::HorseDefinition dog_;
    Kit::UI::Label* number_ = nullptr;
    Kit::UI::Label* name_ = nullptr;
    Kit::UI::Label* tag_ = nullptr;
    HorseRacing::RunnerArt* art_ = nullptr;
    bool selected_ = false;
};

}  // namespace Games::DogRacing
