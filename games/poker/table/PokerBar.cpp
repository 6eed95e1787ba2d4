// The action bar: FOLD, CHECK/FOLD, CHECK, CALL and RAISE with the raise panel; pre-actions
// ticked outside the turn and sent by themselves when it comes; I'M BACK for a sat-out player.
#include <algorithm>
#include <climits>
#include <cmath>

#include "games/poker/protocol/PokerApi.h"
#include "games/poker/protocol/PokerText.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/math/Checked.h"

namespace Games::Poker {

using namespace Kit::UI;

using Kit::Checked::SaturatingAdd;
using Kit::Checked::SaturatingRound;

// Options for this player together with a hand are what mark the turn. The click handlers test
// this before they reach through _state->me->options, so it also guards those dereferences. It
// ignores an action already on its way; Act and SyncBar check that through AwaitingAct.
bool PokerScreen::MyTurn() const {
    return _state && _state->me && _state->me->options && Present(_state->hand);
}

// The seat number is checked against the seat list before it is used as an index. A player who has
// folded or is all in counts as out, because there is nothing left to decide and so no pre-action
// to offer.
bool PokerScreen::InHand() const {
    if (!_state || !_state->me || !Present(_state->hand)) return false;
    const int seat = _state->me->seat;
    if (seat < 0 || seat >= static_cast<int>(_state->seats.size())) return false;
    const SeatDto& s = _state->seats[seat];
    return s.inHand && !s.folded && !s.allIn;
}

// The handlers read _state when clicked instead of capturing values here, so the bar can be built
// before there is a state and never acts on old limits. The raise panel starts hidden and the five
// action keys start dead; SyncBar brings them to life.
void PokerScreen::BuildBar() {
    auto panel = std::make_unique<El>();
    auto& p = Abs(panel.get())->Style();
    p.right = 14;
    p.bottom = 96;
    p.width = 600;
    Slice(panel.get(), "Ui/tile", 24, 24, 24, 24, 1);
    Pad(panel.get(), 22, 14);
    p.alignItems = Align::Center;
    auto amount = Text("", 40, Gold, true);
    amount->SetName("pk-raise-amount");
    _raiseAmount = panel->Add(std::move(amount));
    auto track = std::make_unique<El>();
    track->SetName("pk-raise-track");
    auto& t = track->Style();
    t.height = 30;
    t.alignSelf = Align::Stretch;
    t.marginTop = 12, t.marginBottom = 14, t.marginLeft = 20, t.marginRight = 20;
    Slice(track.get(), "Ui/pill_grey", 60, 60, 60, 60, 0.25f);
    auto fill = std::make_unique<El>();
    Abs(fill.get())->Style().SetInset(0, 0, Length::Auto(), 0);
    Slice(fill.get(), "Ui/pill_gold", 60, 60, 60, 60, 0.25f);
    // The fill and the knob let presses through to the track, which alone handles dragging and
    // measures x in its own space.
    fill->SetPickingMode(PickingMode::Ignore);
    _sliderFill = track->Add(std::move(fill));
    auto knob = std::make_unique<El>();
    auto& k = Abs(knob.get())->Style();
    k.width = k.height = 54;
    k.top = -12;
    // Shifting the knob back by half its own width puts its middle, not its left edge, on the
    // percentage that SetRaise writes to left.
    k.translate = Translate{Length::Percent(-50), 0};
    SetImage(knob.get(), "Ui/chip_icon");
    k.backgroundScaleMode = ScaleMode::ScaleToFit;
    knob->SetPickingMode(PickingMode::Ignore);
    _sliderKnob = track->Add(std::move(knob));
    _sliderTrack = panel->Add(std::move(track));
    El* tr = _sliderTrack;
    tr->RegisterCallback<PointerDownEvent>([this, tr](PointerDownEvent& e) {
        // The capture keeps the drag going when the pointer leaves the track, and it doubles as
        // the dragging flag: the move handler ignores a pointer that merely passes over.
        tr->CapturePointer(e.pointerId);
        SlideTo(tr->WorldToLocal(e.position).x);
    });
    tr->RegisterCallback<PointerMoveEvent>([this, tr](PointerMoveEvent& e) {
        if (tr->HasPointerCapture(e.pointerId)) SlideTo(tr->WorldToLocal(e.position).x);
    });
    tr->RegisterCallback<PointerUpEvent>([tr](PointerUpEvent& e) {
        if (tr->HasPointerCapture(e.pointerId)) tr->ReleasePointer(e.pointerId);
    });
    auto row = std::make_unique<El>();
    row->Style().flexDirection = FlexDirection::Row;
    row->Style().justifyContent = Justify::Center;
    struct Pick {
        const char* text;
        const char* name;
        std::function<void()> click;
    };
    // The quick picks only choose an amount. Nothing is sent until RAISE is pressed again, and
    // SetRaise pulls each pick into the allowed range.
    const Pick picks[] = {
        {"MIN", "pk-raise-min", [this] { SetRaise(MyTurn() ? _state->me->options->minTo : 0); }},
        {"½ POT", "pk-raise-half",
         [this] {
             if (MyTurn()) SetRaise(PotRaise(0.5f));
         }},
        {"¾ POT", "pk-raise-three-quarters",
         [this] {
             if (MyTurn()) SetRaise(PotRaise(0.75f));
         }},
        {"POT", "pk-raise-pot",
         [this] {
             if (MyTurn()) SetRaise(PotRaise(1));
         }},
    };
    for (const Pick& pick : picks) {
        auto b = GameButton(PokerText::T(pick.text), "btn_dark", pick.click, 100, 54, 18);
        b->SetName(pick.name);
        row->Add(std::move(b));
    }
    auto all = GameButton(
        PokerText::T("ALL IN"), "btn_red",
        [this] {
            // The largest possible number is cut down to maxTo by SetRaise, so the pick needs no
            // knowledge of the stack.
            if (MyTurn()) SetRaise(INT64_MAX);
        },
        110, 54, 18);
    all->SetName("pk-raise-allin");
    row->Add(std::move(all));
    panel->Add(std::move(row));
    Show(panel.get(), false);
    _raisePanel = Key("raisePanel", _ui->Add(std::move(panel)));

    auto bar = std::make_unique<El>();
    auto& b = Abs(bar.get())->Style();
    b.left = 10, b.right = 10, b.bottom = 8, b.height = 80;
    b.flexDirection = FlexDirection::Row;
    b.alignItems = Align::Center;
    bar->SetPickingMode(PickingMode::Ignore);
    _bar = _ui->Add(std::move(bar));
    Key("topup", Put(_bar, TileButton(
                               std::string("plus"), [this] { ShowTopUp(); }, 76)));
    // The bar takes ownership of the button and the raw pointer is kept for later syncs. The
    // two-argument Key takes a name and an element; the three-argument one defined below sets a
    // button's look and whether it can be pressed.
    auto make = [&](std::unique_ptr<Button> button, const char* key) {
        button->Style().height = 76;
        button->Style().fontSize = 26;
        Button* raw = Put(_bar, std::move(button));
        Key(key, raw);
        return raw;
    };
    _foldBtn = make(BarButton(
                        PokerText::T("FOLD"), "btn_teal",
                        [this] {
                            if (MyTurn()) Act("fold", 0);
                        },
                        26),
                    "fold");
    // The tick keys have two roles: in turn they act at once, out of turn they toggle a
    // pre-action. The words given to TogglePre must match the ones SyncBar compares with, or the
    // tick would neither show nor be played.
    _checkFoldBtn = make(TickButton(PokerText::T("CHECK/FOLD"),
                                    [this] {
                                        if (MyTurn())
                                            Act(_state->me->options->check ? "check" : "fold", 0);
                                        else
                                            TogglePre("checkfold");
                                    }),
                         "checkfold");
    _checkBtn = make(TickButton(PokerText::T("CHECK"),
                                [this] {
                                    if (MyTurn()) {
                                        if (_state->me->options->check) Act("check", 0);
                                    } else {
                                        TogglePre("check");
                                    }
                                }),
                     "check");
    _callBtn = make(TickButton(PokerText::T("CALL"),
                               [this] {
                                   if (MyTurn()) {
                                       if (!_state->me->options->check) Act("call", 0);
                                   } else {
                                       TogglePre("callany");
                                   }
                               }),
                    "call");
    _raiseBtn = make(BarButton(
                         PokerText::T("RAISE"), "btn_teal", [this] { OnRaise(); }, 26),
                     "raise");
    auto back = BarButton(
        PokerText::T("I'M BACK"), "btn_gold", [this] { ComeBack(); }, 26);
    back->Style().flexGrow = 0;
    back->Style().flexBasis = Length::Auto();
    back->Style().width = 340;
    Show(back.get(), false);
    _imBack = Put(_bar, std::move(back));
    Key("imback", _imBack);
    Key("emoji", Put(_bar, TileButton(
                               std::string("emoji"), [this] { ToggleEmoji(); }, 76)));
    for (Button* button : {_foldBtn, _checkFoldBtn, _checkBtn, _callBtn, _raiseBtn})
        Key(button, false, false);
}

// Ticked outranks usable: a ticked key is enabled even when usable is false, so the player can
// still take the pre-action back. A key with a child named "tick" shows its state there and stays
// teal, while one without turns gold.
void PokerScreen::Key(Button* b, bool usable, bool ticked) {
    if (!b) return;
    El* tick = nullptr;
    for (const auto& child : b->HierarchyChildren())
        if (child->Name() == "tick") tick = child.get();
    SkinButton(b, ticked ? (tick ? "btn_teal" : "btn_gold") : (usable ? "btn_teal" : "btn_teal_dim"));
    usable = usable || ticked;
    if (tick) {
        SetImage(tick, ticked ? "Ui/tick_on" : "Ui/tick");
        tick->Style().backgroundScaleMode = ScaleMode::ScaleToFit;
        tick->Style().opacity = usable ? 1.0f : 0.45f;
    }
    b->Style().color = ColorF{1, 1, 1, usable ? 1.0f : 0.4f};
    b->SetEnabled(usable);
    const std::string& text = b->Text();
    // The prefix length is counted in bytes through std::string, since the check mark takes more
    // than one byte in UTF-8.
    if (text.rfind("✓ ", 0) == 0) b->SetText(text.substr(std::string("✓ ").size()));
}

// _actedOn holds the seq of the state that was answered. After acting on seq 41, a repeat of 41
// still counts as waiting, and 42 ends the wait.
bool PokerScreen::AwaitingAct() const { return _actedOn && _state && _state->seq <= *_actedOn; }

// The keys are worked out afresh from the state on each call, so it can be repeated freely;
// TogglePre, OnRaise and a failed Act do so. MyTurn, InHand and AwaitingAct read _state and not s,
// so s has to be the state that _state holds.
void PokerScreen::SyncBar(const StateDto& s) {
    if (_actedOn && s.seq > *_actedOn) _actedOn.reset();
    // A card landing syncs the table too: the keys stay dead until a newer state or the failure.
    const bool waiting = AwaitingAct();
    bool inHand = false, turn = false, sitOut = false;
    const OptionsDto* o = nullptr;
    if (s.me) {
        inHand = InHand() && !waiting;
        turn = MyTurn() && !waiting;
        if (turn) o = &*_state->me->options;
        if (turn && _pre) {
            const std::string pre = *_pre;
            // The pre-action is cleared before it is played, so if the request fails, the SyncBar
            // call that follows doesn't send it again. A ticked CHECK that meets a bet is dropped
            // and the player decides, while CHECK/FOLD and CALL ANY have an answer either way.
            _pre.reset();
            bool sent = true;
            if (pre == "checkfold")
                Act(o->check ? "check" : "fold", 0);
            else if (pre == "check" && o->check)
                Act("check", 0);
            else if (pre == "callany")
                Act(o->check ? "check" : "call", 0);
            else
                sent = false;
            // Act has just disabled the keys. Going on with the turn flag worked out earlier would
            // enable them again.
            if (sent) return;
        }
        if (turn) {
            // This number identifies the turn, so that syncing the same turn again doesn't replay
            // the sound and the bounce. Hand 12 with 3 board cards and a bet of 200 gives 12000 +
            // 300 + 6 = 12306.
            const int64_t key = static_cast<int64_t>(s.hand->id) * 1000 +
                                static_cast<int64_t>(s.hand->board.size()) * 100 + (s.hand->currentBet % 97);
            if (key != _turnSeen) {
                _turnSeen = key;
                if (_audio) _audio->Play(PokerSound::Turn, 0.9f);
                _lastTick = -1;
                // The animation runs on after this call, so it holds the bar weakly and checks it
                // on each step. The clamp keeps the height between 0.9 and 1 of normal.
                Kit::Weak<El> bar(_bar);
                Animate(0, 0.3f, [bar](float k) {
                    if (bar) bar->Style().scale = ScaleXY{1, 0.9f + 0.1f * std::clamp(Back(k), 0.0f, 1.0f)};
                });
            }
        }
        sitOut = s.me->sitOut;
    }
    Show(_imBack, sitOut);
    _bar->Style().justifyContent = sitOut ? Justify::SpaceBetween : Justify::FlexStart;
    for (Button* b : {_foldBtn, _checkFoldBtn, _checkBtn, _callBtn, _raiseBtn}) Show(b, !sitOut);
    const bool check = o && o->check;
    if (turn && !check) {
        const int64_t stack = s.me ? s.me->stack : 0;
        // A call that takes the whole stack is labelled ALL IN: with a stack of 500, a call of 300
        // reads as CALL and a call of 500 as ALL IN.
        _callBtn->SetText(o->call < stack ? PokerText::F("CALL {0}", {Coins(o->call)})
                                          : PokerText::T("ALL IN") + " " + Coins(o->call));
    } else {
        _callBtn->SetText(PokerText::T("CALL ANY"));
    }
    Key(_foldBtn, turn && !check, false);
    // Out of turn CHECK/FOLD, CHECK and CALL are all open as pre-actions. In turn, being able to
    // check decides between them: CHECK is live when it is free, FOLD and CALL when it isn't.
    // While an action is awaited both flags are false.
    Key(_checkFoldBtn, inHand || turn, _pre == "checkfold");
    Key(_checkBtn, (turn && check) || (inHand && !turn), _pre == "check");
    Key(_callBtn, (turn && !check) || (inHand && !turn), _pre == "callany");
    if (!turn) {
        Key(_raiseBtn, false, false);
        // Closing the panel whenever the turn is over makes the next turn start with a first press
        // that opens it, not one that sends a leftover amount.
        _raiseOpen = false;
        _raiseBtn->SetText(PokerText::T("RAISE"));
        Show(_raisePanel, false);
        return;
    }
    Key(_raiseBtn, o->raise, false);
    // A chosen amount survives a repeated sync as long as it fits the limits; otherwise it falls
    // back to the minimum.
    if (_raiseTo < o->minTo || _raiseTo > o->maxTo) _raiseTo = o->minTo;
    if (_raiseOpen)
        _raiseBtn->SetText(o->bet ? PokerText::F("BET {0}", {Coins(_raiseTo)})
                                  : PokerText::F("RAISE TO {0}", {Coins(_raiseTo)}));
    else
        _raiseBtn->SetText(PokerText::T(o->bet ? "BET" : "RAISE"));
    if (_raiseOpen) {
        Key(_raiseBtn, true, true);
        Show(_raisePanel, o->raise);
        // The limits may have changed under an unchanged amount, so the labels and the knob are
        // drawn again.
        SetRaise(_raiseTo);
    } else {
        Show(_raisePanel, false);
    }
}

// Sends one action for the current hand and locks the bar. _actedOn is set before the request goes
// out, so a second press or a sync in the meantime is turned away by AwaitingAct. Success needs no
// handling here, because the next state with a higher seq lifts the lock in SyncBar. A failure
// lifts it at once, and the player can choose again.
void PokerScreen::Act(const std::string& type, int64_t amount) {
    if (!_state || !Present(_state->hand) || AwaitingAct()) return;
    _actedOn = _state->seq;
    _raiseOpen = false;
    Show(_raisePanel, false);
    for (Button* b : {_foldBtn, _checkFoldBtn, _checkBtn, _callBtn, _raiseBtn}) Key(b, false, false);
    Kit::Weak<PokerScreen> self(this);
    PokerApi::Act(_state->hand->id, type, amount, [self](const BackendResult& result) {
        // The reply can arrive after the screen has been destroyed or has become inactive, so both
        // are checked before any member is touched.
        if (!self || !self->_active || result.Ok()) return;
        self->_actedOn.reset();
        if (self->_state) self->SyncBar(*self->_state);
        if (result.Message) self->Toast(*result.Message);
    });
}

// One pre-action is held at a time: pressing the ticked key clears it, pressing another replaces
// it. The sync redraws the ticks, and would play the choice at once if the turn had come.
void PokerScreen::TogglePre(const std::string& which) {
    if (_pre == which)
        _pre.reset();
    else
        _pre = which;
    if (_state) SyncBar(*_state);
}

// The first press opens the panel at the minimum and the second sends the amount. With limits of
// 40 and 1000, sending 600 goes out as "raise" and 1000 as "allin".
void PokerScreen::OnRaise() {
    if (!MyTurn() || !_state->me->options->raise) return;
    const OptionsDto& o = *_state->me->options;
    if (_raiseOpen) {
        Act(_raiseTo < o.maxTo ? "raise" : "allin", _raiseTo);
        return;
    }
    _raiseOpen = true;
    _raiseTo = o.minTo;
    SyncBar(*_state);
}

// Undoes the squaring in SlideAmount with a square root, so the knob stays under the finger.
// Between 100 and 500, an amount of 200 is a quarter of the way and lands at 50 percent. Equal or
// crossed limits return early, which avoids a division by zero and a std::clamp with its bounds
// reversed.
float PokerScreen::KnobPercent(const OptionsDto& o, int64_t to) {
    if (o.minTo >= o.maxTo) return 100;
    // Distances from the bottom in unsigned 64 bits: exact however far apart a hostile state's limits
    // are, where the limits themselves in double can round to one value (and the share to 0/0).
    const int64_t at = std::clamp(to, o.minTo, o.maxTo);
    const auto bottom = static_cast<uint64_t>(o.minTo);
    const double span = static_cast<double>(static_cast<uint64_t>(o.maxTo) - bottom);
    const double along = static_cast<double>(static_cast<uint64_t>(at) - bottom);
    return 100 * std::sqrt(static_cast<float>(along / span));
}

void PokerScreen::SetRaise(int64_t to) {
    if (!_state || !_state->me || !_state->me->options) return;
    const OptionsDto& o = *_state->me->options;
    // Unlike std::clamp, this nesting is defined even when the limits are crossed, and then minTo
    // wins. The picks, the slider and SyncBar all pass through here, so the amount, both labels
    // and the knob change together.
    _raiseTo = std::max(o.minTo, std::min(o.maxTo, to));
    _raiseAmount->SetText(_raiseTo >= o.maxTo ? PokerText::T("ALL IN") + "  " + Coins(_raiseTo)
                                              : Coins(_raiseTo));
    _raiseBtn->SetText(o.bet ? PokerText::F("BET {0}", {Coins(_raiseTo)})
                             : PokerText::F("RAISE TO {0}", {Coins(_raiseTo)}));
    const float x = KnobPercent(o, _raiseTo);
    _sliderFill->Style().width = Length::Percent(x);
    _sliderKnob->Style().left = Length::Percent(x);
}

// Against a bet, the share is taken of the pot as it would stand after calling, and is added on
// top of that bet. With a bet of 40, a pot of 100 and 40 to call, half pot is 40 + 0.5 * 140 =
// 110. With no bet it is a plain share of the pot, but at least minTo. The first case isn't held
// to the limits here; SetRaise does that.
int64_t PokerScreen::PotRaiseOf(const OptionsDto& o, float part) {
    if (o.currentBet > 0) {
        const float product = static_cast<float>(SaturatingAdd(o.pot, o.call)) * part;
        return SaturatingAdd(o.currentBet, SaturatingRound<int64_t>(product));
    }
    return std::max(o.minTo, SaturatingRound<int64_t>(static_cast<float>(o.pot) * part));
}

int64_t PokerScreen::PotRaise(float part) const {
    if (!_state || !_state->me || !_state->me->options) return 0;
    return PotRaiseOf(*_state->me->options, part);
}

// Squaring the position gives small raises more of the track. With limits of 100 and 500 and a bb
// of 20, position 0.6 gives 0.36 * 400 = 144, so 244, rounded down to 240.
int64_t PokerScreen::SlideAmount(const OptionsDto& o, int64_t bb, float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    // The end of the track returns maxTo itself, since rounding down to whole steps could
    // otherwise stop short of it.
    if (f >= 0.995f) return o.maxTo;
    const float f2 = f * f;
    const double a = std::nearbyint(static_cast<double>(f2) *
                                    (static_cast<double>(o.maxTo) - static_cast<double>(o.minTo)));
    // A step of at least 1 keeps a bb of zero from dividing by zero. Rounding down can drop below
    // the minimum, as 50 becomes 40 with a step of 20, so minTo is applied again at the end.
    const int64_t step = std::max<int64_t>(1, bb);
    const int64_t sum = SaturatingAdd(o.minTo, SaturatingRound<int64_t>(a));
    return std::max(o.minTo, step * (sum / step));
}

void PokerScreen::SlideTo(float x) {
    if (!_state || !_state->me || !_state->me->options || !_sliderTrack) return;
    // Until the track has been laid out its width is zero and no share can be taken. An x beyond
    // either end is fine, because SlideAmount clamps the share.
    const float w = _sliderTrack->Layout().width;
    if (w <= 0) return;
    SetRaise(SlideAmount(*_state->me->options, _state->table.bb, x / w));
}

void PokerScreen::ComeBack() {
    // I'M BACK is pressed after the screen's own press has already asked: one request is enough.
    if (_comingBack) return;
    _choseSitOut = false;
    // The flag is raised before the request and lowered by the reply whatever the result, so a
    // failed attempt can be repeated. The bar itself changes only when a state without sitOut
    // reaches SyncBar.
    _comingBack = true;
    Kit::Weak<PokerScreen> self(this);
    PokerApi::SitOut(false, [self](const BackendResult& result) {
        if (!self) return;
        self->_comingBack = false;
        if (!result.Ok() && result.Message) self->Toast(*result.Message);
    });
}

}  // namespace Games::Poker
