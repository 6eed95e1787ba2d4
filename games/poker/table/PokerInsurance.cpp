// All-in insurance: the offer panel of the player who is ahead (premium slider, odds, payout,
// deadline bar, BUY or NO THANKS), the note the others see while that player decides, and the
// floating texts of the purchase and the outcome.
#include <algorithm>
#include <cmath>

#include "games/poker/protocol/PokerApi.h"
#include "games/poker/protocol/PokerText.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/math/Checked.h"
#include "kit/text/NumberFormat.h"

namespace Games::Poker {

using namespace Kit::UI;

namespace {

// State shared by the callbacks of one offer panel, which hold it through a shared_ptr. The offer
// is a copy, so later table states do not change it. The handles are weak because the element tree
// owns the elements, and users test them first. Once sent is true it stays true, which limits a
// panel to one answer.
struct InsureSheet {
    InsuranceDto offer;
    int64_t premium = 1;
    bool sent = false;
    Kit::Weak<Label> premiumLabel, payoutLabel;
    Kit::Weak<Kit::UI::Element> track, fill, knob, deadline, panel;
};

}  // namespace

// Returns the premium plus the winnings rounded down: 150 at odds of 2.5 gives 375 + 150 = 525.
// Invalid odds give 0, and a sum too large for int64 saturates instead of wrapping.
int64_t PokerScreen::InsurancePayout(int64_t premium, float odds) {
    if (!ValidOdds(odds)) return 0;
    // The premium comes back exactly: a double holds only 53 bits of a large premium.
    const double winnings = std::floor(static_cast<double>(premium) * static_cast<double>(odds));
    return Kit::Checked::SaturatingAdd(premium, Kit::Checked::SaturatingCast<int64_t>(winnings));
}

// Brings the panel and the note in line with a table state. An offer counts only with a positive
// limit and deadline, a present hand and valid odds; otherwise offer is null and both are put
// away.
void PokerScreen::SyncInsurance(const StateDto& s) {
    const InsuranceDto* offer = s.insurance && s.insurance->max > 0 && s.insurance->until > 0 &&
                                        Present(s.hand) && ValidOdds(s.insurance->odds)
                                    ? &*s.insurance
                                    : nullptr;
    const bool mine = offer && s.me && offer->seat == s.me->seat;
    // When the offer is gone or belongs to another seat, an open panel is closed and its key
    // cleared, so the next offer to this player builds a new one.
    if (!mine && _insure) {
        if (_insure->Parent()) _insure->RemoveFromHierarchy();
        _insure = nullptr;
        _insureKey = 0;
    }
    // The note is made on the first call and afterwards only shown, hidden or given a new text.
    if (!_insureNote) {
        auto note = Text("", 22, Gold, true);
        note->SetName("pk-insure-note");
        Abs(note.get())->Style().SetInset(0, 120, 0, Length::Auto());
        _insureNote = _ui->Add(std::move(note));
    }
    // The seat number comes from the state and indexes s.seats, so it is checked against both ends
    // first.
    if (offer && !mine && offer->seat >= 0 && offer->seat < static_cast<int>(s.seats.size())) {
        _insureNote->SetText(PokerText::F("{0} is deciding on insurance...", {s.seats[offer->seat].name}));
        Show(_insureNote, true);
        return;
    }
    Show(_insureNote, false);
    // The deadline identifies the offer. Repeated states with the same deadline must not rebuild
    // the panel, which would throw away the chosen premium. The key also outlives an answer or a
    // timeout, so the same offer does not open again.
    if (mine && _insureKey != offer->until) {
        _insureKey = offer->until;
        BuildInsurance(*offer);
    }
}

// Builds the panel from the inside out. The children are made first and leave weak handles in the
// sheet, then the starting premium fills the labels, and only then does the panel join the HUD,
// where the animations and FitInsurance work on it through _insure.
void PokerScreen::BuildInsurance(const InsuranceDto& o) {
    if (_insure && _insure->Parent()) _insure->RemoveFromHierarchy();
    auto sheet = std::make_shared<InsureSheet>();
    sheet->offer = o;
    auto panel = std::make_unique<El>();
    panel->SetName("pk-insure");
    panel->AddClass("layer");  // a pop-up over the table: it hides the plates under it
    auto& p = Abs(panel.get())->Style();
    // The same right and top are the constants Right and Top in FitInsurance; change them
    // together.
    p.right = 30, p.top = 176, p.width = 480;
    p.paddingTop = 54, p.paddingBottom = 26, p.paddingLeft = p.paddingRight = 30;
    p.alignItems = Align::Center;
    Slice(panel.get(), "Ui/win_plaque", 130, 130, 130, 130, 0.5f);
    // Shrunk from its top right corner when the screen is too short for it (FitInsurance).
    p.transformOrigin = TransformOrigin{Length::Percent(100), Length::Px(0)};
    // A new panel starts unshrunk, and FitInsurance compares against this value to see whether
    // anything changed.
    _insureFit = 1;

    auto ribbon = std::make_unique<El>();
    auto& r = Abs(ribbon.get())->Style();
    // The overhang of 40 above and 26 on either side is counted in FitInsurance, so these numbers
    // must match there.
    r.left = -26, r.right = -26, r.top = -40, r.height = 88;
    r.alignItems = Align::Center, r.justifyContent = Justify::Center, r.paddingBottom = 8;
    Slice(ribbon.get(), "Ui/win_ribbon", 160, 0, 160, 0, 0.5f);
    ribbon->SetPickingMode(PickingMode::Ignore);
    auto title = Text(PokerText::T("INSURANCE"), 34, ColorF{1, 0.92f, 0.62f, 1}, true);
    title->Style().letterSpacing = 2;
    ribbon->Add(std::move(title));
    panel->Add(std::move(ribbon));

    auto ahead = Text(PokerText::F("You are ahead! {0} cards can beat you.", {o.outs}), 22, Cream, false);
    ahead->Style().whiteSpace = WhiteSpace::Normal;
    ahead->Style().maxWidth = 420;
    panel->Add(std::move(ahead));
    if (!o.cards.empty()) {
        auto row = std::make_unique<El>();
        row->Style().flexDirection = FlexDirection::Row;
        row->Style().flexWrap = Wrap::Wrap;
        row->Style().justifyContent = Justify::Center;
        row->Style().marginTop = 10;
        row->SetName("pk-insure-cards");
        // At most ten cards are drawn and the rest become a count: 13 cards give ten pictures and
        // "+3".
        for (size_t i = 0; i < o.cards.size() && i < 10; ++i) {
            auto card = CardPicture(34, 48, o.cards[i]);
            auto& c = card->Style();
            c.position = Position::Relative;
            c.marginLeft = c.marginRight = 3, c.marginBottom = 4;
            c.flexShrink = 0;
            row->Add(std::move(card));
        }
        if (o.cards.size() > 10) {
            auto more = Text("+" + std::to_string(o.cards.size() - 10), 20, Gold, true);
            more->SetName("pk-insure-more");
            row->Add(std::move(more));
        }
        panel->Add(std::move(row));
    }
    auto pays =
        Text(PokerText::F("Pays {0} to 1", {Kit::Text::FormatNumber(static_cast<double>(o.odds), "0.##")}),
             30, Gold, true);
    pays->Style().marginTop = 8;
    pays->SetName("pk-insure-odds");
    panel->Add(std::move(pays));
    auto premium = Text("", 40, ColorF{1, 1, 1, 1}, true);
    premium->Style().marginTop = 4;
    premium->SetName("pk-insure-premium");
    sheet->premiumLabel = panel->Add(std::move(premium));

    auto track = std::make_unique<El>();
    track->SetName("pk-insure-track");
    track->Style().width = 360, track->Style().height = 26;
    track->Style().marginTop = 10, track->Style().marginBottom = 14;
    Slice(track.get(), "Ui/pill_grey", 60, 60, 60, 60, 0.25f);
    auto fill = std::make_unique<El>();
    // The right edge stays free so that the width in percent, set by the slider, decides how far
    // the fill reaches.
    Abs(fill.get())->Style().SetInset(0, 0, Length::Auto(), 0);
    Slice(fill.get(), "Ui/pill_gold", 60, 60, 60, 60, 0.25f);
    // Fill and knob ignore picking so that a press on them reaches the track, which holds the
    // pointer callbacks.
    fill->SetPickingMode(PickingMode::Ignore);
    sheet->fill = track->Add(std::move(fill));
    auto knob = std::make_unique<El>();
    // A knob 48 high on a track 26 high needs a top of (26 - 48) / 2 = -11 to sit centred. The
    // translate below does the same sideways, putting its middle on the left percentage.
    Abs(knob.get())->Style().width = 48, knob->Style().height = 48, knob->Style().top = -11;
    knob->Style().translate = Translate{Length::Percent(-50), 0};
    SetImage(knob.get(), "Ui/chip_icon");
    knob->Style().backgroundScaleMode = ScaleMode::ScaleToFit;
    knob->SetPickingMode(PickingMode::Ignore);
    sheet->knob = track->Add(std::move(knob));
    // The raw pointer is captured by callbacks registered on the track itself, so they do not
    // outlast it.
    El* trackEl = panel->Add(std::move(track));
    sheet->track = trackEl;

    auto payout = Text("", 18, Cream, false);
    payout->SetName("pk-insure-payout");
    sheet->payoutLabel = panel->Add(std::move(payout));

    // The one place that changes the premium: it holds the value between 1 and the offer's
    // maximum, then refreshes both labels, the fill and the knob together.
    auto set = [sheet](int64_t v) {
        const InsuranceDto& offer = sheet->offer;
        sheet->premium = std::max<int64_t>(1, std::min(offer.max, v));
        if (sheet->premiumLabel)
            sheet->premiumLabel->SetText(PokerText::T("Premium") + " " + Coins(sheet->premium));
        if (sheet->payoutLabel)
            sheet->payoutLabel->SetText(PokerText::F("If one comes you get {0}",
                                                     {Coins(InsurancePayout(sheet->premium, offer.odds))}));
        // The scale runs from 1 to max, not from 0: with max = 1001 a premium of 251 stands at 250
        // / 1000 = 25%. A maximum of 1 leaves no range to divide by, so the slider shows full.
        const double p = offer.max < 2 ? 100.0
                                       : 100.0 * static_cast<double>(sheet->premium - 1) /
                                             static_cast<double>(offer.max - 1);
        if (sheet->fill) sheet->fill->Style().width = Length::Percent(static_cast<float>(p));
        if (sheet->knob) sheet->knob->Style().left = Length::Percent(static_cast<float>(p));
    };
    auto at = [sheet, set](float x) {
        if (!sheet->track) return;
        const float w = sheet->track->Layout().width;
        // Before the first layout the track has no width, and the division below needs one.
        if (w <= 0) return;
        // Turns a position into a premium, the reverse of the percentage in set. On a track 360
        // wide with max = 1001, x = 90 gives t = 0.25, then 250 + 1 = 251. Positions beyond the
        // ends are clamped to 1 and max.
        const double t = std::clamp(static_cast<double>(x / w), 0.0, 1.0);
        set(static_cast<int64_t>(std::nearbyint(t * static_cast<double>(sheet->offer.max - 1))) + 1);
    };
    // Capturing the pointer lets a drag go on outside the narrow track; moves without the capture
    // are ignored.
    trackEl->RegisterCallback<PointerDownEvent>([trackEl, at](PointerDownEvent& e) {
        trackEl->CapturePointer(e.pointerId);
        at(trackEl->WorldToLocal(e.position).x);
    });
    trackEl->RegisterCallback<PointerMoveEvent>([trackEl, at](PointerMoveEvent& e) {
        if (trackEl->HasPointerCapture(e.pointerId)) at(trackEl->WorldToLocal(e.position).x);
    });
    trackEl->RegisterCallback<PointerUpEvent>([trackEl](PointerUpEvent& e) {
        if (trackEl->HasPointerCapture(e.pointerId)) trackEl->ReleasePointer(e.pointerId);
    });

    auto shares = std::make_unique<El>();
    shares->Style().flexDirection = FlexDirection::Row;
    shares->Style().marginTop = 8;
    // Integer division gives 0 for a maximum of 1, which set raises to 1.
    auto half = GameButton(
        PokerText::T("HALF"), "btn_dark", [sheet, set] { set(sheet->offer.max / 2); }, 120, 48, 18);
    half->SetName("pk-insure-half");
    shares->Add(std::move(half));
    auto full = GameButton(
        PokerText::T("FULL"), "btn_dark", [sheet, set] { set(sheet->offer.max); }, 120, 48, 18);
    full->SetName("pk-insure-full");
    shares->Add(std::move(full));
    panel->Add(std::move(shares));
    auto wallet = Text(PokerText::T("Paid from your wallet"), 15, Dim, false);
    wallet->Style().marginTop = 6;
    panel->Add(std::move(wallet));
    auto bar = std::make_unique<El>();
    bar->Style().width = 360, bar->Style().height = 6, bar->Style().marginTop = 12;
    bar->Style().backgroundColor = ColorF{1, 1, 1, 0.12f};
    auto barFill = std::make_unique<El>();
    barFill->Style().height = Length::Percent(100);
    barFill->Style().backgroundColor = Gold;
    sheet->deadline = bar->Add(std::move(barFill));
    panel->Add(std::move(bar));

    Kit::Weak<PokerScreen> self(this);
    // Sends the chosen premium, or 0 to decline, and closes the panel without waiting for the
    // reply. A failed request shows its message as a toast. The sent flag is raised before the
    // request so that a second tap does nothing.
    auto answer = [self, sheet](bool buy) {
        if (!self || sheet->sent) return;
        sheet->sent = true;
        PokerApi::Insure(buy ? sheet->premium : 0, [self](const BackendResult& result) {
            if (self && !result.Ok() && result.Message) self->Toast(*result.Message);
        });
        // Only the panel this answer belongs to is removed; a newer one may have taken its place
        // in _insure.
        if (self->_insure && self->_insure == sheet->panel.Get()) {
            self->_insure->RemoveFromHierarchy();
            self->_insure = nullptr;
        }
    };
    auto answers = std::make_unique<El>();
    answers->Style().flexDirection = FlexDirection::Row;
    answers->Style().marginTop = 14;
    auto buy = GameButton(
        PokerText::T("BUY"), "btn_gold", [answer] { answer(true); }, 180, 62, 24);
    buy->SetName("pk-insure-buy");
    answers->Add(std::move(buy));
    auto decline = GameButton(
        PokerText::T("NO THANKS"), "btn_dark", [answer] { answer(false); }, 180, 62, 20);
    decline->SetName("pk-insure-decline");
    answers->Add(std::move(decline));
    panel->Add(std::move(answers));

    // The slider starts at half the maximum, and at no less than 1.
    sheet->premium = std::max<int64_t>(1, o.max / 2);
    set(sheet->premium);
    _insure = _ui->Add(std::move(panel));
    // Known only after the panel joins the HUD; the answer and the timeout compare it with
    // _insure.
    sheet->panel = _insure;
    // Deadline and server clock are in milliseconds, total in seconds. The floor of one second
    // keeps the division below sound when the deadline is near or past.
    const float total = std::max(1.0f, static_cast<float>(o.until - ServerNow()) / 1000.0f);
    const int64_t until = o.until;
    Animate(
        0, total,
        [self, sheet, until, total](float) {
            if (!self || !sheet->deadline) return;
            // The bar follows the server clock, not the animation's progress: 9 seconds left of 12
            // gives 75%.
            const float left = static_cast<float>(until - self->ServerNow()) / 1000.0f / total;
            sheet->deadline->Style().width = Length::Percent(100 * std::clamp(left, 0.0f, 1.0f));
        },
        [self, sheet] {
            // When time runs out the panel closes without sending an answer.
            if (!self || !self->_insure || self->_insure != sheet->panel.Get()) return;
            self->_insure->RemoveFromHierarchy();
            self->_insure = nullptr;
        },
        _insure);
    if (_audio) _audio->Play(PokerSound::Turn, 1);
    _insure->Style().opacity = 0;
    Kit::Weak<El> w(_insure);
    // The pop and the fit are separate factors, multiplied wherever the scale is set, so a resize
    // during the opening does not cancel the animation, nor the animation the fit.
    _insurePop = 0.85f;
    Animate(0, 0.3f, [self, w](float k) {
        if (!w || !self) return;
        w->Style().opacity = k;
        // The clamp keeps an overshoot of the easing from scaling the panel beyond its fitted
        // size.
        self->_insurePop = 0.85f + 0.15f * std::clamp(Back(k), 0.0f, 1.0f);
        w->Style().scale = ScaleXY{self->_insurePop * self->_insureFit, self->_insurePop * self->_insureFit};
    });
    FitInsurance();
}

void PokerScreen::FitInsurance() {
    if (!_insure || !_ui) return;
    const float w = _ui->Layout().width, h = _ui->Layout().height;
    const float pw = _insure->Layout().width, ph = _insure->Layout().height;
    // A panel that is not laid out yet has no usable size, so nothing is changed; the fit needs a
    // call after layout. Written this way the tests also stop NaN.
    if (!(w > 0) || !(h > 0) || !(pw > 0) || !(ph > 0)) return;
    // The ribbon stands 40 units above the panel and keeps below the top bar (8 + 64 units); the
    // panel keeps above the action bar (80 units, 8 from the bottom), whose keys it would cover.
    constexpr float Margin = 10, Ribbon = 40, Top = 176, Right = 30, BelowBar = 78, AboveBar = 88 + Margin;
    // On a height of 941 the room is 941 - 78 - 98 - 40 = 725, so a panel 800 high shrinks to
    // about 0.906.
    const float room = h - BelowBar - AboveBar - Ribbon;
    // The width counts the ribbon's overhang: a stage 400 wide and a panel of 480 give 380 / 532,
    // about 0.71.
    const float fit = std::min({1.0f, room / ph, (w - 2 * Margin) / (pw + 2 * 26)});
    // Keeps the usual top where it fits. For the panel 800 high the limits are 114.25 and 118, so
    // it moves up from 176 to 118. Reserving the full ribbon height in room keeps the lower limit
    // from passing the upper one.
    const float top = std::clamp(Top, BelowBar + Ribbon * fit, h - AboveBar - ph * fit);
    // On a narrow stage the panel moves towards the centre, but its margin stays between 10 and
    // 30.
    const float right = std::min(Right, std::max(Margin, (w - pw * fit) / 2));
    auto& st = _insure->Style();
    // Nothing moved, so no style is written again.
    if (fit == _insureFit && st.top == Length::Px(top) && st.right == Length::Px(right)) return;
    _insureFit = fit;
    st.top = top;
    st.right = right;
    st.scale = ScaleXY{_insurePop * fit, _insurePop * fit};
}

void PokerScreen::InsuranceEvent(const EventDto& e) {
    SeatView* v = ViewOf(e.seat);
    if (!v) return;
    // Puts the text above the head, three quarters of the avatar size up.
    const Vec2 at{v->Head.x, v->Head.y - 0.75f * v->Avatar};
    if (e.k == "insured") {
        // A premium of 0, which is what declining sends, shows no text.
        if (e.premium > 0) FloatText(at, PokerText::F("INSURED {0}", {Coins(e.premium)}), Cream);
        return;
    }
    // Whatever is not "insured" is handled as the outcome: a hit shows the amount paid, anything
    // else the quiet text below.
    if (e.hit) {
        FloatText(at, PokerText::F("INSURANCE +{0}", {Coins(e.paid)}), Gold);
        if (_audio) {
            _audio->Play(PokerSound::Coins, 1);
            _audio->Play(PokerSound::Chips, 0.8f);
        }
        return;
    }
    FloatText(at, PokerText::T("No out: the insurance is not needed"), Dim);
}

}  // namespace Games::Poker
