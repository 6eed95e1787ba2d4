/*
 * Turns click events into calls to Clicked and to the OnClicked handlers; both skip a click that
 * was default-prevented or reached a disabled button.
 */
#include "kit/ui/Button.h"

namespace Kit::UI {

Button::Button() { Init(); }

Button::Button(std::string text) : TextElement(std::move(text)) { Init(); }

// Both constructors need this call, or clicks would not raise Clicked.
void Button::Init() {
    SetFocusable(true);
    RegisterCallback<ClickEvent>([this](ClickEvent& ev) {
        if (ev.IsDefaultPrevented() || !EnabledInHierarchy()) return;
        Clicked.Raise();
    });
}

CallbackId Button::OnClicked(std::function<void()> handler) {
    return RegisterCallback<ClickEvent>([this, h = std::move(handler)](ClickEvent& ev) {
        if (!ev.IsDefaultPrevented() && EnabledInHierarchy()) h();
    });
}

void Button::Click() {
    if (!EnabledInHierarchy()) return;
    ClickEvent ev;
    SendEvent(ev);
}

}  // namespace Kit::UI
