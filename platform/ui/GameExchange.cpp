/*
 * Lets a player change wallet coins into a game's points through a sheet laid over the game's
 * screen, and back again on leaving. Enter and Open ask the server for the player's figures, and
 * Build turns a readable answer into the sheet. Its state lives in one Sheet object: input goes
 * through Refresh, the send button through Change, and the server's answer through Changed. Chips
 * mode ties both ends together: Enter switches it on, and Leave asks for the change back only if
 * it finds it on.
 */
#include "platform/ui/GameExchange.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "kit/core/Weak.h"
#include "kit/text/NumberFormat.h"
#include "kit/text/Parse.h"
#include "kit/text/Template.h"
#include "kit/ui/Button.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/WalletSync.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"

namespace Korvessa::UI {

KIT_JSON_RECORD(GameExchange::Request, coins, game)

using namespace Kit::UI;
using Korvessa::Core::Loc;
using Korvessa::Services::ApiChips;
using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;
using Korvessa::Services::WalletSync;

namespace {

constexpr int64_t kQuickAmounts[] = {100, 500, 1000, 5000};

// The game's points are not the wallet's coins, so in English these texts keep their word
// "points" instead of taking the currency words (the catalogue's Chinese says 点 already).
template <typename... A>
std::string PointsText(std::string_view english, const A&... args) {
    if (Loc::IsChinese() || Loc::Override(english)) return Loc::T(english, args...);
    return Kit::Text::Format(english, args...);
}
std::string PointsText(std::string_view english) {
    if (Loc::IsChinese() || Loc::Override(english)) return Loc::T(english);
    return std::string(english);
}

// The game's chips answer, when it is good and carries the player's points.
std::optional<ApiChips> ReadChips(const BackendResult& result) {
    // Success takes three things: a good status, a body that parses, and a chips value inside it.
    // Callers dereference the inner chips without testing it again, so the last check must stay.
    if (!result.Ok()) return std::nullopt;
    std::optional<ApiChips> chips = result.Parse<ApiChips>();
    if (!chips || !chips->chips) return std::nullopt;
    return chips;
}

// An element can be alive yet detached from the screen, so both are tested before anything is
// shown on it.
bool OnPanel(const Kit::Weak<Element>& e) { return e.Get() && e.Get()->GetPanel(); }

// One open sheet; its handlers share it and it goes with them.
struct Sheet {
    // The element handles are weak because the player can close the sheet, or leave the screen,
    // while a request is still out. Each use tests its handle first.
    Kit::Weak<Element> host;
    std::string gameId;
    ApiChips state;
    Kit::Weak<Element> overlay;
    Kit::Weak<TextField> field;
    Kit::Weak<Label> preview;
    Kit::Weak<PlatformButton> go;
    Kit::Weak<Label> coinsValue, pointsValue, note;
    Kit::Weak<Element> quickRow;
    std::vector<std::pair<Kit::Weak<Button>, int64_t>> quick;
    // True from the moment an exchange is posted until its outcome is settled. It blocks a second
    // send and keeps the button disabled.
    bool sending = false;

    int64_t Coins() const { return state.coins; }

    // Reads the field afresh on each call, so there is no second copy of the amount to keep in
    // step. A missing field or text that does not parse counts as 0, which Sendable refuses.
    int64_t Amount() const {
        const TextField* f = field.Get();
        if (!f) return 0;
        return Kit::Text::ParseInt64(f->Value()).value_or(0);
    }
    // The request carries the coins as a 32-bit number: larger amounts are never sent.
    bool Sendable(int64_t amount) const {
        return amount > 0 && amount <= Coins() && amount <= std::numeric_limits<int32_t>::max();
    }

