#include "games/racing/screens/HorseCard.h"

#include <stdexcept>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/screens/RunnerArt.h"
#include "platform/services/Loc.h"

namespace Games::HorseRacing {

using Kit::UI::ColorF;
using Kit::UI::Element;
using Kit::UI::Label;

namespace {

ColorF ToUi(Kit::Color c) { return ColorF{c.r, c.g, c.b, c.a}; }

const HorseDefinition& Required(const HorseDefinition* horse) {
    if (!horse) throw std::invalid_argument("horse");
    return *horse;
}

Label* AddLabel(Element& parent, const char* cls, std::string text) {
    auto* label = parent.AddNew<Label>(std::move(text));
    label->AddClass(cls);
    label->SetPickingMode(Kit::UI::PickingMode::Ignore);
    return label;
}

}  // namespace

Kit::Color HorseCard::CardColour(Kit::Color c) {
    return Kit::Color(Base.r + (c.r - Base.r) * Tint, Base.g + (c.g - Base.g) * Tint,
                      Base.b + (c.b - Base.b) * Tint, Base.a + (c.a - Base.a) * Tint);
}

HorseCard::HorseCard(const HorseDefinition* horse) : Kit::UI::Button(std::string()), horse_(Required(horse)) {
    ClearClasses();
    AddClass("hr-horse");
    SetName("runner-" + std::to_string(horse_.Number()));
    const Kit::Color colour = HorseColors::For(horse_.Number());

    auto* card = AddNew<Element>();
    card->AddClass("hr-horse__card");
    card->SetPickingMode(Kit::UI::PickingMode::Ignore);
    card->Style().backgroundColor = ToUi(CardColour(colour));

    art_ = card->Add(std::make_unique<RunnerArt>(colour, false, horse_.Number()));
    auto* top = card->AddNew<Element>();
    top->AddClass("hr-horse__top");
    top->SetPickingMode(Kit::UI::PickingMode::Ignore);
    auto* badge = top->AddNew<Element>();
    badge->AddClass("hr-horse__badge");
    badge->SetPickingMode(Kit::UI::PickingMode::Ignore);
    badge->Style().backgroundColor = ToUi(colour);
    AddLabel(*badge, "hr-horse__number", std::to_string(horse_.Number()));
    auto* text = top->AddNew<Element>();
    text->AddClass("hr-horse__text");
    text->SetPickingMode(Kit::UI::PickingMode::Ignore);
    AddLabel(*text, "hr-horse__name", Korvessa::Core::Loc::Runner(horse_.Name()));
    selectedTag_ = AddLabel(*card, "hr-horse__tag", "SELECTED");
    auto* stripe = card->AddNew<Element>();
    stripe->AddClass("hr-horse__stripe");
    stripe->SetPickingMode(Kit::UI::PickingMode::Ignore);
    stripe->Style().backgroundColor = ToUi(colour);

    OnClicked([this] { Activate(); });
}

void HorseCard::SetSelected(bool value) {
    selected_ = value;
    EnableClass("hr-horse--selected", value);
    art_->SetGalloping(value);
}

void HorseCard::Activate() { Clicked.Raise(horse_); }

}  // namespace Games::HorseRacing
