// The machine's own header buttons (DRAWS with a server, SOUND, INFO), the information dialog
// with the rules and the player's bet record, the cabinet's record strip, and chips mode.

#include "games/fruitmachine/rules/FruitHistory.h"
#include "games/fruitmachine/screen/FruitChips.h"
#include "games/fruitmachine/screen/FruitMachineScreen.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/WalletSync.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DrawRecords.h"
#include "platform/ui/GameExchange.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"

namespace Games::FruitMachine {

using Korvessa::Core::Loc;
using Korvessa::Services::PlatformServices;

namespace {

// The text must already be translated. The button belongs to the caller until it is moved into the
// header.
std::unique_ptr<Kit::UI::Button> HeaderButton(const std::string& name, std::string text,
                                              std::function<void()> click) {
    auto button = std::make_unique<Kit::UI::Button>(std::move(text));
    button->SetName(name);
    button->AddClass("fm-hbtn");
    button->OnClicked(std::move(click));
    return button;
}

// Translates the text itself, so callers pass the untranslated words. A line with a number in it
// cannot go through here, because Loc::T needs the value together with the text.
void Line(Kit::UI::Element* body, const char* cls, const std::string& text) {
    auto label = std::make_unique<Kit::UI::Label>(Loc::T(text));
    label->AddClass(cls);
    body->Add(std::move(label));
}

// No value when nobody is signed in. FruitHistory::Load is then asked for the records of no
// account.
std::optional<std::string> CurrentAccount() {
    const auto* profile = PlatformServices::Auth().Current();
    return profile ? std::optional<std::string>(profile->Id()) : std::nullopt;
}

}  // namespace

// Needs audio_ to be set already, because UpdateHeaderButtons returns at once without it. The
// header owns the buttons; the members are plain pointers that OnUnbind clears.
void FruitMachineScreen::AddHeaderButtons() {
    if (!header_) return;
    Kit::UI::Element* badge = header_->PointsBadge();
    auto place = [&](std::unique_ptr<Kit::UI::Button> button) {
        // Taken before the move, which leaves the unique_ptr empty. The pointer stays good as long
        // as the header keeps the button.
        Kit::UI::Button* raw = button.get();
        // Each button goes directly before the same badge, so they end up in the order they are
        // placed: DRAWS, SOUND, INFO, badge. Without a badge in the tree they go at the end in
        // that same order.
        if (badge && badge->Parent())
            header_->InsertBefore(badge, std::move(button));
        else
            header_->Add(std::move(button));
        return raw;
    };
    // Without a server drawsButton_ stays as it was, which is why UpdateHeaderButtons tests it on
    // its own.
    if (Korvessa::Services::Backend::Enabled()) {
        drawsButton_ = place(HeaderButton("fm-draws", Loc::T("DRAWS"), [this] {
            Sound(FruitSound::Button);
            Korvessa::UI::DrawRecords::Show(Host(), GameId);
        }));
    }
    soundButton_ = place(HeaderButton("fm-sound", Loc::T("SOUND"), [this] {
        // The click is played after the switch, so it is requested under the new mute state.
        if (audio_) audio_->SetMuted(!FruitMachineAudio::Muted());
        UpdateHeaderButtons();
        Sound(FruitSound::Button);
    }));
    infoButton_ = place(HeaderButton("fm-info", Loc::T("INFO"), [this] { ShowInfo(); }));
    UpdateHeaderButtons();
}

// Runs after the buttons are made, after each mute switch and after a language change, so it sets
// the texts again from their keys instead of changing what is shown.
void FruitMachineScreen::UpdateHeaderButtons() {
    if (!soundButton_ || !audio_) return;
    const bool muted = FruitMachineAudio::Muted();
    soundButton_->SetText(Loc::T(muted ? "SOUND OFF" : "SOUND"));
    soundButton_->EnableClass("fm-hbtn--off", muted);
    if (infoButton_) infoButton_->SetText(Loc::T("INFO"));
    if (drawsButton_) drawsButton_->SetText(Loc::T("DRAWS"));
}

// The dialog is filled anew at each press, so the round limit, the rules and the bet record are
// those of that moment.
void FruitMachineScreen::ShowInfo() {
    Sound(FruitSound::Button);
    Kit::UI::Element* body = Korvessa::UI::Dialogs::Open(Host(), Loc::T("FRUIT MACHINE"), Loc::T("CLOSE"));
    if (!body) return;
    Line(body, "dlg__label", "HOW IT PLAYS");
    for (const char* text :
         {"Set the amount with the arrows, or tap the BET box and type any amount. Each press of a fruit "
          "button adds "
          "that amount to it. Press CONFIRM to place your bets.",
          "The coins you press leave CREDIT and show on the bet displays. CONFIRM sends them to the round; "
          "you can add "
          "more and confirm again until the timer ends. Coins you did not confirm go back to CREDIT when the "
          "timer "
          "ends.",
          "If you bet on the fruit the light stops on, you win your bet times the number on its button (a "
          "small tile "
          "pays x3, the small BAR x50).",
          "BIG, SMALL and TIE: every round the machine also draws a number from 1 to 13. 1-6 is SMALL and "
          "8-13 BIG: a "
          "correct bet pays its stake times the round's 1-7x multiplier. 7 is a TIE: a tie bet pays x12, and "
          "BIG and "
          "SMALL both lose.",
          "CANCEL returns the coins you have not confirmed. Press it again (with nothing on the panel) to "
          "take back "
          "your confirmed bets too, while betting is open.",
          "A win shows on BONUS-WIN; 3 seconds after the draw it moves across into CREDIT."})
        Line(body, "dlg__text", text);
    // A RoundLimit of 0 means no limit, and the line is then left out. It is built by hand because
    // its text takes a value.
    if (session_ && session_->RoundLimit > 0) {
        auto limit = std::make_unique<Kit::UI::Label>(
            Loc::T("The most you can bet on one round is {0} points.", Kit::Text::N0(session_->RoundLimit)));
        limit->AddClass("dlg__text");
        body->Add(std::move(limit));
    }
    Line(body, "dlg__label", "LUCKY");
    for (const char* text :
         {"When the light stops on LUCKY, the middle display can show a bonus number:",
          "5000 GRAND JACKPOT: every bet on the board wins (side bets excluded).",
          "6666 BIG TRIPLE: big watermelon, big 77 and big star win together.",
          "3333 SMALL TRIPLE: big orange, big bell and big lemon win together.",
          "2222 SMALL FOUR BLESSING: all four big apples win together.",
          "9999 TRAIN BONUS: a train of 3 to 8 lights runs round the board, slows down and stops; "
          "every tile the train covers wins."})
        Line(body, "dlg__text", text);
    Line(body, "dlg__note",
         "The chances of each result are set by the operator of this machine, not copied from any real "
         "cabinet. Every "
         "round is decided before the lights move.");
    Line(body, "dlg__note",
         "Points are for play only. They have no cash value and cannot be bought or sold.");
    Line(body, "dlg__label", "BET RECORD");
    const auto records = FruitHistory::Load(PlatformServices::Store(), CurrentAccount());
    if (records.empty()) {
        Line(body, "dlg__note", "Your rounds will appear here.");
        return;
    }
    // The rows need a ruleset even when there is no session, so the reference rules stand in for
    // it.
    const FruitRuleset& rules = session_ ? session_->Rules() : FruitRuleset::ReferenceDemo();
    // Shows at most the first 20 records, in the order Load gives them: 35 stored rounds make 20
    // rows, 4 make 4.
    for (size_t i = 0; i < records.size() && i < 20; ++i)
        body->Add(FruitCabinetView::RecordRow(rules, records[i]));
}

// Does nothing unless the Wide layout is up. Relayout calls it after each rebuild, so a switch to
// Wide fills the new strip without waiting for a round to settle.
void FruitMachineScreen::RenderRecords() {
    if (!view_ || view_->Current() != FruitCabinetView::Layout::Wide) return;
    view_->SetRecords(FruitHistory::Load(PlatformServices::Store(), CurrentAccount()));
}

}  // namespace Games::FruitMachine