    // Brings preview, send button and quick buttons in line with the typed amount. It has to be
    // called after each change to the field, the state or the sending flag, since nothing here
    // watches them.
    void Refresh() {
        const int64_t amount = Amount();
        if (Label* p = preview.Get()) {
            std::string text;
            if (amount > 0) {
                // Points shown for the typed amount; a product that does not fit shows nothing.
                int64_t points = 0;
                // With a rate of 10, an amount of 250 previews 2,500 points. The checked
                // multiplication matters because signed overflow is undefined behaviour in C++.
                if (!__builtin_mul_overflow(amount, static_cast<int64_t>(state.rate), &points))
                    text = PointsText("You get {0} points", Kit::Text::N0(points));
            }
            const bool bad = amount > Coins();
            // This replaces the points text: with 300 coins, typing 500 shows the warning, not the
            // points 500 coins would bring.
            if (bad) text = Loc::T("You only have {0} coins.", Kit::Text::N0(Coins()));
            p->EnableClass("ex-preview--bad", bad);
            p->SetText(std::move(text));
        }
        if (PlatformButton* button = go.Get()) button->SetEnabled(!sending && Sendable(amount));
        // The test for an amount above 0 keeps ALL from lighting up for a player with no coins,
        // where its value and an empty field's amount are both 0.
        for (auto& [button, value] : quick)
            if (Button* b = button.Get()) b->EnableClass("ex-chip--on", amount > 0 && value == amount);
    }

    // Rebuilds the row from the current coins. Old buttons and their handles are dropped together,
    // so Refresh does not go through stale entries.
    void BuildQuickRow(const std::shared_ptr<Sheet>& self) {
        Element* row = quickRow.Get();
        if (!row) return;
        row->Clear();
        quick.clear();
        auto add = [&](int64_t value, std::string text, const std::string& name) {
            Button* b = row->AddNew<Button>(std::move(text));
            b->AddClass("ex-chip");
            b->SetName(name);
            b->SetEnabled(value >= 1 && value <= Coins());
            // The button's handler holds the sheet weakly; the send button's handler is the one
            // that keeps it alive.
            std::weak_ptr<Sheet> weak = self;
            b->OnClicked([weak, value] {
                auto s = weak.lock();
                if (!s) return;
                // Setting the value without notifying skips the field's own handler, hence the
                // explicit Refresh that follows.
                if (TextField* f = s->field.Get()) f->SetValueWithoutNotify(std::to_string(value));
                s->Refresh();
            });
            quick.emplace_back(Kit::Weak<Button>(b), value);
        };
        // The comparison is strict so that no amount doubles ALL: 700 coins give 100, 500 and ALL,
        // while exactly 500 coins give 100 and ALL. With no coins just a disabled ALL is left.
        for (int64_t value : kQuickAmounts)
            if (value < Coins()) add(value, Kit::Text::N0(value), "exchange-quick-" + std::to_string(value));
        add(Coins(), Loc::T("ALL"), "exchange-quick-all");
    }

    // Writes the state's figures into the labels, then rebuilds the quick row before Refresh,
    // which marks the buttons that row has just made.
    void ShowState(const std::shared_ptr<Sheet>& self) {
        if (Label* l = coinsValue.Get()) l->SetText(Kit::Text::N0(state.coins));
        if (Label* l = pointsValue.Get()) l->SetText(Kit::Text::N0(state.chips.value_or(0)));
        if (Label* l = note.Get())
            l->SetText(
                state.coins > 0
                    ? PointsText("You play this game with points. When you leave the game they change "
                                 "back into coins.")
                    : Loc::T("You have no coins to change. Load coins from the WALLET on the home screen."));
        BuildQuickRow(self);
        Refresh();
    }

    void Change(const std::shared_ptr<Sheet>& self) {
        const int64_t amount = Amount();
        // Checked again here and not left to the disabled button, because the amount is read anew
        // and the narrowing cast below relies on Sendable's upper limit.
        if (sending || !Sendable(amount)) return;
        // Set before the request goes out, so a second click returns at the guard above. Refresh
        // then shows the button as disabled.
        sending = true;
        Refresh();
        GameExchange::Request body;
        body.coins = static_cast<int32_t>(amount);
        body.game = gameId;
        // The callback holds the sheet strongly, so the answer is still handled when the player
        // has closed the sheet in the meantime.
        Backend::Post(
            "/api/chips/in", body, [self](const BackendResult& result) { self->Changed(result); }, true);
    }

