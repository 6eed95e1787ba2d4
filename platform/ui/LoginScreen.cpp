/*
 * Runs the sign-in form, which has two shapes: against a server it offers sign-in and account
 * creation with a password, and without one it takes a display name or a guest. server_, fixed at
 * binding, and register_ choose the shape, and Layout derives the visible rows and the mode's
 * texts from them. OnContinue checks the fields, raises Busy and sends the request; the answer
 * leads either to Enter and the home screen or to Idle and a message. Answers reach the screen
 * through a weak handle and do nothing once bound_ is false.
 */
#include "platform/ui/LoginScreen.h"

#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Texture.h"
#include "kit/text/Utf8.h"
#include "platform/services/Backend.h"
#include "platform/services/Brand.h"
#include "platform/services/InviteCode.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RoundNotices.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/ServerAuthService.h"
#include "platform/ui/GameArt.h"
#include "platform/ui/InputComfort.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using namespace Korvessa::Services;
using Korvessa::Core::Language;
using Korvessa::Core::Loc;

namespace {

void SetPicture(Element* e, std::shared_ptr<Kit::Gfx::Texture> texture) {
    if (!e) return;
    BackgroundImage image;
    image.texture = std::move(texture);
    e->Style().backgroundImage = image;
}

// Null when the platform's sign-in service is of another kind, so each caller tests it.
ServerAuthService* ServerAuth() { return dynamic_cast<ServerAuthService*>(&PlatformServices::Auth()); }

}  // namespace

