// The password dialogs: change the sign-in password, set the withdrawal password, change it.
// The passwords exist only in the fields and in the request body: never logged, kept or copied
// anywhere else. One request per dialog at a time.

#include <memory>
#include <vector>

#include "kit/core/Weak.h"
#include "kit/text/Utf8.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/InputComfort.h"
#include "platform/ui/Widgets.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;
using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;

namespace {

// Selects the texts and path in FormOf, the rules in Check and the request body in Save.
// SetWithdraw has two fields; the other two kinds put the present sign-in password in front, which
// shifts the new ones by one.
enum class Kind { ChangeLogin, SetWithdraw, ChangeWithdraw };

struct Form {
    const char* title;
    std::optional<std::string> closeText;
    const char* explanation;  // null: none
    // The order is a contract: Check and Save read the fields by index, so moving a caption
    // changes which value is sent as which password.
    std::vector<const char*> captions;
    const char* saveText;
    const char* path;
    const char* success;
    const char* name;  // names the dialog's fields and save button
};

// The limits in this text are repeated in Check's message and its lower bound, and in
// Dialogs::WithdrawMaxLength; change them together.
constexpr const char* kWithdrawExplanation =
    "Every withdrawal needs this password. It is separate from your sign-in password: 6 to 20 characters.";

// Cheap enough to call again, so Save and Answered ask for the form by kind instead of storing it.
Form FormOf(Kind kind) {
    switch (kind) {
        case Kind::ChangeLogin:
            return {"CHANGE LOGIN PASSWORD",
                    std::string("CANCEL"),
                    nullptr,
                    {"Current password", "New password", "New password again"},
                    "SAVE PASSWORD",
                    "/api/me/password",
                    "Password changed. Your other devices were signed out.",
                    "password"};
        // Without a close text the user gets no close button, so the dialog stays until Answered
        // removes it after a successful save.
        case Kind::SetWithdraw:
            return {"SET YOUR WITHDRAWAL PASSWORD",
                    std::nullopt,
                    kWithdrawExplanation,
                    {"Withdrawal password", "Confirm withdrawal password"},
                    "SAVE",
                    "/api/me/withdraw-password",
                    "Your withdrawal password is saved.",
                    "withdraw-set"};
        // Posts to the same path as SetWithdraw; the requests differ in that this one also fills
        // in the sign-in password. Sharing the branch with default gives every value a form.
        case Kind::ChangeWithdraw:
        default:
            return {"CHANGE WITHDRAWAL PASSWORD",
                    std::string("CANCEL"),
                    kWithdrawExplanation,
                    {"Sign-in password", "New withdrawal password", "Confirm withdrawal password"},
                    "SAVE",
                    "/api/me/withdraw-password",
                    "Your withdrawal password is saved.",
                    "withdraw-change"};
    }
}

// One open password dialog; shared by its save handlers, gone with them when the overlay goes.
struct PasswordDialog {
    Kind kind;
    Kit::Weak<Element> overlay;
    std::vector<Kit::Weak<TextField>> fields;
    Kit::Weak<Label> error;
    Kit::Weak<PlatformButton> save;
    Dialogs::Toast toast;
    // Set from a passed check until the answer. Disabling the button is not enough, because Enter
    // in the last field calls Save too.
    bool busy = false;

    // A missing index or a destroyed field reads as empty. For each kind Check rejects that, so
    // nothing is sent once the fields are gone.
    std::string Value(size_t i) const {
        TextField* f = i < fields.size() ? fields[i].Get() : nullptr;
        return f ? f->Value() : std::string();
    }

    // The first failed check's message, or none when every check passes.
    std::optional<std::string> Check() const {
        // Counts code points, not bytes: "é" takes two bytes in UTF-8 but counts as one character.
        const auto length = [](const std::string& s) { return Kit::Text::CodePointCount(s); };
        const auto withdrawLength = [&](const std::string& s) {
            return length(s) < 6 || length(s) > static_cast<size_t>(Dialogs::WithdrawMaxLength);
        };
        if (kind == Kind::ChangeLogin) {
            if (Value(0).empty()) return Loc::T("Enter your current password.");
            const int32_t min = Korvessa::Services::RemoteConfig::MinPasswordLength();
            // The cast keeps the comparison signed. Compared directly with the unsigned length, a
            // negative minimum would turn into a huge number and refuse every password.
            if (static_cast<int64_t>(length(Value(1))) < min)
                return Loc::T("The new password must be at least {0} characters.", min);
            if (Value(1) != Value(2)) return Loc::T("The two new passwords are not the same.");
            return std::nullopt;
        }
        // Index of the new password, with its repeat right after: 0 and 1 for SetWithdraw, 1 and 2
        // for ChangeWithdraw. Save works out the same index and must stay in step.
        const size_t first = kind == Kind::SetWithdraw ? 0 : 1;
        if (kind == Kind::ChangeWithdraw && Value(0).empty()) return Loc::T("Enter your sign-in password.");
        // Both ends are allowed: 5 characters fail, 6 and 20 pass, 21 fail.
        if (withdrawLength(Value(first)))
            return Loc::T("The withdrawal password must be 6 to 20 characters.");
        if (Value(first) != Value(first + 1)) return Loc::T("The two withdrawal passwords are not the same.");
        return std::nullopt;
    }

