/*
 * Lets the player pick one of two languages and leads on to sign-in. OnBind wires each button to
 * its choice, and both choices end in Choose, which stores the language before it changes scene.
 */
#include "platform/ui/LanguageScreen.h"

#include "platform/services/SceneFlow.h"
#include "platform/ui/GameArt.h"

namespace Korvessa::UI {

using namespace Kit::UI;

void LanguageScreen::Choose(Korvessa::Core::Language language) {
    Korvessa::Core::Loc::Set(language);
    Korvessa::Services::SceneFlow::GoToLogin();
}

void LanguageScreen::OnBind(Element*) {
    const auto& gallop = Frames::Gallop();
    if (auto* logo = Require<Element>("logo-image"); logo && gallop.size() >= 3) {
        BackgroundImage image;
        image.texture = gallop[2];
        logo->Style().backgroundImage = image;
    }
    english_ = Require<Button>("english-button");
    chinese_ = Require<Button>("chinese-button");
    if (auto* b = english_.Get()) englishClick_ = b->OnClicked([this] { ChooseEnglish(); });
    if (auto* b = chinese_.Get()) chineseClick_ = b->OnClicked([this] { ChooseChinese(); });
}

void LanguageScreen::OnUnbind() {
    // The click ids are tested because a button may have been missing at binding; zeroing them
    // afterwards keeps a second unbind from removing anything twice.
    if (auto* b = english_.Get(); b && englishClick_) b->UnregisterCallback(englishClick_);
    if (auto* b = chinese_.Get(); b && chineseClick_) b->UnregisterCallback(chineseClick_);
    english_ = nullptr;
    chinese_ = nullptr;
    englishClick_ = chineseClick_ = 0;
}

}  // namespace Korvessa::UI
