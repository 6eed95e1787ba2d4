// The modal sheet frame, the toast line, standing up, leaving the game and clearing the table.
#include <algorithm>

#include "games/poker/protocol/PokerApi.h"
#include "games/poker/protocol/PokerText.h"
#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerScreen.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/WalletSync.h"

namespace Games::Poker {

using namespace Kit::UI;

// Puts a dimmed layer over the screen with one centred box: title, body, then a row of buttons.
// The sheet takes ownership of the body. An empty ok gives a notice with a single CLOSE button;
// otherwise the row holds okText and CANCEL. The confirm button is handed ok as it is, and nothing
// here closes the sheet on that path.
void PokerScreen::ShowSheet(const std::string& title, std::unique_ptr<El> body, const std::string& okText,
                            std::function<void()> ok, std::function<void()> cancel) {
    // One sheet at a time: _sheet is the only handle kept, so a second sheet without this would
    // leave the first one in the tree with nothing pointing at it.
    CloseSheet();
    auto sheet = std::make_unique<El>();
    Fill(sheet.get());
    sheet->SetName("pk-sheet");
    sheet->Style().backgroundColor = ColorF{0, 0, 0, 0.62f};
    sheet->Style().alignItems = Align::Center;
    sheet->Style().justifyContent = Justify::Center;

    auto box = std::make_unique<El>();
    Slice(box.get(), "Ui/tile", 24, 24, 24, 24, 1);
    box->Style().paddingLeft = box->Style().paddingRight = 30;
    box->Style().paddingTop = box->Style().paddingBottom = 24;
    box->Style().alignItems = Align::Center;
    box->Style().maxHeight = Length::Percent(92);
    box->SetName("pk-sheet-box");
    auto heading = Text(title, 32, Gold, true);
    heading->SetName("pk-sheet-title");
    box->Add(std::move(heading));
    // The body sits in a plain column: the kit's scroll view has no size of its own from its
    // content, so it would fold the body away; the screen's sheets are short.
    auto holder = std::make_unique<El>();
    holder->SetName("pk-sheet-body");
    holder->Style().marginTop = holder->Style().marginBottom = 12;
    holder->Style().flexShrink = 0;
    holder->Style().alignItems = Align::Center;
    holder->Add(std::move(body));
    box->Add(std::move(holder));
    auto row = std::make_unique<El>();
    row->Style().flexDirection = FlexDirection::Row;
    row->Style().justifyContent = Justify::Center;
    row->Style().flexShrink = 0;
    // Read before ok is moved into its button, because a moved-from function can no longer be
    // tested; the dismiss label below needs the answer too.
    const bool confirms = static_cast<bool>(ok);
    if (confirms) {
        auto confirm = GameButton(okText, "btn_gold", std::move(ok), 220, 68, 24);
        confirm->SetName("pk-sheet-ok");
        row->Add(std::move(confirm));
    }
    Kit::Weak<PokerScreen> self(this);
    auto dismiss = GameButton(
        PokerText::T(confirms ? "CANCEL" : "CLOSE"), "btn_dark",
        [self, cancel = std::move(cancel)] {
            if (!self) return;
            self->CloseSheet();
            if (cancel) cancel();
        },
        200, 68, 22);
    dismiss->SetName("pk-sheet-dismiss");
    row->Add(std::move(dismiss));
    box->Add(std::move(row));
    El* boxEl = sheet->Add(std::move(box));
    _sheet = _ui->Add(std::move(sheet));
    // Transparent before the first animation step, or the box could flash at full strength for a
    // frame.
    boxEl->Style().opacity = 0;
    Kit::Weak<El> b(boxEl);
    Animate(0, 0.3f, [b](float k) {
        if (!b) return;
        b->Style().opacity = k;
        // The clamp holds the scale between 0.85 and 1, whatever Back returns on its way.
        const float s = 0.85f + 0.15f * std::clamp(Back(k), 0.0f, 1.0f);
        b->Style().scale = ScaleXY{s, s};
    });
}

// Can be called with no sheet open. Removing the sheet hands back its ownership, and dropping that
// result destroys the whole subtree, so _sheet must be cleared with it.
void PokerScreen::CloseSheet() {
    if (!_sheet) return;
    if (_sheet->Parent()) _sheet->RemoveFromHierarchy();
    _sheet = nullptr;
}

// One label is built on first use and then reused, so a new text replaces the one on show instead
// of stacking up.
void PokerScreen::Toast(const std::string& text) {
    if (text.empty() || !_ui) return;
    if (!_toast) {
        auto toast = Text("", 24, ColorF{1, 1, 1, 1}, true);
        toast->SetName("pk-toast");
        auto& s = Abs(toast.get())->Style();
        s.top = 86;
        s.left = Length::Percent(50);
        s.translate = Translate{Length::Percent(-50), 0};
        Slice(toast.get(), "Ui/pill", 60, 60, 60, 60, 0.4f);
        s.paddingLeft = s.paddingRight = 24;
        s.paddingTop = s.paddingBottom = 10;
        _toast = _ui->Add(std::move(toast));
    }
    _toast->SetText(text);
    Show(_toast, true);
    _toast->BringToFront();
    Kit::Weak<Label> t(_toast);
    _toast
        ->Schedule([t, text] {
            // Only the timer of the current text may hide it. With A shown at 0 ms and B at 1000
            // ms, A's timer at 2800 ms finds B and leaves it alone; B goes at 3800 ms.
            if (t && t->Text() == text) Show(t.Get(), false);
        })
        .StartingIn(2800);
}

void PokerScreen::StandUp(bool home) {
    Kit::Weak<PokerScreen> self(this);
    PokerApi::Leave([self, home](const BackendResult& result) {
        // Done before the guard, so the wallet is refreshed even when the screen has gone by the
        // time the answer arrives.
        Korvessa::Services::WalletSync::Pull();
        if (!self || !self->_active) return;
        PokerScreen& s = *self;
        if (home) Korvessa::Services::SceneFlow::GoToHome();
        // The seat is kept until the hand ends, so the table stays up here. A later poll that
        // reports the player as not seated does the clearing.
        if (PokerApi::LeavesAfterHand(result)) {
            s.Toast(PokerText::T("You will leave after this hand."));
            return;
        }
        if (home) return;
        // Set before clearing: Poll's callback drops its answer while this is false, so a late
        // state cannot fill the cleared table again.
        s._atTable = false;
        s.ClearTable();
        s.Begin();
    });
}

// Works once: _leaving blocks repeated presses while the leave request is under way. A seated
// player goes home from StandUp's callback, anyone else at once.
void PokerScreen::OnBack() {
    if (_leaving) return;
    _leaving = true;
    if (_atTable && _state && _state->me) {
        StandUp(true);
        return;
    }
    Korvessa::Services::SceneFlow::GoToHome();
}

void PokerScreen::ClearTable() {
    // An animation's owner may already be gone with its parent, so owners are never read here:
    // clearing the effects layer removes whatever the animations made in it.
    _anims.clear();
    if (_fxLayer) {
        // The banner and the countdown live in the effects layer but are kept for the screen's
        // lifetime. They are taken out before Clear and put back after it, or _banner and
        // _countdown would dangle.
        std::unique_ptr<El> banner = _banner && _banner->Parent() ? _banner->RemoveFromHierarchy() : nullptr;
        std::unique_ptr<El> countdown =
            _countdown && _countdown->Parent() ? _countdown->RemoveFromHierarchy() : nullptr;
        _fxLayer->Clear();
        if (banner) _fxLayer->Add(std::move(banner));
        if (countdown) _fxLayer->Add(std::move(countdown));
    }
    for (El* card : _board) Show(card, false);
    for (SeatView& v : _views)
        for (El* e : {v.Pod, v.Plate, v.Flat, v.Shown, v.Bet}) Show(e, false);
    for (El* e : {_raisePanel, _hint, _potBox, _dealerButton, static_cast<El*>(_countdown)}) Show(e, false);
    for (Button* b : {_foldBtn, _checkFoldBtn, _checkBtn, _callBtn, _raiseBtn}) {
        Key(b, false, false);
        Show(b, true);
    }
    _raiseOpen = false;
    Show(_imBack, false);
    if (PokerWorld* world = World()) {
        for (int slot = 0; slot < static_cast<int>(world->Seats().size()); ++slot) {
            // The same values SyncSeat uses for an empty seat: nobody there, no cards, no chips.
            world->SetPerson(slot, -1);
            world->SetCards(slot, 0);
            world->SetChips(slot, 0, 0);
        }
        world->SetPot(0);
    }
    _character.clear();
    if (_walletLabel) _walletLabel->SetText("");
    _state.reset();
    // Zero makes the next Poll ask for a full first state, and with _state empty Apply replays
    // none of the events that come with it.
    _seq = 0;
    _actedOn.reset();
    _boardShown = 0;
    _pre.reset();
    if (_bannerText) _bannerText->SetText("");
    Show(_banner, false);
}

}  // namespace Games::Poker