    // Clears the old error, checks, locks, then posts. The callback holds self, so this object
    // outlives the request even if the overlay is closed meanwhile.
    void Save(const std::shared_ptr<PasswordDialog>& self) {
        if (busy) return;
        Label* line = error.Get();
        if (line) line->SetText({});
        if (std::optional<std::string> failed = Check()) {
            if (line) line->SetText(std::move(*failed));
            return;
        }
        // Comes after the check, so a refused form can be corrected at once, and before the post,
        // so that Answered's reset comes later even if the answer were immediate.
        busy = true;
        if (PlatformButton* button = save.Get()) button->SetEnabled(false);
        auto done = [self](const BackendResult& result) { self->Answered(result); };
        const Form form = FormOf(kind);
        if (kind == Kind::ChangeLogin) {
            Korvessa::Services::ReqPassword body;
            body.oldPassword = Value(0);
            body.newPassword = Value(1);
            Backend::Post(form.path, body, std::move(done), true);
        } else {
            Korvessa::Services::ReqWithdrawPassword body;
            const size_t first = kind == Kind::SetWithdraw ? 0 : 1;
            if (kind == Kind::ChangeWithdraw) body.password = Value(0);
            body.newPassword = Value(first);
            body.confirmPassword = Value(first + 1);
            Backend::Post(form.path, body, std::move(done), true);
        }
    }

    // Runs for success and failure alike. A failure leaves the dialog open with the fields as
    // typed and the button enabled for another try.
    void Answered(const BackendResult& result) {
        busy = false;
        Element* layer = overlay.Get();
        // With the overlay gone there is nowhere to show an error, and a success ends here without
        // a toast.
        if (!layer || !layer->GetPanel()) return;  // closed, or its screen left
        if (PlatformButton* button = save.Get()) button->SetEnabled(true);
        if (!result.Ok()) {
            if (Label* line = error.Get()) line->SetText(Loc::T(result.Message.value_or(std::string())));
            return;
        }
        // Both are copied before the overlay goes, so nothing after the removal depends on this
        // object. The toast may be empty, and calling an empty std::function throws, hence the
        // test.
        const Dialogs::Toast after = toast;
        const std::string success = Loc::T(FormOf(kind).success);
        layer->RemoveFromHierarchy();
        if (after) after(success);
    }
};

void Show(Element* root, Kind kind, Dialogs::Toast toast) {
    const Form form = FormOf(kind);
    Element* overlay = nullptr;
    Element* body = Dialogs::Open(root, form.title, overlay, form.closeText);
    if (!body) return;
    // Elements are held weakly because the tree owns them while their handlers own this object;
    // strong references both ways would form a cycle and neither would be freed.
    auto dialog = std::make_shared<PasswordDialog>();
    dialog->kind = kind;
    dialog->overlay = Kit::Weak<Element>(overlay);
    dialog->toast = std::move(toast);

    if (form.explanation) {
        Label* text = body->AddNew<Label>(Loc::T(form.explanation));
        text->AddClass("dlg__text");
        text->Style().marginBottom = 12.0f;
    }
    int index = 0;
    for (const char* caption : form.captions) {
        TextField* field = Dialogs::AddPasswordField(body, caption);
        // The index is raised first, so names start at 1, as in "withdraw-set-field-1", and the
        // test for the first field below compares with 1.
        field->SetName(std::string(form.name) + "-field-" + std::to_string(++index));
        const bool signInField = kind == Kind::ChangeWithdraw && index == 1;
        // The limit belongs to withdrawal passwords only. A sign-in password of 25 characters must
        // still fit in its field.
        if (kind != Kind::ChangeLogin && !signInField) field->SetMaxLength(Dialogs::WithdrawMaxLength);
        dialog->fields.emplace_back(field);
    }
    Label* error = body->AddNew<Label>();
    error->SetName("dlg-error");
    error->AddClass("dlg__error");
    dialog->error = Kit::Weak<Label>(error);
    auto* save = body->AddNew<PlatformButton>(Loc::T(form.saveText));
    save->AddClass("dlg__save");
    save->SetName(std::string(form.name) + "-save");
    dialog->save = Kit::Weak<PlatformButton>(save);

    // The handlers own the dialog's state: it goes when the overlay and its fields go. A weak
    // self keeps the handlers from owning themselves.
    std::weak_ptr<PasswordDialog> weak = dialog;
    save->OnClicked([dialog] { dialog->Save(dialog); });
    // back() needs at least one field; each form has two or more captions.
    if (TextField* last = dialog->fields.back().Get())
        InputComfort::OnEnter(last, [weak] {
            if (auto d = weak.lock()) d->Save(d);
        });
    // Done last, when the overlay holds all its elements.
    Loc::Apply(overlay);
}

}  // namespace

void Dialogs::ShowChangePassword(Element* root, Toast toast) {
    Show(root, Kind::ChangeLogin, std::move(toast));
}

void Dialogs::ShowSetWithdrawPassword(Element* root, Toast toast) {
    Show(root, Kind::SetWithdraw, std::move(toast));
}

void Dialogs::ShowChangeWithdrawPassword(Element* root, Toast toast) {
    Show(root, Kind::ChangeWithdraw, std::move(toast));
}

}  // namespace Korvessa::UI
