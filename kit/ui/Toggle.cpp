/*
 * Turns clicks into flips of a stored boolean: the click handler calls SetValue, which sends the
 * change event and leaves storing the value and updating the checked style state to
 * SetValueWithoutNotify.
 */
#include "kit/ui/Toggle.h"

namespace Kit::UI {

Toggle::Toggle() : Toggle(std::string(), false) {}

Toggle::Toggle(std::string label, bool value) : value_(value) {
    AddClass("kit-toggle");
    SetFocusable(true);
    Style().flexDirection = FlexDirection::Row;
    Style().alignItems = Align::Center;
    checkmark_ = AddNew<Element>();
    checkmark_->AddClass("kit-toggle__checkmark");
    checkmark_->SetPickingMode(PickingMode::Ignore);
    label_ = AddNew<Label>(std::move(label));
    label_->AddClass("kit-toggle__label");
    label_->SetPickingMode(PickingMode::Ignore);
    RegisterCallback<ClickEvent>([this](ClickEvent& ev) {
        if (!ev.IsDefaultPrevented() && EnabledInHierarchy()) SetValue(!value_);
    });
}

void Toggle::SetValue(bool value) {
    if (value == value_) return;
    const bool old = value_;
    // The new state is in place before the event goes out, so a handler that reads the toggle sees
    // it.
    SetValueWithoutNotify(value);
    ChangeEventBool ev;
    ev.previousValue = old;
    ev.newValue = value;
    SendEvent(ev);
}

void Toggle::SetValueWithoutNotify(bool value) {
    if (value == value_) return;
    value_ = value;
    SetPseudoFlag(PseudoChecked, value);
}

}  // namespace Kit::UI
