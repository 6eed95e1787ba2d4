#pragma once
// Toggle: an on/off control with a label; a click flips it and sends a change event.

#include "kit/ui/TextElement.h"

namespace Kit::UI {

class Toggle : public Element {
public:
    Toggle();
    explicit Toggle(std::string label, bool value = false);
    std::string_view TypeName() const override { return "Toggle"; }

    bool Value() const { return value_; }
    // Sets the value and sends a change event when it changed.
    void SetValue(bool value);
    void SetValueWithoutNotify(bool value);
    const std::string& Text() const { return label_->Text(); }
    void SetText(std::string text) { label_->SetText(std::move(text)); }
    bool Checked() const override { return value_; }
    Element& Checkmark() { return *checkmark_; }
    Label& LabelElement() { return *label_; }

private:
    bool value_ = false;
    Element* checkmark_ = nullptr;
    Label* label_ = nullptr;
};

}  // namespace Kit::UI
