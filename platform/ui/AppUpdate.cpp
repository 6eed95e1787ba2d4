/*
 * Fetches the server's app version, compares it with the installed one and covers the given root
 * with a prompt when they differ. Both version texts are first normalised to dotted integers, then
 * read into four slots and compared from left to right. A text that cannot be read counts as
 * equal, so a malformed version shows no prompt. The prompt is built completely before the root
 * takes ownership of it.
 */
#include "platform/ui/AppUpdate.h"

#include <climits>
#include <vector>

#include "kit/core/Log.h"
#include "kit/core/Weak.h"
#include "kit/device/AppInfo.h"
#include "kit/device/Browser.h"
#include "kit/text/Utf8.h"
#include "kit/ui/Element.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/services/ServerSettings.h"
#include "platform/ui/Widgets.h"

namespace Korvessa::UI {

KIT_JSON_RECORD(ApkInfo, version, size, url)
KIT_JSON_RECORD(BrandAnswer, apk)

using namespace Kit::UI;
using Korvessa::Core::Loc;
using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;

namespace {

constexpr const char* kReplaceText =
    "Version {0} replaces this one. 1. Tap DOWNLOAD (the file is saved). 2. Tap REMOVE THIS APP and confirm. "
    "3. Open the downloaded file and tap Install. Your account and coins are safe on the server.";
constexpr const char* kUpdateText = "A new version ({0}) is ready. Update now to keep playing.";

// Always yields at least one piece, and empty pieces are kept: "1..2" gives "1", "" and "2". The
// pieces are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        pieces.push_back(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return pieces;
        start = dot + 1;
    }
}

// A piece as a 32-bit signed integer: blanks around it, one sign and leading zeros allowed.
std::optional<int32_t> ReadPiece(std::string_view piece) {
    piece = Kit::Text::Trim(piece);
    bool negative = false;
    if (!piece.empty() && (piece[0] == '+' || piece[0] == '-')) {
        negative = piece[0] == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty()) return std::nullopt;
    int64_t value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the piece is.
        // The limit is one above INT32_MAX because 2147483648 is still valid behind a minus sign;
        // the range check below refuses it without one.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Two to four non-negative components, else none.
std::optional<std::vector<int64_t>> ReadVersion(const std::string& normalised) {
    const auto pieces = Split(normalised);
    if (pieces.size() < 2 || pieces.size() > 4) return std::nullopt;
    // Components that are absent are filled with -1, which is below any real one. "1.2" becomes
    // {1, 2, -1, -1} and so ranks as older than "1.2.0", which becomes {1, 2, 0, -1}.
    std::vector<int64_t> parts;
    for (const auto piece : pieces) {
        const auto value = ReadPiece(piece);
        if (!value || *value < 0) return std::nullopt;
        parts.push_back(*value);
    }
    while (parts.size() < 4) parts.push_back(-1);
    return parts;
}

Label* AddText(Element& parent, std::string text, ColorF colour, float size) {
    auto* label = parent.AddNew<Label>(std::move(text));
    auto& s = label->Style();
    s.color = colour;
    s.fontSize = size;
    s.whiteSpace = WhiteSpace::Normal;
    s.textAlign = TextAnchor::MiddleCenter;
    return label;
}

}  // namespace

// A null or empty version gives "0.0", and "7" gives "7.0". Pieces beyond the second are kept,
// however many there are; ReadVersion is what refuses more than four.
std::string AppUpdate::Normalise(std::optional<std::string_view> version) {
    const auto pieces = Split(Kit::Text::Trim(version.value_or(std::string_view())));
    const size_t count = pieces.size() < 2 ? 2 : pieces.size();
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += '.';
        const auto value = i < pieces.size() ? ReadPiece(pieces[i]) : std::nullopt;
        // A piece that is no integer turns into 0, but a negative one keeps its sign, so "1.-2"
        // stays as it is and ReadVersion then refuses it.
        out += value ? std::to_string(*value) : "0";
    }
    return out;
}

int AppUpdate::Compare(std::string_view server, std::string_view installed) {
    const auto a = ReadVersion(Normalise(server)), b = ReadVersion(Normalise(installed));
    if (!a || !b) return 0;
    // The first slot that differs decides, as numbers and not as text: for "1.10" against "1.9"
    // the second slot compares 10 with 9 and the result is 1.
    for (size_t i = 0; i < 4; ++i)
        if ((*a)[i] != (*b)[i]) return (*a)[i] < (*b)[i] ? -1 : 1;
    return 0;
}

