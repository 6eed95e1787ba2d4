// The table's side actions: the MENU panel, the emoji picker, the add-coins sheet and the
// hand-history and statistics sheets. Replies that only report hold a weak reference to the
// screen; the sheets' replies are dropped once the screen is unbound.
#include <algorithm>
#include <climits>
#include <cmath>

#include "games/poker/protocol/PokerApi.h"
#include "games/poker/protocol/PokerText.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/math/Checked.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Query.h"
#include "kit/ui/ScrollView.h"
#include "platform/services/WalletSync.h"

namespace Games::Poker {

using namespace Kit::UI;

namespace {

using Korvessa::Services::WalletSync;

using Kit::Checked::SaturatingSubtract;

// Adds a plus to gains only; zero stays bare, and the form of a loss is left to Coins.
std::string Signed(int64_t v) { return (v > 0 ? "+" : "") + PokerScreen::Coins(v); }

// A reply without a message gives an empty string.
std::string ReplyMessage(const BackendResult& result) { return result.Message.value_or(""); }

}  // namespace

// ---- the table menu --------------------------------------------------------------------------

void PokerScreen::ToggleMenu() {
    // A tap while the menu is open closes it and builds nothing.
    if (_menu) {
        if (_menu->Parent()) _menu->RemoveFromHierarchy();
        _menu = nullptr;
        return;
    }
    auto panel = std::make_unique<El>();
    panel->SetName("pk-menu");
    panel->AddClass("layer");  // a pop-up over the table: it hides the plates under it
    auto& p = Abs(panel.get())->Style();
    p.right = 14;
    p.top = 76;
    Slice(panel.get(), "Ui/tile", 24, 24, 24, 24, 1);
    Pad(panel.get(), 14, 14);
    p.flexDirection = FlexDirection::Column;

    // Taken once while the panel is built: the choice of items and their captions do not follow
    // later states until the menu is opened again.
    const bool seated = _atTable && _state && _state->me;
    // Adds one button that closes the menu and then runs its action. It holds panel by reference,
    // so it can be used only until the panel is moved into the HUD at the end.
    auto item = [&](const std::string& name, const std::string& text, const std::string& skin,
                    std::function<void()> action) {
        // The actions capture a plain this; the weak handle is tested before they run, so a tap
        // after the screen is gone does nothing.
        Kit::Weak<PokerScreen> self(this);
        auto b = GameButton(
            text, skin,
            [self, action = std::move(action)] {
                if (!self) return;
                self->CloseMenu();
                action();
            },
            260, 60, 20);
        b->SetName(name);
        b->Style().marginBottom = 8;
        b->Style().marginLeft = b->Style().marginRight = 0;
        panel->Add(std::move(b));
    };
    if (seated) {
        item("pk-menu-sitout", PokerText::T(_state->me->sitOut ? "I'M BACK" : "SIT OUT"), "btn_dark",
             [this] { ToggleSitOut(); });
        item("pk-menu-topup", PokerText::T("ADD COINS"), "btn_dark", [this] { ShowTopUp(); });
    }
    item("pk-menu-history", PokerText::T("HISTORY"), "btn_dark", [this] { ShowHistory(); });
    item("pk-menu-stats", PokerText::T("STATISTICS"), "btn_dark", [this] { ShowStats(); });
    // The caption names what the tap will do, so a muted table offers SOUND ON. The action reads
    // the mute state again at the tap.
    const bool muted = _audio && _audio->Muted();
    item("pk-menu-sound", PokerText::T(muted ? "SOUND ON" : "SOUND OFF"), "btn_dark", [this] {
        if (_audio) _audio->SetMuted(!_audio->Muted());
    });
    if (seated) item("pk-menu-leave", PokerText::T("LEAVE TABLE"), "btn_red", [this] { StandUp(false); });
    // The HUD owns the panel; _menu only points at it and must be cleared whenever the panel is
    // removed.
    _menu = _ui->Add(std::move(panel));
}

// Does nothing when no menu is open, so callers need not check.
void PokerScreen::CloseMenu() {
    if (!_menu) return;
    if (_menu->Parent()) _menu->RemoveFromHierarchy();
    _menu = nullptr;
}

void PokerScreen::ToggleSitOut() {
    // The state of the moment of the tap: the server may have sat the player out meanwhile.
    if (!_state || !_state->me) return;
    // The request carries the wanted state, not a toggle: a player who is sitting out sends false.
    const bool on = !_state->me->sitOut;
    // The choice is recorded before the reply, and also when the return below skips the request.
    _choseSitOut = on;
    // The tap itself already asked to come back (a sat-out player's first press does).
    if (!on && _comingBack) return;
    Kit::Weak<PokerScreen> self(this);
    PokerApi::SitOut(on, [self](const BackendResult& result) {
        // Success shows nothing here; only a failure is reported.
        if (self && !result.Ok()) self->Toast(ReplyMessage(result));
    });
}

// ---- the emoji picker ------------------------------------------------------------------------

void PokerScreen::ToggleEmoji() {
    if (_emojiPicker) {
        if (_emojiPicker->Parent()) _emojiPicker->RemoveFromHierarchy();
        _emojiPicker = nullptr;
        return;
    }
    // Tested after the closing branch, so an open picker can still be closed once the player has
    // left the seat or emojis are switched off.
    if (!_state || !_state->me || !_state->table.emojis) return;
    auto panel = std::make_unique<El>();
    panel->SetName("pk-emoji-picker");
    panel->AddClass("layer");  // a pop-up over the table: it hides the plates under it
    auto& p = Abs(panel.get())->Style();
    p.right = 140;
    p.top = 76;
    p.width = 400;
    p.flexDirection = FlexDirection::Row;
    p.flexWrap = Wrap::Wrap;
    Slice(panel.get(), "Ui/tile", 24, 24, 24, 24, 1);
    Pad(panel.get(), 12, 12);
    for (int id = 0; id < 12; ++id) {
        Kit::Weak<PokerScreen> self(this);
        auto b = TileButton(
            std::nullopt,
            [self, id] {
                if (!self) return;
                self->SendEmoji(id);
            },
            80);
        b->SetName("pk-emoji-" + std::to_string(id));
        auto& s = b->Style();
        // The slice borders belong to the tile picture; kept, they would cut the emoji into nine
        // stretched parts.
        s.sliceLeft = s.sliceTop = s.sliceRight = s.sliceBottom = 0;
        SetImage(b.get(), "Emoji/e" + std::to_string(id));
        s.backgroundScaleMode = ScaleMode::ScaleToFit;
        s.SetMargin(4);
        panel->Add(std::move(b));
    }
    _emojiPicker = _ui->Add(std::move(panel));
}

// Sends the emoji and closes the picker at once; a refusal arrives later as a toast.
void PokerScreen::SendEmoji(int id) {
    Kit::Weak<PokerScreen> self(this);
    PokerApi::Emoji(id, [self](const BackendResult& result) {
        if (self && !result.Ok()) self->Toast(ReplyMessage(result));
    });
    if (_emojiPicker) {
        if (_emojiPicker->Parent()) _emojiPicker->RemoveFromHierarchy();
        _emojiPicker = nullptr;
    }
}

// ---- adding coins ----------------------------------------------------------------------------

int64_t PokerScreen::TopUpMost(const StateDto& s) {
    // Without a seat there is nothing to add to, so the limit is 0.
    if (!s.me) return 0;
    // Coins already waiting to join the stack count as part of it. With a maximum of 1000, a stack
    // of 600 and 100 pending the room is 300, and a balance of 250 lowers the result to 250. A
    // stack above the maximum makes it negative, which ShowTopUp refuses.
    const int64_t room = SaturatingSubtract(SaturatingSubtract(s.table.maxBuyIn, s.me->stack), s.me->pending);
    return std::min(room, s.me->balance);
}

// Gives the share of most that a button stands for: a quarter of 10 is 2, and a quarter of 3
// truncates to 0 and is raised to 1.
int64_t PokerScreen::TopUpPart(float fraction, int64_t most) {
    // Single precision, truncated toward zero, at least 1, never beyond what fits.
    const float product = fraction * static_cast<float>(most);
    // A product at the edge of int64, or NaN, is not converted; the whole amount is returned.
    if (!(product < 9.2e18f)) return most;
    // The upper limit matters because a float can round up: 16777219 becomes 16777220 and is cut
    // back to 16777219. Taking at least 1 for that limit keeps the clamp's bounds in order when
    // most is below 1.
    return std::clamp<int64_t>(Kit::Checked::SaturatingCast<int64_t>(product), 1, std::max<int64_t>(most, 1));
}

// State shared by the fraction buttons, the ADD action and the reply. The handles are weak because
// the elements belong to the sheet, which the player may close before the reply arrives.
struct TopUpSheet {
    int64_t amount = 0;
    bool sent = false;
    Kit::Weak<PokerScreen::Label> label;
    std::vector<Kit::Weak<PokerScreen::El>> buttons;
    Kit::Weak<PokerScreen::El> sheet;
};

void PokerScreen::ShowTopUp() {
    if (!_state || !_state->me) return;
    // Worked out once when the sheet opens; the buttons keep this value even if the stack or the
    // balance changes meanwhile.
    const int64_t most = TopUpMost(*_state);
    if (most <= 0) {
        Toast(PokerText::T("Not enough coins for this table."));
        return;
    }
    auto sheet = std::make_shared<TopUpSheet>();
    // The sheet opens on the full amount, so ADD without choosing a fraction asks for the most.
    sheet->amount = most;

    auto body = std::make_unique<El>();
    body->Style().width = 480;
    body->Style().alignItems = Align::Center;
    body->Add(Text(PokerText::T("Add coins to your stack"), 22, Cream, false));
    auto amount = Text(Coins(most), 50, Gold, true);
    amount->SetName("pk-topup-amount");
    amount->Style().marginTop = 8;
    sheet->label = body->Add(std::move(amount));
    auto row = std::make_unique<El>();
    row->Style().flexDirection = FlexDirection::Row;
    row->Style().marginTop = 12;
    struct Part {
        float fraction;
        const char* name;
    };
    for (const Part part :
         {Part{0.25f, "pk-topup-25"}, Part{0.5f, "pk-topup-50"}, Part{1.0f, "pk-topup-max"}}) {
        // The caption comes from the fraction itself: 0.25 reads "25%", and the whole reads MAX.
        const std::string label = part.fraction < 1
                                      ? std::to_string(static_cast<int>(part.fraction * 100)) + "%"
                                      : PokerText::T("MAX");
        const float fraction = part.fraction;
        auto b = GameButton(
            label, "btn_dark",
            [sheet, fraction, most] {
                // After ADD the shown amount must stay the one that was sent.
                if (sheet->sent) return;
                sheet->amount = TopUpPart(fraction, most);
                if (sheet->label) sheet->label->SetText(Coins(sheet->amount));
            },
            120, 54, 20);
        b->SetName(part.name);
        sheet->buttons.push_back(row->Add(std::move(b)));
    }
    body->Add(std::move(row));

    Kit::Weak<PokerScreen> self(this);
    ShowSheet(
        PokerText::T("ADD COINS"), std::move(body), PokerText::T("ADD"),
        [self, sheet] {
            // One request per sheet: ADD and the fractions go dead on the first tap.
            if (!self || sheet->sent) return;
            // The flag goes up before the request leaves, so a second tap finds it set; disabling
            // the buttons makes that visible.
            sheet->sent = true;
            for (auto& b : sheet->buttons)
                if (b) b->SetEnabled(false);
            PokerApi::TopUp(sheet->amount,
                            [self, sheet](const BackendResult& result, std::optional<TopUpDto> record) {
                                // Pulled before the screen is checked, and on failure too, because
                                // the wallet matters beyond this screen.
                                WalletSync::Pull();
                                if (!self) return;
                                PokerScreen& s = *self;
                                // A sheet the player closed and replaced meanwhile stays.
                                if (sheet->sheet && s._sheet == sheet->sheet.Get()) s.CloseSheet();
                                // A plain success is silent; a toast appears only for a failure or
                                // when the coins wait for the hand to end.
                                if (!result.Ok())
                                    s.Toast(ReplyMessage(result));
                                else if (record && record->pending > 0)
                                    s.Toast(PokerText::T("Added. They join your stack after this hand."));
                            });
        },
        nullptr);
    // Can be filled only after ShowSheet has run. The reply compares it with the open sheet so
    // that it closes its own and no other.
    sheet->sheet = _sheet;
    // ShowSheet makes the ADD button, so it is looked up by name and joins the buttons disabled on
    // the first tap.
    if (_sheet)
        if (El* ok = Kit::UI::Query::First(*_sheet, [](Element& e) { return e.Name() == "pk-sheet-ok"; }))
            sheet->buttons.push_back(ok);
}

// ---- history and statistics ------------------------------------------------------------------

std::unique_ptr<PokerScreen::El> PokerScreen::MiniCard(const std::string& face) {
    auto card = Img("Cards/" + face, 38, 53);
    // Puts the card in the flow of its row, so that cards stand side by side.
    card->Style().position = Position::Relative;
    card->Style().marginRight = 4;
    // Keeps the card's full width when the row is tight.
    card->Style().flexShrink = 0;
    return card;
}

void PokerScreen::ShowHistory() {
    Kit::Weak<PokerScreen> self(this);
    PokerApi::History([self](const BackendResult& result, std::optional<HistoryDto> record) {
        // The reply may come after the screen is destroyed or unbound; in either case a sheet must
        // not open.
        if (!self || !self->_active) return;
        PokerScreen& s = *self;
        // A reply without a record is handled like a failure, as there is nothing to show.
        if (!result.Ok() || !record) {
            s.Toast(ReplyMessage(result));
            return;
        }
        s.ShowSheet(PokerText::T("HISTORY"), s.HistoryBody(*record), "", nullptr, nullptr);
    });
}

// Builds the list of hands in the order received, or a single line of text when there are none.
// The caller takes ownership of the body.
std::unique_ptr<PokerScreen::El> PokerScreen::HistoryBody(const HistoryDto& history) {
    auto body = std::make_unique<El>();
    body->SetName("pk-history");
    body->Style().width = 820;
    if (history.hands.empty()) {
        auto none = Text(PokerText::T("No hands yet."), 22, Cream, false);
        none->SetName("pk-history-empty");
        body->Add(std::move(none));
        return body;
    }
    constexpr float RowHeight = 69;  // 53 of cards, 8 above and below
    constexpr size_t Shown = 7;
    // Where the rows go: straight into the body, or into the scroll view once there are more than
    // seven.
    El* list = body.get();
    if (history.hands.size() > Shown) {
        // Long histories scroll inside a box of seven rows.
        auto scroll = std::make_unique<ScrollView>();
        // Seven rows and the six gaps between them: 69 * 7 + 8 * 6 = 531.
        scroll->Style().height = RowHeight * Shown + 8 * (Shown - 1);
        scroll->Style().width = 820;
        list = body->Add(std::move(scroll));
    }
    for (size_t i = 0; i < history.hands.size(); ++i) {
        const HistoryRowDto& hand = history.hands[i];
        auto row = std::make_unique<El>();
        row->SetName("pk-history-" + std::to_string(i));
        auto& r = row->Style();
        r.flexDirection = FlexDirection::Row;
        r.alignItems = Align::Center;
        r.marginBottom = 8;
        r.backgroundColor = ColorF{1, 1, 1, 0.05f};
        // Without this a long list would squeeze its rows into the box instead of scrolling.
        r.flexShrink = 0;
        Round(row.get(), 12);
        Pad(row.get(), 12, 8);
        auto column = std::make_unique<El>();
        // A fixed width makes the cards start at the same place in each row.
        column->Style().width = 200;
        column->Style().flexShrink = 0;
        auto title = Text(PokerText::F("Hand #{0}", {hand.id}), 19, Cream, true);
        title->Style().textAlign = TextAnchor::MiddleLeft;
        column->Add(std::move(title));
        auto blinds =
            Text(PokerText::T("BLINDS") + " " + Coins(hand.sb) + "/" + Coins(hand.bb), 16, Dim, false);
        blinds->Style().textAlign = TextAnchor::MiddleLeft;
        column->Add(std::move(blinds));
        row->Add(std::move(column));
        for (const std::string& face : hand.hole) row->Add(MiniCard(face));
        // Separates the player's own cards from the board.
        auto gap = std::make_unique<El>();
        gap->Style().width = 16;
        gap->Style().flexShrink = 0;
        row->Add(std::move(gap));
        for (const std::string& face : hand.board) row->Add(MiniCard(face));
        // Takes up the free width and so pushes the result to the right edge.
        auto space = std::make_unique<El>();
        space->Style().flexGrow = 1;
        row->Add(std::move(space));
        // Green for a gain, red for a loss, and the normal text colour for an even hand.
        const ColorF colour =
            hand.net > 0 ? ColorF{0.45f, 1, 0.55f, 1} : (hand.net < 0 ? ColorF{1, 0.5f, 0.45f, 1} : Cream);
        auto net = Text(Signed(hand.net), 24, colour, true);
        net->SetName("pk-history-net-" + std::to_string(i));
        row->Add(std::move(net));
        list->Add(std::move(row));
    }
    return body;
}

// NaN and infinity, such as a rate over zero hands could give, read as "0".
std::string PokerScreen::OneDecimal(double v) {
    if (!std::isfinite(v)) return "0";
    return Kit::Text::FormatNumber(v, "0.#");
}

// Pairs of caption and finished value. The captions stay untranslated here and go through
// PokerText::T in ShowStats, while the best hand is translated on the spot. The order matters:
// ShowStats names each value after its index.
std::vector<std::pair<std::string, std::string>> PokerScreen::StatRows(const StatsDto& s) {
    auto N0 = [](int64_t v) { return Kit::Text::N0(v); };
    return {
        {"Hands played", N0(s.hands)},
        {"Hands won", N0(s.won) + " (" + OneDecimal(s.winRate) + "%)"},
        {"Played the hand (VPIP)", OneDecimal(s.vpip) + "%"},
        {"Raised before the flop", OneDecimal(s.pfr) + "%"},
        {"Showdowns won", N0(s.showdownsWon) + " / " + N0(s.showdowns)},
        {"Biggest pot", Coins(s.biggestPot)},
        {"Won or lost", Signed(s.net)},
        {"Best hand", s.bestHand.empty() ? std::string("-") : PokerText::T(s.bestHand)},
    };
}

// Asks for the figures first and opens the sheet only when they arrive, under the same checks as
// ShowHistory.
void PokerScreen::ShowStats() {
    Kit::Weak<PokerScreen> self(this);
    PokerApi::Stats([self](const BackendResult& result, std::optional<StatsDto> record) {
        if (!self || !self->_active) return;
        PokerScreen& s = *self;
        if (!result.Ok() || !record) {
            s.Toast(ReplyMessage(result));
            return;
        }
        auto body = std::make_unique<El>();
        body->SetName("pk-stats");
        body->Style().width = 500;
        const auto rows = StatRows(*record);
        for (size_t i = 0; i < rows.size(); ++i) {
            auto row = std::make_unique<El>();
            auto& r = row->Style();
            r.flexDirection = FlexDirection::Row;
            // Pushes the caption to the left edge and the value to the right.
            r.justifyContent = Justify::SpaceBetween;
            r.alignItems = Align::Center;
            r.marginBottom = 8;
            r.paddingBottom = 6;
            r.borderBottomWidth = 1;
            r.borderBottomColor = ColorF{1, 1, 1, 0.08f};
            r.flexShrink = 0;
            row->Add(Text(PokerText::T(rows[i].first), 21, Dim, false));
            auto value = Text(rows[i].second, 22, Gold, true);
            value->SetName("pk-stat-" + std::to_string(i));
            row->Add(std::move(value));
            body->Add(std::move(row));
        }
        s.ShowSheet(PokerText::T("STATISTICS"), std::move(body), "", nullptr, nullptr);
    });
}

}  // namespace Games::Poker
