#include "games/dogracing/screens/DogCard.h"

#include <stdexcept>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/screens/RunnerArt.h"
#include "kit/text/Utf8.h"
#include "platform/services/Loc.h"

namespace Games::DogRacing {

using Kit::UI::ColorF;
using Kit::UI::Element;
using Kit::UI::Label;

namespace {

ColorF ToUi(Kit::Color c) { return ColorF{c.r, c.g, c.b, c.a}; }

const HorseRacing::HorseDefinition& Required(const HorseRacing::HorseDefinition* dog) {
    if (!dog) throw std::invalid_argument("dog");
    return *dog;
}

template <typename T = Element>
T* AddPart(Element& parent, const char* cls, std::string text = {}) {
    T* part;
    if constexpr (std::is_same_v<T, Label>)
        part = parent.AddNew<Label>(std::move(text));
    else
        part = parent.AddNew<T>();
    part->AddClass(cls);
    part->SetPickingMode(Kit::UI::PickingMode::Ignore);
    return part;
}

}  // namespace

Kit::Color DogCard::CardColour(Kit::Color c) {
    return Kit::Color(Base.r + (c.r - Base.r) * Tint, Base.g + (c.g - Base.g) * Tint,
                      Base.b + (c.b - Base.b) * Tint, Base.a + (c.a - Base.a) * Tint);
}

DogCard::DogCard(const HorseRacing::HorseDefinition* dog)
    : Kit::UI::Button(std::string()), dog_(Required(dog)) {
    ClearClasses();
    AddClass("hr-horse");
    AddClass("dr-dog");
    SetName("runner-" + std::to_string(dog_.Number()));
    const Kit::Color colour = HorseRacing::HorseColors::For(dog_.Number());
    auto* card = AddPart(*this, "dr-dog__card");
    card->Style().backgroundColor = ToUi(CardColour(colour));
    art_ = card->Add(std::make_unique<HorseRacing::RunnerArt>(colour, true, dog_.Number()));
    auto* top = AddPart(*card, "dr-dog__top");
    number_ = AddPart<Label>(*top, "dr-dog__number", std::to_string(dog_.Number()));
    number_->Style().backgroundColor = ToUi(colour);
    name_ = AddPart<Label>(*card, "dr-dog__name",
                           Kit::Text::ToUpperInvariant(Korvessa::Core::Loc::Runner(dog_.Name())));
    tag_ = AddPart<Label>(*card, "dr-dog__tag");
    AddPart(*card, "dr-dog__colour")->Style().backgroundColor = ToUi(colour);
    OnClicked([this] { Clicked.Raise(dog_); });
}

void DogCard::SetSelected(bool value) {
    selected_ = value;
    EnableClass("dr-dog--selected", value);
    tag_->SetText(value ? Korvessa::Core::Loc::T("SELECTED") : std::string());
    art_->SetGalloping(value);
}

}  // namespace Games::DogRacing