void AppUpdate::Check(Element* root) {
    if (!root || !Backend::Enabled()) return;
    // The answer can arrive after the screen has gone, so the callback holds the root weakly and
    // also requires that it is still attached to a panel.
    Kit::Weak<Element> target(root);
    Backend::Get(
        "/api/brand",
        [target](const BackendResult& result) {
            if (!result.Ok()) return;
            const auto answer = result.Parse<BrandAnswer>();
            if (!answer || !answer->apk || answer->apk->version.empty()) return;
            const int c = Compare(answer->apk->version, Kit::Device::AppInfo::Version());
            Element* root = target.Get();
            if (c == 0 || !root || !root->GetPanel()) return;
            // A negative result means that the server offers an older version, which selects the
            // replace prompt with its extra removal button.
            Show(root, answer->apk->version, c < 0);
        },
        false);
}

void AppUpdate::Show(Element* root, const std::string& version, bool older) {
    if (!root) return;
    auto cover = std::make_unique<Element>();
    cover->SetName(PromptName);
    {
        auto& s = cover->Style();
        s.position = Position::Absolute;
        s.SetInset(0, 0, 0, 0);
        s.backgroundColor = ColorF(0.02f, 0.04f, 0.10f, 0.96f);
        s.alignItems = Align::Center;
        s.justifyContent = Justify::Center;
    }
    // The cover itself takes pointer hits over its whole area, so presses beside the card do not
    // reach the screen below.
    cover->SetPickingMode(PickingMode::Position);

    auto* card = cover->AddNew<Element>();
    {
        auto& s = card->Style();
        s.width = Length::Percent(86);
        s.maxWidth = 760.0f;
        s.SetPadding(28.0f);
        s.SetBorderRadius(26.0f);
        s.backgroundColor = ColorF(0.08f, 0.12f, 0.24f, 1);
        s.SetBorderWidth(3);
        s.SetBorderColor(ColorF(1, 0.72f, 0.24f, 0.8f));
    }
    Label* title = AddText(*card, Loc::T("UPDATE REQUIRED"), ColorF(1, 0.85f, 0.42f, 1), 34);
    title->Style().fontStyle = FontStyle::Bold;
    title->Style().letterSpacing = 3.0f;
    Label* body = AddText(*card, Loc::T(older ? kReplaceText : kUpdateText, version), ColorF(1, 1, 1, 1), 22);
    body->Style().marginTop = 14.0f;
    body->Style().marginBottom = 18.0f;
    Label* status = AddText(*card, "", ColorF(0.7f, 0.8f, 0.95f, 1), 18);
    status->SetName("app-update-status");

    auto* download = card->AddNew<PlatformButton>(Loc::T(older ? "DOWNLOAD" : "UPDATE NOW"));
    download->SetName("app-update-download");
    download->Style().height = 72.0f;
    download->Style().marginTop = 14.0f;
    download->Style().fontSize = 26.0f;
    Kit::Weak<Label> statusRef(status);
    // The hint goes up before the browser opens, so it is already there when the player returns.
    // The address is the configured server's base plus the fixed path; the url in the server's
    // answer plays no part.
    download->OnClicked([statusRef] {
        if (Label* s = statusRef.Get()) s->SetText(Loc::T("Open the downloaded file and tap Install."));
        Kit::Device::Browser::OpenUrl(Korvessa::Services::ServerSettings::BaseUrl() + ApkPath);
    });
    // Android does not normally install a lower version over a higher one, so only this case
    // offers the removal step.
    if (older) {
        auto* remove = card->AddNew<PlatformButton>(Loc::T("REMOVE THIS APP"), ButtonVariant::Secondary);
        remove->SetName("app-update-remove");
        remove->Style().height = 64.0f;
        remove->Style().marginTop = 12.0f;
        remove->Style().fontSize = 22.0f;
        remove->OnClicked([] { OpenAppSettings(); });
    }
    // Moving the pointer does not move the element, so the pointers to the card and labels taken
    // above stay valid.
    root->Add(std::move(cover));
}

void AppUpdate::OpenAppSettings() {
    Kit::Log::Warning("[AppUpdate] cannot open the app's settings: this platform has no app settings page");
}

}  // namespace Korvessa::UI