namespace Games::FruitMachine {

// Sets the wallet's chips mode before any request goes out. chips_ is true for either way of
// playing with chips, and LeaveChips relies on it to know that there is something to undo.
void FruitMachineScreen::EnterChips() {
    chips_ = Korvessa::Services::RemoteConfig::ChipsEnabled() || Korvessa::UI::GameExchange::Applies(GameId);
    Korvessa::Services::WalletSync::SetChipsMode(chips_);
    // With the exchange in use, GameExchange takes over here, and the return keeps the automatic
    // change of every coin from running as well.
    if (Korvessa::UI::GameExchange::Applies(GameId)) {
        Korvessa::UI::GameExchange::Enter(Host(), GameId, header_, "fm-hbtn");
        return;
    }
    // The change in waits for the wallet pull to answer, whether or not it succeeded. By then the
    // player may have left: the weak handle covers a destroyed screen, and chips_ covers one that
    // has already run LeaveChips, where a change in would otherwise start after the change back.
    Korvessa::Services::WalletSync::Pull([weak = Kit::Weak<FruitMachineScreen>(this)](bool) {
        FruitMachineScreen* self = weak.Get();
        if (self && self->chips_ && self->session_) FruitChips::ChangeAllIn();
    });
}

// Safe to call twice, since the second call finds chips_ false. chips_ is cleared before the
// change back so that a wallet pull still under way cannot start a change in afterwards.
void FruitMachineScreen::LeaveChips() {
    if (!chips_) return;
    chips_ = false;
    Korvessa::Services::WalletSync::SetChipsMode(false);
    FruitChips::ChangeBack();
}

}  // namespace Games::FruitMachine
