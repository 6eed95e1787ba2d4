#pragma once
// Button: a text element that raises Clicked when pressed and released over it while enabled.

#include <functional>

#include "kit/core/Event.h"
#include "kit/ui/TextElement.h"

namespace Kit::UI {

class Button : public TextElement {
public:
    Button();
    explicit Button(std::string text);
    std::string_view TypeName() const override { return "Button"; }

    // Raised on every click; subscribers keep their subscription.
    Kit::Event<> Clicked;
    // A click handler owned by the button (lives as long as the button).
    CallbackId OnClicked(std::function<void()> handler);
    void RemoveClickHandler(CallbackId id) { UnregisterCallback(id); }
    // Clicks as if by the pointer (only when enabled in the hierarchy).
    void Click();

private:
    void Init();
};

}  // namespace Kit::UI
