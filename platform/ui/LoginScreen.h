#pragma once
// LoginScreen: the scene "Login". With a server: sign-in and account creation (username,
// password, confirmation, invite code, age box) and the resume of a stored session. Offline:
// the demo sign-in by display name and the guest button. It shows, once, the message the
// session guard left.

#include <optional>
#include <string>
#include <string_view>

#include "kit/core/Event.h"
#include "kit/core/Weak.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "platform/ui/ScreenController.h"
#include "platform/ui/Widgets.h"

namespace Kit::Gfx {
class Texture;
}

namespace Korvessa::UI {

class LoginScreen : public ScreenController {
public:
    // What a server username must match.
    static constexpr const char* UserName = "^[A-Za-z0-9_]{3,20}$";
    static bool IsUserName(std::string_view text);
    // A message for the next binding in server mode (left by the session guard); none: nothing.
    static std::optional<std::string>& PendingMessage();
    static void Reset();

    void SetMode(bool registering);
    void Layout();
    void ShowBrand();
    void TryResume();
    void OnContinue();
    void OnLocalSignIn();
    void OnGuest();
    void OnLanguage();
    void Busy(const std::string& text);
    void Idle();
    void Fail(const std::optional<std::string>& message);
    void Enter();

    bool Registering() const { return register_; }
    bool Working() const { return working_; }
    bool ServerMode() const { return server_; }

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override;

private:
    void BuildCodeAndAdultRows();
    void BuildEye();
    void OnInviteCode(const std::string& code);
    void ShowError(const std::string& text, bool ok);

    Kit::UI::TextField* name_ = nullptr;
    Kit::UI::TextField* password_ = nullptr;
    Kit::UI::TextField* confirm_ = nullptr;
    Kit::UI::TextField* code_ = nullptr;
    Kit::UI::Element* passwordWrap_ = nullptr;
    Kit::UI::Element* confirmWrap_ = nullptr;
    Kit::UI::Element* codeWrap_ = nullptr;
    Kit::UI::Element* adultRow_ = nullptr;
    Kit::UI::Element* modeTabs_ = nullptr;
    Kit::UI::Button* tabLogin_ = nullptr;
    Kit::UI::Button* tabRegister_ = nullptr;
    Kit::UI::Label* cardTitle_ = nullptr;
    Kit::UI::Label* note_ = nullptr;
    Kit::UI::Label* error_ = nullptr;
    Kit::UI::Element* busy_ = nullptr;
    Kit::UI::Label* busyLabel_ = nullptr;
    PlatformButton* continue_ = nullptr;
    PlatformButton* guest_ = nullptr;
    Kit::UI::Button* language_ = nullptr;
    Kit::UI::Button* eye_ = nullptr;
    Kit::Weak<Kit::UI::Button> continueRef_, guestRef_, languageRef_;
    Kit::UI::CallbackId continueClick_ = 0, guestClick_ = 0, languageClick_ = 0;

    bool server_ = false, register_ = false, working_ = false, adult_ = false, modePicked_ = false;
    bool bound_ = false;
    std::shared_ptr<Kit::Gfx::Texture> defaultLogo_;
    Kit::Subscription brandSub_;
};

}  // namespace Korvessa::UI