    void Changed(const BackendResult& result) {
        const std::optional<ApiChips> answer = ReadChips(result);
        Element* layer = overlay.Get();
        if (answer) {
            sending = false;
            // The sheet may already be closed, but the new balance is applied either way, because
            // the exchange has taken place.
            if (layer) layer->RemoveFromHierarchy();
            WalletSync::ApplyBalance(*answer->chips);
            return;
        }
        // A success status with an unreadable body also lands here. It has no error message to
        // show, so it gets the fixed text.
        const std::string message = result.Ok() ? "Could not change the coins."
                                                : result.Message.value_or("Could not change the coins.");
        if (OnPanel(host)) GameUi::Toast(host.Get(), Loc::T(message));
        // A refusal moved nothing. Any other failure may have moved coins on the server: the
        // wallet and the sheet take the server's figures before another exchange can be sent.
        const bool refused = !result.NetworkError && result.Status >= 400 && result.Status < 500;
        if (refused) {
            sending = false;
            Refresh();
            return;
        }
        WalletSync::Pull();
        std::weak_ptr<Sheet> weak = selfRef;
        // The sending flag stays set while this answer is awaited, so Change does nothing in the
        // meantime. The sheet is held weakly here: once it is gone there is nothing left to
        // update.
        Backend::Get(
            "/api/chips?game=" + gameId,
            [weak](const BackendResult& again) {
                auto s = weak.lock();
                if (!s) return;
                s->sending = false;
                if (std::optional<ApiChips> now = ReadChips(again)) s->state = *now;
                if (OnPanel(s->overlay)) s->ShowState(s);
            },
            true);
    }

