#pragma once
// LanguageScreen: shown once on a device where no language was chosen: English or Chinese, then
// on to sign-in.

#include "kit/core/Weak.h"
#include "kit/ui/Button.h"
#include "platform/services/Loc.h"
#include "platform/ui/ScreenController.h"

namespace Korvessa::UI {

class LanguageScreen : public ScreenController {
public:
    void ChooseEnglish() { Choose(Korvessa::Core::Language::English); }
    void ChooseChinese() { Choose(Korvessa::Core::Language::Chinese); }
    // Stores the language (which re-translates the screen) and opens "Login".
    void Choose(Korvessa::Core::Language language);

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;

private:
    // Weak: the document may drop its tree before the screen unbinds.
    Kit::Weak<Kit::UI::Button> english_, chinese_;
    Kit::UI::CallbackId englishClick_ = 0, chineseClick_ = 0;
};

}  // namespace Korvessa::UI
