/*
 * Builds one dog's card in the constructor and afterwards changes only what selection affects. The
 * parts belong to the element tree, and the card keeps plain pointers to the few that are updated
 * or handed out. SetSelected works through those pointers, so they are all set before the
 * constructor ends.
 */
#include "games/dogracing/screens/DogCard.h"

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

// Text is used only for labels and dropped for other element types. Picking is turned off so that
// a click on a part reaches the card.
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

DogCard::DogCard(const HorseRacing::HorseDefinition* dog) : RunnerCard(dog, "dog") {
    const HorseRacing::HorseDefinition& runner = Runner();
    AddClass("hr-horse");
    AddClass("dr-dog");
    const Kit::Color colour = HorseRacing::HorseColors::For(runner.Number());
    auto* card = AddPart(*this, "dr-dog__card");
    card->Style().backgroundColor = ToUi(CardColour(colour));
    art_ = card->Add(std::make_unique<HorseRacing::RunnerArt>(colour, true, runner.Number()));
    auto* top = AddPart(*card, "dr-dog__top");
    number_ = AddPart<Label>(*top, "dr-dog__number", std::to_string(runner.Number()));
    number_->Style().backgroundColor = ToUi(colour);
    // The name is localised before it is put in capitals, so the capitals are those of the text
    // actually shown.
    name_ = AddPart<Label>(*card, "dr-dog__name",
                           Kit::Text::ToUpperInvariant(Korvessa::Core::Loc::Runner(runner.Name())));
    name_->AddClass("may-cut");  // a long name may end in an ellipsis on a narrow card
    tag_ = AddPart<Label>(*card, "dr-dog__tag");
    AddPart(*card, "dr-dog__colour")->Style().backgroundColor = ToUi(colour);
}

// The tag label stays in place and is only emptied when the card is deselected.
void DogCard::SetSelected(bool value) {
    selected_ = value;
    EnableClass("dr-dog--selected", value);
    tag_->SetText(value ? Korvessa::Core::Loc::T("SELECTED") : std::string());
    art_->SetGalloping(value);
}

}  // namespace Games::DogRacing