// Works on bytes and admits ASCII alone: "a_1" passes, "ab" is too short, and an accented letter
// fails because its UTF-8 bytes lie outside all the ranges.
bool LoginScreen::IsUserName(std::string_view text) {
    if (text.size() < 3 || text.size() > 20) return false;
    for (const char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Holds a message for the next time the form opens, kept outside the screen object because that
// may be a new one by then. With a backend enabled, OnBind shows it once and clears it.
std::optional<std::string>& LoginScreen::PendingMessage() {
    static std::optional<std::string> message;
    return message;
}

void LoginScreen::Reset() { PendingMessage().reset(); }

// ---- binding ------------------------------------------------------------------------------------

void LoginScreen::OnBind(Element* root) {
    // Set before InviteCode::Find is called, since OnInviteCode ignores a code that arrives while
    // the screen is unbound.
    bound_ = true;
    register_ = working_ = adult_ = modePicked_ = false;
    name_ = Require<TextField>("name-field");
    password_ = Require<TextField>("password-field");
    confirm_ = Require<TextField>("confirm-field");
    passwordWrap_ = Require<Element>("password-wrap");
    confirmWrap_ = Require<Element>("confirm-wrap");
    modeTabs_ = Require<Element>("mode-tabs");
    cardTitle_ = Require<Label>("card-title");
    note_ = Require<Label>("note-label");
    error_ = Require<Label>("error-label");
    busy_ = Require<Element>("busy");
    busyLabel_ = Require<Label>("busy-label");
    continue_ = Require<PlatformButton>("continue-button");
    guest_ = Require<PlatformButton>("guest-button");
    language_ = Require<Button>("language-button");
    if (password_) password_->AddClass("lg-field--pw");
    if (confirm_) confirm_->AddClass("lg-field--pw");
    // The code row has to exist before the search below starts, or a code reported at once would
    // have no field to go into.
    BuildCodeAndAdultRows();
    Kit::Weak<LoginScreen> self(this);
    InviteCode::Find([self](const std::string& code) {
        if (LoginScreen* s = self.Get()) s->OnInviteCode(code);
    });
    BuildEye();
    // Looked up after the invite code's first report, so a code found during binding only fills
    // the field.
    tabLogin_ = Require<Button>("tab-login");
    tabRegister_ = Require<Button>("tab-register");

    server_ = Backend::Enabled() && ServerAuth() != nullptr;
    const auto& gallop = Frames::Gallop();
    defaultLogo_ = gallop.size() >= 3 ? gallop[2] : nullptr;
    ShowBrand();
    brandSub_ = Brand::Changed().Subscribe([self] {
        if (LoginScreen* s = self.Get(); s && s->bound_) s->ShowBrand();
    });

    // The packaged picture when there is one, else the painted racecourse.
    if (auto* art = Require<Element>("login-art")) {
        auto picture =
            Kit::Resources::Exists("UI/login_horse") ? Kit::Gfx::Texture::Load("UI/login_horse") : nullptr;
        SetPicture(art, picture ? picture : GameArt::HeroRacing());
        if (!RemoteConfig::LoginBackgroundPicture().empty())
            RemoteArt::ApplyPath(art, RemoteConfig::LoginBackgroundPicture());
    }
    SetPicture(Require<Element>("login-scrim"), GameArt::Scrim());

    if (name_) name_->SetValueWithoutNotify(PlatformServices::Auth().LastUsedName());
    if (error_) error_->SetText("");
    if (busy_) SetShown(*busy_, false);
    Layout();

    continueRef_ = continue_;
    guestRef_ = guest_;
    languageRef_ = language_;
    if (continue_) continueClick_ = continue_->OnClicked([this] { OnContinue(); });
    if (guest_) guestClick_ = guest_->OnClicked([this] { OnGuest(); });
    if (language_) languageClick_ = language_->OnClicked([this] { OnLanguage(); });
    if (tabLogin_)
        tabLogin_->OnClicked([this] {
            modePicked_ = true;
            SetMode(false);
        });
    if (tabRegister_)
        tabRegister_->OnClicked([this] {
            modePicked_ = true;
            SetMode(true);
        });
    InputComfort::OnSubmit(root, [self](TextField*) {
        if (LoginScreen* s = self.Get(); s && s->bound_) s->OnContinue();
    });

    // A code from an invite link opens the form on account creation. Without a server this changes
    // nothing visible, as Layout shows the creation rows only when server_ is also set.
    if (InviteCode::HasLinkCode()) SetMode(true);
    if (!Backend::Enabled()) return;
    RemoteConfig::Refresh([self](bool) {
        if (LoginScreen* s = self.Get(); s && s->bound_) s->Layout();
    });
    // A waiting message takes the place of the automatic sign-in: resuming would put the busy
    // panel up, and a success would leave the screen before the message was read.
    if (auto& pending = PendingMessage(); pending && !pending->empty()) {
        if (error_) error_->SetText(Loc::T(*pending));
        pending.reset();
        return;
    }
    TryResume();
}

void LoginScreen::OnUnbind() {
    // Cleared first, so answers still on their way return without touching the elements.
    bound_ = false;
    brandSub_.Reset();
    // The document may have dropped its tree already.
    if (auto* b = continueRef_.Get(); b && continueClick_) b->UnregisterCallback(continueClick_);
    if (auto* b = guestRef_.Get(); b && guestClick_) b->UnregisterCallback(guestClick_);
    if (auto* b = languageRef_.Get(); b && languageClick_) b->UnregisterCallback(languageClick_);
    continueClick_ = guestClick_ = languageClick_ = 0;
}

void LoginScreen::OnLanguageChanged() {
    // Layout and ShowBrand follow Loc::Apply so that the mode's texts and the brand name have the
    // last word.
    Loc::Apply(Root());
    Layout();
    ShowBrand();
}

void LoginScreen::BuildCodeAndAdultRows() {
    if (!confirmWrap_ || !confirmWrap_->Parent()) return;
    auto wrap = std::make_unique<Element>();
    wrap->SetName("code-wrap");
    wrap->AddClass("kv-field-wrap");
    wrap->AddClass("lg-gap");
    code_ = wrap->AddNew<TextField>();
    code_->SetName("code-field");
    code_->SetMaxLength(12);
    for (const char* cls : {"kv-field", "kv-field--nolabel", "lg-field"}) code_->AddClass(cls);
    code_->OnValueChanged([this](const std::string& value) {
        // Writes back only on a difference and without notice, so the correction doesn't call this
        // handler again.
        const std::string upper = Kit::Text::ToUpperInvariant(value);
        if (upper != value && code_) code_->SetValueWithoutNotify(upper);
    });
    wrap->AddNew<GameIcon>("star")->AddClass("kv-field-wrap__icon");
    // The tree takes ownership and codeWrap_ only refers to the row. Inserting after confirmWrap_
    // here and after codeWrap_ below gives the order confirm, code, adult.
    codeWrap_ = confirmWrap_->Parent()->InsertAfter(confirmWrap_, std::move(wrap));

    auto row = std::make_unique<Element>();
    row->SetName("adult-row");
    row->AddClass("lg-adult");
    auto* box = row->AddNew<Element>();
    box->AddClass("lg-adult__box");
    // The box and the label ignore the pointer, so a click on either counts as a click on the row,
    // where the toggle is.
    box->SetPickingMode(PickingMode::Ignore);
    box->AddNew<GameIcon>("check")->AddClass("lg-adult__tick");
    auto* label = row->AddNew<Label>("I am 18 or older");
    label->AddClass("lg-adult__label");
    label->SetPickingMode(PickingMode::Ignore);
    row->RegisterCallback<ClickEvent>([this](ClickEvent&) {
        adult_ = !adult_;
        if (adultRow_) adultRow_->EnableClass("lg-adult--on", adult_);
    });
    adultRow_ = codeWrap_->Parent()->InsertAfter(codeWrap_, std::move(row));
}

void LoginScreen::BuildEye() {
    if (!passwordWrap_) return;
    eye_ = passwordWrap_->AddNew<Button>(Loc::T("SHOW"));
    eye_->SetName("password-eye");
    eye_->AddClass("lg-eye");
    eye_->OnClicked([this] {
        // masked is the new state, the reverse of what the password field has now. Both password
        // fields take it together, and the caption names what the next click will do: with masked
        // true it reads SHOW.
        const bool masked = password_ ? !password_->IsPassword() : true;
        if (password_) password_->SetPassword(masked);
        if (confirm_) confirm_->SetPassword(masked);
        if (eye_) eye_->SetText(Loc::T(masked ? "SHOW" : "HIDE"));
    });
}

void LoginScreen::OnInviteCode(const std::string& code) {
    if (!bound_ || code.empty()) return;
    if (code_ && code_->Value().empty()) code_->SetValueWithoutNotify(code);
    // The form turns to account creation only while no earlier name is remembered, no request is
    // running and the player hasn't picked a tab; otherwise the code simply waits in its field.
    if (tabLogin_ && tabRegister_ && !working_ && !modePicked_ &&
        PlatformServices::Auth().LastUsedName().empty())
        SetMode(true);
}

// ---- brand, mode and layout ---------------------------------------------------------------------

void LoginScreen::ShowBrand() {
    auto* brand = Require<Label>("brand-name");
    if (!brand) return;
    brand->SetText(Kit::Text::ToUpperInvariant(Brand::DisplayName()));
    auto* logo = Require<Element>("logo-image");
    const auto custom = Brand::Logo();
    SetPicture(logo, custom ? custom : defaultLogo_);
    if (logo) logo->EnableClass("lg-mark__icon--custom", custom != nullptr);
}

void LoginScreen::SetMode(bool registering) {
    // Held while a request runs, so the form can't change shape under the answer it waits for.
    if (working_) return;
    register_ = registering;
    if (error_) error_->SetText("");
    Layout();
}

void LoginScreen::Layout() {
    // register_ counts only with a server. With server_ false and register_ true, createForm is
    // false: the extra rows stay hidden, the title is WELCOME BACK and the button reads ENTER THE
    // GAME.
    const bool createForm = server_ && register_;
    for (Element* e : {modeTabs_, passwordWrap_})
        if (e) SetShown(*e, server_);
    for (Element* e : {confirmWrap_, codeWrap_, adultRow_})
        if (e) SetShown(*e, createForm);
    if (guest_) SetShown(*guest_, !server_);
    if (name_) name_->SetPlaceholder(Loc::T(server_ ? "Username" : "Your display name"));
    if (password_) password_->SetPlaceholder(Loc::T("Password"));
    if (confirm_) confirm_->SetPlaceholder(Loc::T("Confirm password"));
    if (code_) code_->SetPlaceholder(Loc::T("Invite code"));
    // Child 1 is the label because BuildCodeAndAdultRows adds the box first; with another order
    // there, the cast would fail and this text would not follow the language.
    if (adultRow_)
        if (auto* label = dynamic_cast<Label*>(adultRow_->ChildAt(1)))
            label->SetText(Loc::T("I am 18 or older"));
    if (cardTitle_) cardTitle_->SetText(Loc::T(createForm ? "CREATE YOUR ACCOUNT" : "WELCOME BACK"));
    if (continue_)
        continue_->SetText(Loc::T(!server_ ? "ENTER THE GAME" : (createForm ? "CREATE ACCOUNT" : "SIGN IN")));
    if (note_)
        note_->SetText(
            Loc::T(server_ ? "No email or phone number needed. Choose a username and a password."
                           : "Demo sign-in: just a display name, no account or password. Points have no "
                             "cash value."));
    if (tabLogin_) {
        tabLogin_->SetText(Loc::T("SIGN IN"));
        tabLogin_->EnableClass("lg-tab--on", !register_);
    }
    if (tabRegister_) {
        tabRegister_->SetText(Loc::T("CREATE ACCOUNT"));
        tabRegister_->EnableClass("lg-tab--on", register_);
    }
    if (language_) language_->SetText(Loc::IsChinese() ? "English" : "中文");
}

// ---- actions ------------------------------------------------------------------------------------

void LoginScreen::OnContinue() {
    // The Enter key comes here as well as the button, so this test is what stops a second request
    // while one is running.
    if (working_ || !bound_) return;
    if (!server_) {
        OnLocalSignIn();
        return;
    }
    const std::string username(Kit::Text::Trim(name_ ? name_->Value() : std::string()));
    const std::string password = password_ ? password_->Value() : std::string();
    if (!IsUserName(username)) return Fail("Username must be 3 to 20 letters, numbers or underscores.");
    if (password.empty()) return Fail("Enter your password.");
    if (register_) {
        const int32_t minimum = RemoteConfig::MinPasswordLength();
        // A negative minimum is raised to 0 first, since the cast would turn -1 into a huge size_t
        // that no password reaches. Length is in UTF-16 units: "é" as a single character counts 1
        // although it takes two bytes in UTF-8, and many emoji count 2.
        if (Kit::Text::Utf16Length(password) < static_cast<size_t>(minimum < 0 ? 0 : minimum))
            return Fail(Loc::T("Password must be at least {0} characters.", minimum));
        if (password != (confirm_ ? confirm_->Value() : std::string()))
            return Fail("Passwords do not match.");
        if (!adult_) return Fail("You must be 18 or over to join. Tick the box to confirm.");
    }
    ServerAuthService* auth = ServerAuth();
    // Leaves before Busy, which would otherwise stay up with no answer to end it.
    if (!auth) return;
    Kit::Weak<LoginScreen> self(this);
    if (register_) {
        // Busy goes ahead of the call, so an answer that comes at once still finds a busy state
        // for Idle to clear.
        Busy("Creating your account...");
        auth->Register(username, password, code_ ? code_->Value() : std::string(), adult_,
                       [self](bool ok, std::optional<std::string> message, bool pending) {
                           LoginScreen* s = self.Get();
                           if (!s || !s->bound_) return;
                           // On success Idle is skipped: working_ stays set and blocks another
                           // submit while the home screen opens.
                           if (ok && !pending) return s->Enter();
                           s->Idle();
                           if (!pending) return s->Fail(message);
                           // The account exists but isn't approved yet, so the player stays here
                           // on the sign-in form with the passwords emptied, and the message is
                           // shown in the ok style.
                           s->register_ = false;
                           if (s->password_) s->password_->SetValueWithoutNotify("");
                           if (s->confirm_) s->confirm_->SetValueWithoutNotify("");
                           s->Layout();
                           s->ShowError(
                               Loc::T(message && !message->empty()
                                          ? *message
                                          : std::string("Your account was created. You can sign in as soon "
                                                        "as your player account approves it.")),
                               true);
                       });
        return;
    }
    Busy("Signing you in...");
    auth->Login(username, password, [self](bool ok, std::optional<std::string> message) {
        LoginScreen* s = self.Get();
        if (!s || !s->bound_) return;
        if (ok) return s->Enter();
        s->Idle();
        s->Fail(message);
    });
}

void LoginScreen::OnLocalSignIn() {
    std::optional<PlayerProfile> profile;
    std::optional<std::string> error;
    if (PlatformServices::Auth().TrySignIn(name_ ? name_->Value() : std::string(), profile, error)) {
        Enter();
        return;
    }
    ShowError(Loc::T(error.value_or(ServerAuthService::SignInFailed)), false);
}

void LoginScreen::TryResume() {
    if (Backend::Token().empty()) return;
    ServerAuthService* auth = ServerAuth();
    if (!auth) return;
    Busy("Signing you in...");
    Kit::Weak<LoginScreen> self(this);
    auth->Resume([self](bool ok, std::optional<std::string> message) {
        LoginScreen* s = self.Get();
        if (!s || !s->bound_) return;
        if (ok) return s->Enter();
        s->Idle();
        // Stays silent when no reason is given, unlike the Login answer, where Fail puts in a
        // default text: the player didn't ask for this attempt.
        if (message && !message->empty()) s->Fail(message);
    });
}

// Every road in, local or server, tells the platform: the games settle what a cut-short run left
// the player owed.
void LoginScreen::Enter() {
    Backend::NotifySignedIn();
    RoundNotices::Fetch();
    SceneFlow::GoToHome();
}

void LoginScreen::OnGuest() {
    if (PlatformServices::Auth().SignInAsGuest()) Enter();
}

void LoginScreen::OnLanguage() { Loc::Set(Loc::IsChinese() ? Language::English : Language::Chinese); }

void LoginScreen::Busy(const std::string& text) {
    // From here until Idle, OnContinue and SetMode do nothing, and an invite code can't switch the
    // tab.
    working_ = true;
    if (busyLabel_) busyLabel_->SetText(Loc::T(text));
    if (busy_) SetShown(*busy_, true);
}

void LoginScreen::Idle() {
    working_ = false;
    if (busy_) SetShown(*busy_, false);
}

void LoginScreen::Fail(const std::optional<std::string>& message) {
    ShowError(Loc::T(message ? *message : std::string(ServerAuthService::SignInFailed)), false);
}

void LoginScreen::ShowError(const std::string& text, bool ok) {
    if (!error_) return;
    // Set on each call in both directions, so a failure that follows a pending account loses the
    // ok style.
    error_->EnableClass("lg-error--ok", ok);
    error_->SetText(text);
}

}  // namespace Korvessa::UI

KIT_STATIC_RESET(Korvessa::UI::LoginScreen::Reset);
