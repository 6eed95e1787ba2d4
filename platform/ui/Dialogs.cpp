/*
 * Builds modal dialogs from a full layer, a card and a scrolling body. Open returns the body,
 * which callers fill through the Add functions; those return null for a null body, so a failed
 * Open can be passed straight on. The root owns the layer, and closing destroys it with everything
 * inside, so the pointers handed out end with it.
 */
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kit/text/NumberFormat.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/StyleSheet.h"
#include "platform/services/Loc.h"
#include "platform/ui/Widgets.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;

// Without closeText there is neither a close button nor closing by a click outside the card, so
// the caller has to remove the layer through overlay. A null root leaves both overlay and the
// result null.
Element* Dialogs::Open(Element* root, std::string_view title, Element*& overlay,
                       std::optional<std::string> closeText) {
    overlay = nullptr;
    if (!root) return nullptr;
    auto made = std::make_unique<Element>();
    Element* layer = made.get();
    layer->SetName(OverlayName);
    layer->AddClass("dlg");
    if (auto sheet = StyleSheet::Load(StyleSheetPath)) layer->AddStyleSheet(sheet);
    if (closeText) {
        layer->RegisterCallback<ClickEvent>([layer](ClickEvent& e) {
            // Clicks inside the card arrive here too, with another target; only one on the layer
            // itself closes the dialog.
            if (e.Target() == layer) layer->RemoveFromHierarchy();
        });
    }

    Element* card = layer->AddNew<Element>();
    card->AddClass("dlg__card");
    card->AddNew<Label>(Loc::T(title))->AddClass("dlg__title");
    auto* scroll = card->AddNew<ScrollView>(ScrollViewMode::Vertical);
    scroll->AddClass("dlg__scroll");
    scroll->SetVerticalScrollerVisibility(ScrollerVisibility::Hidden);
    scroll->SetHorizontalScrollerVisibility(ScrollerVisibility::Hidden);
    if (closeText) {
        auto* close = card->AddNew<PlatformButton>(Loc::T(*closeText), ButtonVariant::Secondary);
        close->AddClass("dlg__close");
        close->SetName("dialog-close");
        close->OnClicked([layer] { layer->RemoveFromHierarchy(); });
    }

    // The scroll view's content is out of the flow, so the view takes the content's height itself,
    // up to what the card may have of the screen.
    auto fit = [layer, card, scroll](GeometryChangedEvent&) {
        const float content = scroll->Content().Layout().height;
        // What the card needs besides the scroll view. With the card at 300 and the view at 180
        // that is 120; if the card may take 600, the view gets at most 480, and content of 500
        // scrolls.
        const float chrome = card->Layout().height - scroll->Layout().height;
        const float limit = std::max(0.0f, layer->Layout().height * CardHeightShare - chrome);
        const float want = std::min(content, limit);
        const std::optional<Length>& now = scroll->InlineStyle().height;
        // Setting the height causes another layout, so changes of half a unit or less are ignored
        // to let it settle.
        if (!now || std::fabs(now->value - want) > 0.5f) scroll->Style().height = want;
    };
    scroll->Content().RegisterCallback<GeometryChangedEvent>(fit);
    // The limit depends on the layer's height, so a resized screen must refit even when the
    // content hasn't changed.
    layer->RegisterCallback<GeometryChangedEvent>(fit);

    root->Add(std::move(made));
    overlay = layer;
    return &scroll->Content();
}

// The text is shown as given, so callers translate it first; the same holds for AddNote and
// AddHeading, while Open and AddPasswordField look up their own captions.
Element* Dialogs::AddStep(Element* body, int number, std::string text) {
    if (!body) return nullptr;
    Element* step = body->AddNew<Element>();
    step->AddClass("dlg__step");
    step->AddNew<Label>(std::to_string(number))->AddClass("dlg__badge");
    step->AddNew<Label>(std::move(text))->AddClass("dlg__text");
    return step;
}

Label* Dialogs::AddNote(Element* body, std::string text) {
    if (!body) return nullptr;
    Label* note = body->AddNew<Label>(std::move(text));
    note->AddClass("dlg__note");
    return note;
}

Label* Dialogs::AddHeading(Element* body, std::string text) {
    if (!body) return nullptr;
    Label* heading = body->AddNew<Label>(std::move(text));
    heading->AddClass("dlg__label");
    heading->AddClass("dlg__heading");
    return heading;
}

TextField* Dialogs::AddPasswordField(Element* body, std::string_view caption) {
    if (!body) return nullptr;
    body->AddNew<Label>(Loc::T(caption))->AddClass("dlg__label");
    auto* field = body->AddNew<TextField>();
    field->SetPassword(true);
    field->SetMaskChar(U'*');
    field->AddClass("kv-field");
    field->AddClass("dlg__field");
    return field;
}

std::string Dialogs::Times(float value, float fallback) {
    // Zero, negative and NaN values all take the fallback.
    const float shown = value > 0 ? value : fallback;
    // The float's shortest text, so that 9.95f formats as the 9.95 it was written as.
    const double exact = std::strtod(Kit::Text::RoundTrip(shown).c_str(), nullptr);
    // At most two decimals and no trailing zeros: 2 gives "2", 1.5 gives "1.5".
    return Kit::Text::FormatNumber(exact, "0.##");
}

}  // namespace Korvessa::UI
