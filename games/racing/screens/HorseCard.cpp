/*
 * Builds the card's element tree once in the constructor and afterwards changes only its selected
 * state. The base class takes the runner first, so Runner() can be read for the number, name and
 * colour that fill the tree. SetSelected then drives the style class and the art together.
 */
#include "games/racing/screens/HorseCard.h"

#include "games/racing/engine/HorseColors.h"
#include "games/racing/screens/RunnerArt.h"
#include "platform/services/Loc.h"

namespace Games::HorseRacing {

using Kit::UI::ColorF;
using Kit::UI::Element;
using Kit::UI::Label;

namespace {

ColorF ToUi(Kit::Color c) { return ColorF{c.r, c.g, c.b, c.a}; }

Label* AddLabel(Element& parent, const char* cls, std::string text) {
    auto* label = parent.AddNew<Label>(std::move(text));
    label->AddClass(cls);
    // Labels ignore the pointer, as do the containers below, so that a click lands on the card
    // itself and not on a part of it.
    label->SetPickingMode(Kit::UI::PickingMode::Ignore);
    return label;
}

}  // namespace

HorseCard::HorseCard(const HorseDefinition* horse) : RunnerCard(horse, "horse") {
    const HorseDefinition& runner = Runner();
    AddClass("hr-horse");
    const Kit::Color colour = HorseColors::For(runner.Number());

    auto* card = AddNew<Element>();
    card->AddClass("hr-horse__card");
    card->SetPickingMode(Kit::UI::PickingMode::Ignore);
    card->Style().backgroundColor = ToUi(CardColour(colour));

    // Add takes ownership of the art and returns a plain pointer, which art_ keeps for SetSelected
    // without owning it.
    art_ = card->Add(std::make_unique<RunnerArt>(colour, false, runner.Number()));
    auto* top = card->AddNew<Element>();
    top->AddClass("hr-horse__top");
    top->SetPickingMode(Kit::UI::PickingMode::Ignore);
    auto* badge = top->AddNew<Element>();
    badge->AddClass("hr-horse__badge");
    badge->SetPickingMode(Kit::UI::PickingMode::Ignore);
    badge->Style().backgroundColor = ToUi(colour);
    AddLabel(*badge, "hr-horse__number", std::to_string(runner.Number()));
    auto* text = top->AddNew<Element>();
    text->AddClass("hr-horse__text");
    text->SetPickingMode(Kit::UI::PickingMode::Ignore);
    AddLabel(*text, "hr-horse__name", Korvessa::Core::Loc::Runner(runner.Name()));
    // The tag is created whether or not the card is selected; SetSelected never touches it
    // directly.
    selectedTag_ = AddLabel(*card, "hr-horse__tag", "SELECTED");
    auto* stripe = card->AddNew<Element>();
    stripe->AddClass("hr-horse__stripe");
    stripe->SetPickingMode(Kit::UI::PickingMode::Ignore);
    stripe->Style().backgroundColor = ToUi(colour);
}

void HorseCard::SetSelected(bool value) {
    selected_ = value;
    EnableClass("hr-horse--selected", value);
    art_->SetGalloping(value);
}

}  // namespace Games::HorseRacing
