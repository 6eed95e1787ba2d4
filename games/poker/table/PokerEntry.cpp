// Entering the table: the connecting overlay and its hand-over with the game-loading overlay, the
// lobby, the buy-in sheet with its slider, joining, and table mode.
#include <algorithm>
#include <cmath>
#include <utility>

#include "games/poker/protocol/PokerApi.h"
#include "games/poker/protocol/PokerText.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/core/Time.h"
#include "kit/gfx/Graphics.h"
#include "kit/math/Checked.h"
#include "platform/services/Backend.h"
#include "platform/services/GameLoader.h"
#include "platform/services/WalletSync.h"

namespace Games::Poker {

using namespace Kit::UI;
using Korvessa::Services::GameLoader;

// The working state of one open buy-in sheet.
struct BuyInSheet {
    // A copy, so the sheet keeps its own limits even if the screen's current stake changes while
    // it is open.
    StakeDto stake;
    int64_t amount = 0;
    // The lesser of the table's maximum and the player's balance: the top end of the slider.
    int64_t most = 0;
    bool joining = false;
    // Weak, because the button and pointer callbacks share this state and the elements may go
    // first. It also avoids a cycle, as those elements own the callbacks.
    Kit::Weak<Label> label;
    Kit::Weak<Kit::UI::Element> track, fill, knob;
};

namespace {

// The minimum is applied last and wins if the limits cross: Clamped(50, 100, 80) is 100.
// std::clamp isn't defined for crossed limits.
int64_t Clamped(int64_t v, int64_t minBuyIn, int64_t most) { return std::max(minBuyIn, std::min(most, v)); }

}  // namespace

// Builds the overlay hidden parts and all, and keeps pointers to its text, retry button and root.
// ShowLoading and Begin use these without a check, so this must run before them.
void PokerScreen::BuildLoading() {
    auto loading = std::make_unique<El>();
    Fill(loading.get());
    loading->SetName("pk-loading");
    loading->Style().backgroundColor = ColorF{0, 0, 0, 0.65f};
    loading->Style().alignItems = Align::Center;
    loading->Style().justifyContent = Justify::Center;
    auto text = Text(PokerText::T("Connecting..."), 32, Gold, true);
    text->SetName("pk-loading-text");
    _loadingText = loading->Add(std::move(text));
    Kit::Weak<PokerScreen> self(this);
    auto retry = GameButton(
        PokerText::T("TRY AGAIN"), "btn_gold",
        [self] {
            if (!self) return;
            // Hidden before the new attempt starts, so a second tap can't send another lobby
            // request alongside it.
            Show(self->_retryBtn, false);
            self->Begin();
        },
        240, 76, 24);
    retry->SetName("pk-retry");
    retry->Style().marginTop = 22;
    Show(retry.get(), false);
    _retryBtn = loading->Add(std::move(retry));
    auto back = GameButton(
        PokerText::T("BACK"), "btn_dark",
        [self] {
            if (self) self->OnBack();
        },
        200, 66, 22);
    back->SetName("pk-overlay-back");
    back->Style().marginTop = 12;
    loading->Add(std::move(back));
    _loading = _ui->Add(std::move(loading));
}

// Only one overlay should be seen at a time. While the game-loading one is up, plain progress text
// goes there; a retry needs the button on this one, so it dismisses the other and comes to the
// front.
void PokerScreen::ShowLoading(const std::string& text, bool retry) {
    if (GameLoader::Active() && !retry) {
        GameLoader::Status(text, 0.75f);
        Show(_loading, false);
        return;
    }
    GameLoader::Ready();
    _loadingText->SetText(text);
    Show(_retryBtn, retry);
    Show(_loading, true);
    _loading->BringToFront();
}

void PokerScreen::HideLoading() {
    Show(_loading, false);
    ReleaseLoader();
}

// When there is a room that isn't warm yet, the release is only noted, and WarmRoom carries it out
// once nothing is left to prepare. Otherwise the overlay goes at once.
void PokerScreen::ReleaseLoader() {
    if (World() && !_roomWarm && GameLoader::Active()) {
        _releaseWhenWarm = true;
        return;
    }
    GameLoader::Ready();
}

void PokerScreen::WarmRoom() {
    // Does nothing once warm, without a room, or during the frame in which the room was bound.
    if (_roomWarm || !World() || Kit::Time::FrameCount() == _boundFrame) return;
    // Only under the overlay: uncovered, the room shows at once and readies as it draws.
    if (!GameLoader::Active()) {
        _roomWarm = true;
        return;
    }
    // About a third of a frame budget a step; one state may take longer on a software GL.
    const int cold = Kit::Gfx::Graphics::WarmUp(30);
    // Remembers the highest count seen, so the fraction below stays between 0 and 1 even if more
    // work turns up later.
    _coldAtFirst = std::max(_coldAtFirst, cold);
    // Avoids dividing by zero when nothing was cold. Progress runs from 0.75 to 0.95: with 10 of
    // 40 left it is 0.75 + 0.2 * 0.75 = 0.9.
    if (_coldAtFirst > 0)
        GameLoader::Status("",
                           0.75f + 0.2f * (1 - static_cast<float>(cold) / static_cast<float>(_coldAtFirst)));
    if (cold > 0) return;
    _roomWarm = true;
    // Reads and clears the request in one step, so a release asked for earlier is carried out just
    // once.
    if (std::exchange(_releaseWhenWarm, false)) GameLoader::Ready();
}

void PokerScreen::Begin() {
    if (!Korvessa::Services::Backend::Enabled()) {
        // Offline there is nothing to wait for: say so at once, with BACK as the only way on.
        GameLoader::Ready();
        // No table to see behind it: opaque, so the room under it is neither drawn nor redrawn.
        _loading->Style().backgroundColor = ColorF{0.02f, 0.03f, 0.04f, 1};
        _loadingText->SetText(PokerText::T("Poker needs the game server."));
        Show(_retryBtn, false);
        Show(_loading, true);
        _loading->BringToFront();
        return;
    }
    ShowLoading(PokerText::T("Connecting..."), false);
    Kit::Weak<PokerScreen> self(this);
    PokerApi::Lobby([self](const BackendResult& result, std::optional<LobbyDto> lobby) {
        // The answer may come after the screen has gone or been left, and then it must not touch
        // the overlay or open a sheet.
        if (!self || !self->_active) return;
        PokerScreen& s = *self;
        if (!result.Ok() || !lobby) {
            s.ShowLoading(result.Message.value_or(PokerText::T("Could not connect.")), true);
            return;
        }
        if (s._audio) s._audio->ApplySounds(&lobby->sounds);
        // A player who is still seated gets through even when poker is closed, so a hand in
        // progress can be reached.
        if (!lobby->enabled && lobby->seated.empty()) {
            s.ShowLoading(PokerText::T("Poker is closed for now."), true);
            return;
        }
        // Only the first stake is offered. An empty list leaves no stake, which BuyIn reports as
        // closed.
        s._stake = lobby->stakes.empty() ? std::nullopt : std::optional<StakeDto>(lobby->stakes.front());
        if (lobby->seated.empty()) {
            s.HideLoading();
            s.BuyIn(*lobby);
            return;
        }
        // A seated player skips the buy-in. Only this screen's own overlay is hidden; the
        // game-loading one stays, since the table's state has been reset and has yet to arrive.
        Show(s._loading, false);
        GameLoader::Status(PokerText::T("Connecting..."), 0.85f);
        s.EnterTable();
    });
}

// Drops the state, sequence number, last action and hero seat of any earlier sitting, so that
// nothing old is compared with the new table. It sends no request itself.
void PokerScreen::EnterTable() {
    CloseSheet();
    _state.reset();
    _seq = 0;
    _actedOn.reset();
    _atTable = true;
    _nextPollAt = 0;
    _heroSeat = -1;
}

// Suggests 100 big blinds, kept within the limits. With bb 50, minimum 2000 and maximum 10000, a
// balance of 20000 gives 5000 and one of 3000 gives 3000. A balance below the minimum would give
// less than the minimum, so BuyIn turns that case away first.
int64_t PokerScreen::OpeningBuyIn(const StakeDto& stake, int64_t balance) {
    const int64_t most = std::min(stake.maxBuyIn, balance);
    return std::min(most, std::max(stake.minBuyIn, Kit::Checked::SaturatingMultiply<int64_t>(100, stake.bb)));
}

int64_t PokerScreen::SliderValue(double t, const StakeDto& stake, int64_t most) {
    t = std::clamp(t, 0.0, 1.0);
    // The last half percent snaps to the very top, which needn't be a multiple of the blind and
    // would otherwise be lost to the rounding below.
    if (t >= 0.995) return most;
    // Without a positive blind there is no step to round to, and the division below would fail on
    // zero.
    if (stake.bb <= 0) return stake.minBuyIn;
    // In double: the span between two server amounts may not fit a 64-bit difference.
    const double r = std::nearbyint(t * (static_cast<double>(most) - static_cast<double>(stake.minBuyIn)));
    const double v = static_cast<double>(stake.minBuyIn) + r;
    // The two ends are put in order first, because std::clamp needs its lower bound not to exceed
    // the upper.
    const double lo = static_cast<double>(std::min(stake.minBuyIn, most));
    const double hi = static_cast<double>(std::max(stake.minBuyIn, most));
    const auto whole = Kit::Checked::SaturatingCast<int64_t>(std::clamp(v, lo, hi));
    // Rounds down to whole big blinds: minimum 1000, most 5030, bb 50 and t = 0.5 give 3015, then
    // 3000. This can fall below a minimum that isn't a multiple of the blind (1010 becomes 1000),
    // and the sheet's setter lifts it back.
    return (whole / stake.bb) * stake.bb;
}

void PokerScreen::BuyIn(const LobbyDto& lobby) {
    ClearTable();
    if (!_stake) {
        ShowLoading(PokerText::T("Poker is closed for now."), false);
        return;
    }
    const StakeDto stake = *_stake;
    BuildSeats(stake.seats);
    _walletLabel->SetText(Coins(lobby.balance));
    Kit::Weak<PokerScreen> self(this);
    auto leave = [self] {
        if (self) self->OnBack();
    };
    // Too few coins for the minimum: the sheet explains this and has no sit-down action, only the
    // way back.
    if (lobby.balance < stake.minBuyIn) {
        auto body = std::make_unique<El>();
        body->Style().width = 520;
        body->Style().alignItems = Align::Center;
        auto line =
            Text(PokerText::F("You need at least {0} coins to sit at this table.", {Coins(stake.minBuyIn)}),
                 22, Cream, false);
        line->Style().whiteSpace = WhiteSpace::Normal;
        line->SetName("pk-buyin-short");
        body->Add(std::move(line));
        ShowSheet(PokerText::T("BUY IN"), std::move(body), "", nullptr, leave);
        return;
    }
    // Shared by the slider, the buttons and the pending join, so it lives until the last of them
    // lets go.
    auto sheet = std::make_shared<BuyInSheet>();
    sheet->stake = stake;
    sheet->most = std::min(stake.maxBuyIn, lobby.balance);
    sheet->amount = OpeningBuyIn(stake, lobby.balance);

    auto body = std::make_unique<El>();
    body->Style().width = 560;
    body->Style().alignItems = Align::Center;
    auto blinds = Text(PokerText::T("BLINDS") + " " + Coins(stake.sb) + " / " + Coins(stake.bb) + "   ·   " +
                           PokerText::F("{0} seats", {stake.seats}),
                       22, Cream, true);
    blinds->SetName("pk-buyin-blinds");
    body->Add(std::move(blinds));
    auto amount = Text(Coins(sheet->amount), 56, Gold, true);
    amount->Style().marginTop = 10;
    amount->SetName("pk-buyin-amount");
    sheet->label = body->Add(std::move(amount));

    auto track = std::make_unique<El>();
    track->SetName("pk-buyin-track");
    track->Style().width = 480;
    track->Style().height = 30;
    track->Style().marginTop = 16;
    track->Style().marginBottom = 18;
    Slice(track.get(), "Ui/pill_grey", 60, 60, 60, 60, 0.25f);
    auto fill = std::make_unique<El>();
    Abs(fill.get())->Style().SetInset(0, 0, Length::Auto(), 0);
    Slice(fill.get(), "Ui/pill_gold", 60, 60, 60, 60, 0.25f);
    // Fill and knob ignore the pointer, so a press on either reaches the track, which does all the
    // dragging.
    fill->SetPickingMode(PickingMode::Ignore);
    sheet->fill = track->Add(std::move(fill));
    auto knob = std::make_unique<El>();
    Abs(knob.get());
    knob->Style().width = knob->Style().height = 56;
    // Centres the 56 high knob on the 30 high track: (56 - 30) / 2 = 13. The shift by half its
    // width below puts its middle, not its left edge, on the value.
    knob->Style().top = -13;
    knob->Style().translate = Translate{Length::Percent(-50), 0};
    SetImage(knob.get(), "Ui/chip_icon");
    knob->Style().backgroundScaleMode = ScaleMode::ScaleToFit;
    knob->SetPickingMode(PickingMode::Ignore);
    sheet->knob = track->Add(std::move(knob));
    El* trackEl = body->Add(std::move(track));
    sheet->track = trackEl;

    // The sheet's value: clamped to the limits, the minimum last; the slider follows.
    auto set = [sheet](int64_t v) {
        sheet->amount = Clamped(v, sheet->stake.minBuyIn, sheet->most);
        if (sheet->label) sheet->label->SetText(Coins(sheet->amount));
        const double span = static_cast<double>(sheet->most) - static_cast<double>(sheet->stake.minBuyIn);
        // Position along the track in percent: 2000 between 1000 and 5000 is 25. When the limits
        // are equal the span is zero, so the slider just shows full.
        const double p =
            sheet->stake.minBuyIn < sheet->most
                ? 100.0 * (static_cast<double>(sheet->amount) - static_cast<double>(sheet->stake.minBuyIn)) /
                      span
                : 100.0;
        if (sheet->fill) sheet->fill->Style().width = Length::Percent(static_cast<float>(p));
        if (sheet->knob) sheet->knob->Style().left = Length::Percent(static_cast<float>(p));
    };
    auto at = [sheet, set](float x) {
        if (!sheet->track) return;
        // Before the first layout the track has no width, and dividing by it would give no usable
        // position.
        const float w = sheet->track->Layout().width;
        if (w <= 0) return;
        set(SliderValue(x / w, sheet->stake, sheet->most));
    };
    trackEl->RegisterCallback<PointerDownEvent>([trackEl, at](PointerDownEvent& e) {
        // Capturing the pointer keeps the drag going when the finger leaves the track. Positions
        // past either end are clamped by SliderValue.
        trackEl->CapturePointer(e.pointerId);
        at(trackEl->WorldToLocal(e.position).x);
    });
    trackEl->RegisterCallback<PointerMoveEvent>([trackEl, at](PointerMoveEvent& e) {
        // Without the capture test, a mouse merely passing over the track would change the amount.
        if (trackEl->HasPointerCapture(e.pointerId)) at(trackEl->WorldToLocal(e.position).x);
    });
    trackEl->RegisterCallback<PointerUpEvent>([trackEl](PointerUpEvent& e) {
        if (trackEl->HasPointerCapture(e.pointerId)) trackEl->ReleasePointer(e.pointerId);
    });

    auto row = std::make_unique<El>();
    row->Style().flexDirection = FlexDirection::Row;
    auto minBtn = GameButton(
        PokerText::T("MIN"), "btn_dark", [sheet, set] { set(sheet->stake.minBuyIn); }, 130, 54, 20);
    minBtn->SetName("pk-buyin-min");
    row->Add(std::move(minBtn));
    auto maxBtn = GameButton(
        PokerText::T("MAX"), "btn_dark", [sheet, set] { set(sheet->most); }, 130, 54, 20);
    maxBtn->SetName("pk-buyin-max");
    row->Add(std::move(maxBtn));
    body->Add(std::move(row));
    auto coins = Text(PokerText::T("Your coins") + ": " + Coins(lobby.balance), 18, Dim, false);
    coins->Style().marginTop = 10;
    coins->SetName("pk-buyin-balance");
    body->Add(std::move(coins));
    set(sheet->amount);
    ShowSheet(
        PokerText::T("BUY IN"), std::move(body), PokerText::T("SIT DOWN"),
        [self, sheet] {
            if (self) self->JoinTable(sheet);
        },
        leave);
}

void PokerScreen::JoinTable(std::shared_ptr<BuyInSheet> sheet) {
    // One join at a time: a second tap while one is out would risk a second buy-in.
    if (sheet->joining) return;
    sheet->joining = true;
    ShowLoading(PokerText::T("Connecting..."), false);
    Kit::Weak<PokerScreen> self(this);
    PokerApi::Join(sheet->stake.id, sheet->amount,
                   [self, sheet](const BackendResult& result, std::optional<JoinDto>) {
                       // Cleared before the screen is checked and whatever the answer, so the
                       // sheet can be used again after a refusal.
                       sheet->joining = false;
                       if (!self || !self->_active) return;
                       PokerScreen& s = *self;
                       s.HideLoading();
                       // EnterTable closes the sheet, and the wallet is pulled because the buy-in
                       // has changed the balance.
                       if (result.Ok()) {
                           s.EnterTable();
                           Korvessa::Services::WalletSync::Pull();
                           return;
                       }
                       s.Toast(result.Message.value_or(PokerText::T("Could not connect.")));
                       // Any other refusal is a definite no: the sheet stays open under the
                       // message, and the player can change the amount and try again.
                       if (result.NetworkError || result.Status >= 500) {
                           // No answer: the server may have seated the player. The lobby says which, so the
                           // same coins are never bought in twice.
                           Korvessa::Services::WalletSync::Pull();
                           s.Begin();
                       }
                   });
}

}  // namespace Games::Poker
