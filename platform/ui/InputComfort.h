#pragma once
// InputComfort: the text-entry comfort every screen installs on its root.
//  - Enter in a single-line field moves to the next visible field of its form (the "dlg"
//    dialog that holds it, else the screen); in the last field it blurs and submits the
//    screen's form, or runs the field's own Enter action.
//  - On phones and tablets the root slides up while a focused field would sit under the
//    on-screen keyboard, and slides back when the keyboard or the focus goes.
//  - A touch drag that starts on a control inside a scroll view lets the view scroll, and the
//    click that would end that drag is swallowed.

#include <functional>

#include "kit/ui/Element.h"
#include "kit/ui/TextField.h"

namespace Korvessa::UI {

class InputComfort {
public:
    using SubmitAction = std::function<void(Kit::UI::TextField*)>;

    // Installs the comfort on root once; nothing for null or an installed root.
    static void Install(Kit::UI::Element* root);
    static bool IsInstalled(const Kit::UI::Element* root);
    // The submit action of root's form (replaces an earlier one).
    static void OnSubmit(Kit::UI::Element* root, SubmitAction submit);
    // field's own Enter action: Enter blurs it and runs the action instead.
    static void OnEnter(Kit::UI::TextField* field, std::function<void()> submit);
    // How far root is moved up now, in layout units (0 when not installed).
    static float Shift(const Kit::UI::Element* root);
    // The drag threshold of a root: max(1.8 % of its height, 10) units.
    static float DragThreshold(const Kit::UI::Element& root);
    // The on-screen keyboard's cover as (top, bottom) fractions of the screen height.
    static std::pair<float, float> KeyboardCover();
    static void Reset();
};

}  // namespace Korvessa::UI