    // Set by Build right after creation, so that Changed, which gets no shared pointer, can hand
    // one on. A strong pointer here would make the sheet own itself and never be freed.
    std::weak_ptr<Sheet> selfRef;
};

Label* Text(Element& parent, std::string text, std::string_view cls) {
    Label* label = parent.AddNew<Label>(std::move(text));
    label->AddClass(cls);
    return label;
}

void Build(Element* host, const std::string& gameId, const ApiChips& c) {
    if (!host) return;
    auto sheet = std::make_shared<Sheet>();
    sheet->selfRef = sheet;
    sheet->host = Kit::Weak<Element>(host);
    sheet->gameId = gameId;
    sheet->state = c;

    // The tree is put together detached and moves into the host in the last step. Raw element
    // pointers stay valid across that move, as only ownership changes hands.
    auto made = std::make_unique<Element>();
    Element* overlay = made.get();
    overlay->SetName(GameExchange::SheetName);
    overlay->AddClass("dlg");
    if (auto css = StyleSheet::Load(Dialogs::StyleSheetPath)) overlay->AddStyleSheet(css);
    overlay->RegisterCallback<ClickEvent>([overlay](ClickEvent& e) {
        // Only a click on the backdrop itself closes the sheet. A click inside the card has
        // another target and is ignored.
        if (e.Target() == overlay) overlay->RemoveFromHierarchy();
    });
    sheet->overlay = Kit::Weak<Element>(overlay);

    Element* card = overlay->AddNew<Element>();
    card->AddClass("ex-card");
    Element* top = card->AddNew<Element>();
    top->AddClass("ex-top");
    Text(*top, Loc::T("EXCHANGE"), "ex-title");
    Button* close = top->AddNew<Button>("x");
    close->AddClass("ex-x");
    close->SetName("exchange-x");
    close->OnClicked([overlay] { overlay->RemoveFromHierarchy(); });

    Text(*card, PointsText("1 coin = {0} points", Kit::Text::N0(static_cast<int64_t>(c.rate))), "ex-rate");
    Element* stats = card->AddNew<Element>();
    stats->AddClass("ex-stats");
    // Adds a figure with its caption and returns the figure's label, still empty, for ShowState to
    // fill.
    auto stat = [&](const char* caption) {
        Element* block = stats->AddNew<Element>();
        block->AddClass("ex-stat");
        Label* value = Text(*block, {}, "ex-stat__value");
        Text(*block, PointsText(caption), "ex-stat__label");
        return value;
    };
    sheet->coinsValue = Kit::Weak<Label>(stat("YOUR COINS"));
    sheet->pointsValue = Kit::Weak<Label>(stat("YOUR POINTS"));
    Text(*card, Loc::T("How many coins to change?"), "ex-ask");

    auto* field = card->AddNew<TextField>();
    field->AddClass("ex-field");
    field->SetName("exchange-amount");
    field->SetMaxLength(GameExchange::MaxDigits);
    field->SetKeyboardType(KeyboardType::NumberPad);
    field->SetSelectAllOnFocus(true);
    field->SetPlaceholder("0");
    sheet->field = Kit::Weak<TextField>(field);
    std::weak_ptr<Sheet> weak = sheet;
    field->RegisterCallback<PointerUpEvent>([field](PointerUpEvent&) { field->SelectAll(); });
    // Strips everything but digits, so "1a2" becomes "12" and a minus sign cannot get through. The
    // corrected text is set without notifying, which keeps this handler from calling itself, and
    // Refresh then reads the cleaned value.
    field->OnValueChanged([weak, field](const std::string& value) {
        std::string digits;
        for (char ch : value)
            if (ch >= '0' && ch <= '9') digits += ch;
        if (digits != value) field->SetValueWithoutNotify(digits);
        if (auto s = weak.lock()) s->Refresh();
    });

    sheet->preview = Kit::Weak<Label>(Text(*card, {}, "ex-preview"));
    Element* quick = card->AddNew<Element>();
    quick->AddClass("ex-quick");
    sheet->quickRow = Kit::Weak<Element>(quick);
    auto* go = card->AddNew<PlatformButton>(Loc::T("CHANGE NOW"));
    go->AddClass("ex-go");
    go->SetName("exchange-go");
    sheet->go = Kit::Weak<PlatformButton>(go);
    // The button owns the sheet's state; everything else holds it weakly.
    go->OnClicked([sheet] { sheet->Change(sheet); });
    sheet->note = Kit::Weak<Label>(Text(*card, {}, "ex-note"));

    // Has to follow the creation of all the labels, the row and the button, because ShowState
    // silently skips handles that are not set yet.
    sheet->ShowState(sheet);
    host->Add(std::move(made));
}

}  // namespace

bool GameExchange::Applies(const std::string& gameId) {
    return gameId == "fruit-machine" && Backend::Enabled() &&
           Korvessa::Services::RemoteConfig::ExchangeRate(gameId) > 0;
}

void GameExchange::Open(Element* host, const std::string& gameId) {
    // The host may be gone by the time the answer comes, so it is held weakly and must still be on
    // a panel for the sheet to be built.
    Kit::Weak<Element> weak(host);
    Backend::Get(
        "/api/chips?game=" + gameId,
        [weak, gameId](const BackendResult& result) {
            const std::optional<ApiChips> chips = ReadChips(result);
            if (chips && OnPanel(weak)) Build(weak.Get(), gameId, *chips);
        },
        true);
}

void GameExchange::Enter(Element* host, const std::string& gameId, ScreenHeader* header,
                         const std::string& buttonClass) {
    // Switched on before the request, so the balance applied in its answer arrives with chips mode
    // already on.
    WalletSync::SetChipsMode(true);
    Kit::Weak<Element> weakHost(host);
    if (header) {
        auto button = std::make_unique<Button>(Loc::T("EXCHANGE"));
        button->AddClass(buttonClass);
        button->SetName("exchange-open");
        button->OnClicked([weakHost, gameId] {
            if (Element* h = weakHost.Get()) Open(h, gameId);
        });
        Element* badge = header->PointsBadge();
        // The button can go before the badge only if the badge is a direct child of the header;
        // otherwise it becomes the header's first child.
        if (badge && badge->HierarchyParent() == header)
            header->InsertBefore(badge, std::move(button));
        else
            header->HierarchyInsert(0, std::move(button));
    }
    Backend::Get(
        "/api/chips?game=" + gameId,
        [weakHost, gameId](const BackendResult& result) {
            const std::optional<ApiChips> chips = ReadChips(result);
            if (!chips) return;
            WalletSync::ApplyBalance(*chips->chips);
            // A player with 0 points and 300 coins gets the sheet at once. One who still has 50
            // points just sees them applied.
            if (OnPanel(weakHost) && *chips->chips <= 0 && chips->coins > 0)
                Build(weakHost.Get(), gameId, *chips);
        },
        true);
}

void GameExchange::Leave() {
    // Read before the mode is cleared. A second call then finds it off and posts nothing.
    const bool wasOn = WalletSync::ChipsMode();
    WalletSync::SetChipsMode(false);
    if (!wasOn || !Backend::Enabled()) return;
    // The wallet is pulled only once the answer is in, whatever it says, so the figures are not
    // read ahead of the change.
    Backend::Post(
        "/api/chips/out", std::nullopt, [](const BackendResult&) { WalletSync::Pull(); }, true);
}

}  // namespace Korvessa::UI
