// The table state client: one state request at a time (a long poll once the first state is in),
// back-off after failures, applying a state (clock, seats, events, sync) and the per-frame turn
// tick; and the replay of the table's events as 2D effects and sounds.
#include <algorithm>
#include <cmath>
#include <exception>

#include "games/poker/protocol/PokerApi.h"
#include "games/poker/protocol/PokerText.h"
#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/core/Log.h"
#include "kit/core/Time.h"

namespace Games::Poker {

using namespace Kit::UI;

namespace {
double Now() { return Kit::Time::UnscaledTime(); }
// Milliseconds since startup, not a wall clock; the value means something only together with
// _clockOffset.
int64_t LocalMs() { return static_cast<int64_t>(Kit::Time::RealTimeSinceStartup() * 1000.0); }
}  // namespace

// Sends one state request and handles its answer. _polling goes up before the call and comes down
// before the checks on the table, so an answer that is then dropped still frees the slot for
// another request.
void PokerScreen::Poll() {
    const int since = _seq;
    _polling = true;
    Kit::Weak<PokerScreen> self(this);
    PokerApi::State(since, since > 0, [self](const BackendResult& result, std::optional<StateDto> state) {
        if (!self) return;
        PokerScreen& s = *self;
        s._polling = false;
        // An answer for a table already left is dropped without planning another poll.
        if (!s._active || !s._atTable) return;
        if (result.Ok() && state) {
            s._fails = 0;
            // The server no longer seats the player, for instance after a leave that waited for
            // the end of the hand, so the screen is emptied and starts over.
            if (!state->seated) {
                s._atTable = false;
                s.ClearTable();
                s.Begin();
                return;
            }
            s.HideLoading();
            s.Apply(std::move(*state));
            // Due again at once: with a long poll the waiting happens in the request, not between
            // requests.
            s._nextPollAt = Now();
            return;
        }
        ++s._fails;
        if (s._fails >= 3) s.Banner(PokerText::T("Reconnecting..."));
        // The pause grows with each failure in a row: 0.8 s, 1.6 s, 2.4 s and so on, held at 5 s
        // from the seventh. The banner appears from the third, so a short hiccup goes unnoticed.
        s._nextPollAt = Now() + std::min(0.8 * s._fails, 5.0);
    });
}

// The order matters. Clock and seats come first because the effects need them, events are played
// while _state still holds the previous state, and only then is the new state stored and drawn by
// Sync.
void PokerScreen::Apply(StateDto s) {
    // Objects that Present rejects are dropped here, because Tick and the callbacks later test
    // these fields with a plain has-value check.
    if (!Present(s.hand)) s.hand.reset();
    if (!Present(s.result)) s.result.reset();
    if (s.me && !Present(s.me->options)) s.me->options.reset();
    const bool hadOld = _state.has_value();
    // Server time minus local time, taken afresh from each state. With s.now at 1000500 and a
    // local clock of 500 the offset is 1000000.
    _clockOffset = s.now - LocalMs();
    BuildSeats(s.table.seats);
    _heroSeat = s.me ? s.me->seat : 0;
    // The first state replays nothing: its events happened before the player was looking.
    if (hadOld)
        for (const EventDto& e : s.events) {
            // Skips events already played and those more than four seconds old, so a stalled
            // connection does not end in a burst of stale effects. Nothing lasting is lost, as
            // Sync draws the result anyway.
            if (e.seq <= _seq || s.now - e.at > 4000) continue;
            // One bad event costs only its own effect; the state after it must still be stored and
            // drawn.
            try {
                PlayEvent(e, s);
            } catch (const std::exception& ex) {
                Kit::Log::Warning("[Poker] event " + e.k + " skipped: " + ex.what());
            }
        }
    _state = std::move(s);
    // Moved on only after the loop, which compares against the old value. It is also the since of
    // the next poll.
    _seq = _state->seq;
    Sync(*_state);
}

// Colour for the share of the turn that is left, in two straight blends: green at 1, yellow at
// 0.5, red at 0. Both halves give {1, 0.82, 0.2} at the middle, so there is no jump. At 0.75, d is
// 0.5 and the result is {0.65, 0.885, 0.325}.
ColorF PokerScreen::RingColour(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    if (p > 0.5f) {
        const float d = (p - 0.5f) * 2;
        return {1 - 0.7f * d, 0.82f + 0.13f * d, 0.2f + 0.25f * d, 1};
    }
    const float d = 2 * p;
    return {0.95f + 0.05f * d, 0.22f + 0.6f * d, 0.18f + 0.02f * d, 1};
}

// Runs each frame and moves only what depends on time: the dealer, the turn timer, the countdown,
// the room's chip labels and the stacks still counting. The rest of the view waits for Sync.
void PokerScreen::Tick() {
    const double t = Now();
    // The dealer breathes unless a message stands over the table, which a still screen would then
    // redraw every frame for nothing to see.
    if (_dealer && !(_loading && Shown(_loading)))
        _dealer->Style().scale = ScaleXY{1, 1 + 0.006f * static_cast<float>(std::sin(1.6 * t))};
    if (!_state) return;
    const StateDto& s = *_state;
    const int64_t now = ServerNow();
    if (s.hand && s.hand->toAct >= 0) {
        if (SeatView* v = ViewOf(s.hand->toAct)) {
            if (_lookSeat != s.hand->toAct) {
                _lookSeat = s.hand->toAct;
                if (_world) _world->Attention(v->Slot);  // once per turn: a long turn keeps its thinking
            }
            // A table without a turn length shows no ring and no bar; the ticks still follow turnEnd.
            const bool timed = s.table.turnSeconds > 0;
            // Share of the turn still to run: 5000 ms left of 20 seconds gives 0.25. It can fall
            // below 0 after the end or pass 1 through clock differences, hence the clamps where it
            // is used. An untimed table takes 0 and so avoids dividing by zero.
            const float p = timed ? static_cast<float>(s.hand->turnEnd - now) /
                                        (static_cast<float>(s.table.turnSeconds) * 1000.0f)
                                  : 0.0f;
            const ColorF colour = RingColour(p);
            v->Timer->Progress = std::clamp(p, 0.0f, 1.0f);
            v->Timer->Colour = colour;
            v->Timer->Style().opacity = 1;
            // Progress and Colour are plain fields, so the repaint has to be asked for.
            v->Timer->MarkDirtyRepaint();
            if (v->Bar) {
                // The bar keeps its full width and is scaled from its left end, so that its running
                // down redraws it without laying out the table every frame.
                Show(v->Bar, timed);
                auto& bar = v->Bar->Style();
                bar.width = Length::Percent(100);
                bar.transformOrigin = TransformOrigin{Length::Px(0), Length::Percent(50)};
                bar.scale = ScaleXY{std::clamp(p, 0.0f, 1.0f), 1};
                bar.backgroundColor = colour;
            }
            // Swings between 0.1 and 0.5. SyncSeat leaves the glow alone for the seat whose turn
            // it is, so the two do not fight over it.
            v->Glow->Style().opacity = 0.3f + 0.2f * static_cast<float>(std::sin(5 * t));
            if (s.me && s.hand->toAct == s.me->seat) {
                // Whole seconds, cut towards zero: 4999 ms gives 4, so the ticking starts once
                // less than five seconds remain. _lastTick keeps it to one sound per second
                // instead of one per frame.
                const int64_t left = (s.hand->turnEnd - now) / 1000;
                if (left >= 0 && left <= 4 && left != _lastTick) {
                    _lastTick = static_cast<int>(left);
                    if (_audio) _audio->Play(PokerSound::Tick, 0.9f);
                }
            }
        }
    }
    if (_insure) FitInsurance();
    // Safe to repeat every frame, since ShowCountdown stops early while the digits stay the same.
    if (!s.hand && s.state == "countdown") ShowCountdown(s.countdownEnd - now);
    if (_world) FollowRoomChips();
    // Stacks count up or down only between hands. During a hand SyncSeat sets the shown amount
    // directly.
    if (s.hand) return;
    for (SeatView& v : _views) {
        // A negative ShownStack marks an empty seat.
        if (v.ShownStack < 0 || v.ShownStack == v.TargetStack) continue;
        if (v.Seat < 0 || v.Seat >= static_cast<int>(s.seats.size())) continue;
        const int64_t diff = v.TargetStack - v.ShownStack;
        const int64_t size = diff < 0 ? -diff : diff;
        // A twelfth of what is left per frame, at least one coin and never past the target: a gap
        // of 1200 moves 100, then 1100 moves 91, and a gap of 5 closes one by one. The pace
        // depends on the frame rate.
        const int64_t step = std::min(size, std::max<int64_t>(1, size / 12));
        v.ShownStack += diff < 0 ? -step : step;
        const SeatDto& seat = s.seats[v.Seat];
        // The count goes on for these seats too, but their line reads SITTING OUT or OFFLINE and
        // must not be overwritten.
        if (!seat.sitOut && !seat.offline) v.Stack->SetText(Coins(v.ShownStack));
    }
}

// Writes bet and pot labels from the chips the room shows at this moment, not from the state, so a
// figure changes when its chips arrive. Needs _world to be set, which Tick checks.
void PokerScreen::FollowRoomChips() {
    // A label is written only when its amount changes: a steady frame builds no text.
    auto changed = [this](Label* l, int64_t amount) {
        // The amounts are kept by label pointer in the same map that Sync writes the pot into, so
        // a text Sync has just set is not built again here.
        auto known = _shownAmount.find(l);
        if (known != _shownAmount.end() && known->second == amount) return false;
        _shownAmount[l] = amount;
        return true;
    };
    for (SeatView& v : _views) {
        if (!v.Bet) continue;
        const int64_t b = _world->BetShown(v.Slot);
        Show(v.Bet, b > 0);
        if (b > 0 && changed(v.BetLabel, b)) v.BetLabel->SetText(Coins(b));
    }
    const int64_t p = _world->PotShown();
    Show(_potBox, p > 0);
    if (p > 0 && changed(_potLabel, p)) _potLabel->SetText(PokerText::T("Pot") + ": " + Coins(p));
}

// For the 2D table only: flies chips from each visible bet to the pot. It reads what is on screen,
// so it must run before Sync hides the bets. The result tells the caller whether to wait for the
// chips before dealing.
bool PokerScreen::BetsToPot() {
    bool moved = false;
    for (SeatView& v : _views)
        if (Shown(v.Bet)) {
            FlyChips(v.BetAt, {PokerLayout::BoardAt.x, PokerLayout::BoardAt.y + 90}, 0, 1,
                     _state ? &*_state : nullptr, 3);
            moved = true;
        }
    return moved;
}

// Starts the effects for one event and leaves the lasting picture to Sync. s is the new state
// while _state is still the previous one; callbacks that run later find the new one in _state.
// Kinds it does not know do nothing, and seats without a view are passed over.
void PokerScreen::PlayEvent(const EventDto& e, const StateDto& s) {
    if (e.k == "act") {
        SeatView* v = ViewOf(e.seat);
        if (!v) return;
        if (_world) _world->Gesture(v->Slot, e.a, _world->FeltLocal(v->Slot, 0.42f));
        if (e.a == "fold") {
            if (_audio) _audio->Play(PokerSound::Fold, 0.8f);
            // The pair is still visible because Sync has not run yet. Cards that were not on show
            // are not thrown back either.
            if (!_world && Shown(v->Flat))
                for (int i = 0; i < 2; ++i)
                    SlideCard(v->FeltAt, PokerLayout::DeckAt, v->Lie, i == 0 ? -12.0f : 12.0f, 0, 0.05f * i,
                              nullptr, 0.15f);
            return;
        }
        if (e.a == "check") {
            if (_audio) _audio->Play(PokerSound::Check, 0.9f);
        } else {
            if (e.a == "allin") {
                if (_audio) _audio->Play(PokerSound::AllIn, 0.8f);
                Shake(v->Pod);
            }
            if (_world)
                _world->BetTo(v->Slot, e.bet, 0.22f);
            else
                FlyChips(v->Head, v->BetAt, 0, std::max<int64_t>(1, e.bet), &s, e.a == "call" ? 2 : 3);
        }
        Pulse(v->Plate);
        return;
    }
    if (e.k == "sit") {
        if (SeatView* v = ViewOf(e.seat)) PopSeat(*v);
        return;
    }
    if (e.k == "hand") {
        // From here Sync shows at most as many cards per seat as _dealt has counted for this hand.
        // The state already holds both cards, and without the cap they would appear before they
        // are dealt.
        _dealHand = e.id;
        _dealt.clear();
        _pre.reset();
        _boardShown = 0;
        // Claims the board for this hand. Otherwise Sync would take it for an unknown one and show
        // all its cards at once.
        _boardHand = e.id;
        for (SeatView& v : _views) {
            // Takes off what Highlight left from the last result: glow, gold borders and dimmed
            // cards.
            v.Glow->Style().opacity = 0;
            for (El* up : v.Up) {
                up->Style().SetBorderWidth(0);
                up->Style().opacity = 1;
            }
            Show(v.Shown, false);
        }
        if (SeatView* b = ViewOf(e.button)) MoveDealerButton(*b);
        for (const BlindDto& blind : e.blinds)
            if (SeatView* v = ViewOf(blind.seat)) {
                if (_world)
                    _world->BetTo(v->Slot, blind.amount, 0.1f);
                else
                    FlyChips(v->Head, v->BetAt, 0.1f, blind.amount, &s, 2);
            }
        const std::vector<int32_t>& order = e.seats;
        const int n = static_cast<int>(order.size());
        if (n == 0) return;
        const auto at = std::find(order.begin(), order.end(), e.button);
        // Place of the button in the deal order. The deal starts with the seat after it and ends
        // on it: for seats 2, 5, 7 with the button on 5, the order is 7, 2, 5. A button outside
        // the list gives -1, and the deal starts with the first seat.
        const int c = at == order.end() ? -1 : static_cast<int>(at - order.begin());
        // The room's dealer pitches more slowly than the 2D cards fly.
        float d = _world ? 0.6f : 0.5f;
        const float gap = _world ? 0.3f : 0.16f;
        for (int pass = 0; pass < 2; ++pass)
            for (int j = 1; j <= n; ++j) {
                const int seat = order[((c + j) % n + n) % n];
                // The zero must be stored before any card lands, since SyncSeat applies no cap to
                // a seat without an entry.
                _dealt[seat] = 0;
                SeatView* v = ViewOf(seat);
                if (!v) continue;
                const int hand = e.id;
                Kit::Weak<PokerScreen> self(this);
                auto landed = [self, seat, pass, hand] {
                    if (!self) return;
                    PokerScreen& me = *self;
                    // A card from an earlier hand that lands late must not count towards this one.
                    if (me._dealHand != hand) return;
                    // First pass gives 1, second gives 2, and the maximum never lets the count
                    // drop. Sync then shows the card that has just landed.
                    me._dealt[seat] = std::max(me._dealt[seat], pass + 1);
                    if (me._state) me.Sync(*me._state);
                    SeatView* view = me.ViewOf(seat);
                    if (pass != 1 || !view) return;
                    if (!view->Hero()) {
                        if (me._world) me._world->Gesture(view->Slot, "peek", Kit::Vector3::Zero());
                        return;
                    }
                    if (!me._state || !me._state->me) return;
                    const StateDto& st = *me._state;
                    const int mine = st.me->seat;
                    if (mine < 0 || mine >= static_cast<int>(st.seats.size()) || !st.seats[mine].hole) return;
                    const auto& hole = *st.seats[mine].hole;
                    for (int i = 0; i < 2 && i < static_cast<int>(hole.size()); ++i) {
                        // Sync may have just drawn these two face up, so the face is taken away
                        // again to let Flip turn them over.
                        me.SetFace(view->Up[i], std::nullopt);
                        me.Flip(view->Up[i], hole[i], 0.1f + 0.12f * i, 0.3f);
                    }
                };
                if (_world)
                    _world->DealCard(v->Slot, pass, d, landed);
                else
                    SlideCard(PokerLayout::DeckAt, v->FeltAt, v->Lie, pass == 0 ? -12.0f : 12.0f,
                              pass == 0 ? -6.0f : 6.0f, d, landed, 1);
                // Skipped for a seat without a view, so such a seat leaves no pause in the deal.
                // With three seats in 2D the cards start at 0.5 s, 0.66 s and so on up to 1.3 s.
                d += gap;
            }
        return;
    }
    if (e.k == "emoji") {
        ShowEmoji(e.seat, e.id);
        return;
    }
    if (e.k == "street") {
        // A waiting check is good for one street only; other values stay until the next hand or
        // the result.
        if (_pre == "check") _pre.reset();
        const bool moved = _world ? _world->BetsToPot(0.1f) : BetsToPot();
        if (moved && _audio && !_world) _audio->Play(PokerSound::Chips, 0.8f);
        const float d = moved ? 0.45f : 0.1f;
        // Number of board cards before this street: a flop has 3 - 3 = 0, a turn 4 - 1 = 3. The
        // later uses floor it at zero in case the lists do not match.
        const int have = static_cast<int>(e.board.size()) - static_cast<int>(e.cards.size());
        // Holds the new cards back from Sync until they land; each landing raises the count again.
        _boardShown = std::min(_boardShown, std::max(have, 0));
        if (_world) {
            Kit::Weak<PokerScreen> self(this);
            _world->DealBoard(std::max(have, 0), &e.cards, d, [self](int index) {
                if (!self) return;
                self->_boardShown = std::max(self->_boardShown, index + 1);
                if (self->_state) self->Sync(*self->_state);
            });
            for (size_t i = 0; i < e.cards.size(); ++i)
                Animate(d + 0.12f * static_cast<float>(i), 0, nullptr, [this] {
                    if (_audio) _audio->Play(PokerSound::Deal, 0.7f);
                });
            return;
        }
        const bool flop = e.cards.size() == 3;
        for (int i = 0; i < static_cast<int>(e.cards.size()); ++i) {
            const int index = std::max(have, 0) + i;
            if (index >= 5) break;
            // The three flop cards all land on the first free place and then fan out to their own;
            // a later card lands where it stays.
            const Vec2 land = PokerLayout::BoardPoint(flop ? std::max(have, 0) : index);
            const Vec2 spread = PokerLayout::BoardPoint(index);
            auto temp = CardPicture(PokerLayout::CardW, PokerLayout::CardH, std::nullopt);
            Round(temp.get(), 8);
            Place(temp.get(), PokerLayout::DeckAt, PokerLayout::CardW, PokerLayout::CardH);
            // Hidden while it waits for its turn; the first step of the flight makes it visible.
            temp->Style().opacity = 0;
            El* card = _fxLayer->Add(std::move(temp));
            Kit::Weak<El> w(card);
            // Shared, so that every copy of the callback sees the same flag and the sound plays
            // once, at the first step.
            auto started = std::make_shared<bool>(false);
            const std::string face = e.cards[i];
            Animate(
                d + 0.08f * i, 0.34f,
                [this, w, land, started](float k) {
                    // The card may be gone already, since ClearTable empties the effects layer.
                    if (!w) return;
                    if (!*started && _audio) _audio->Play(PokerSound::Deal, 0.7f);
                    *started = true;
                    const float q = std::clamp(EaseOut(k), 0.0f, 1.0f);
                    const Vec2 from = PokerLayout::DeckAt;
                    Place(w.Get(), {from.x + (land.x - from.x) * q, from.y + (land.y - from.y) * q},
                          PokerLayout::CardW, PokerLayout::CardH);
                    w->Style().scale = ScaleXY{0.5f + 0.5f * q, 0.5f + 0.5f * q};
                    w->Style().opacity = 1;
                },
                [this, w, face, flop, i, index, land, spread] {
                    if (!w) return;
                    Flip(w.Get(), face, flop ? 0.1f : 0.0f, 0.3f);
                    const bool spreads = flop && i > 0;
                    if (spreads)
                        Animate(0.45f, 0.3f, [w, land, spread](float k) {
                            if (!w) return;
                            const float q = std::clamp(EaseOut(k), 0.0f, 1.0f);
                            Place(w.Get(), {land.x + (spread.x - land.x) * q, land.y}, PokerLayout::CardW,
                                  PokerLayout::CardH);
                        });
                    // Hand-over to the real board card: the flying one is removed and Sync draws
                    // the fixed one in the same step, so no gap shows. The delay outlasts the
                    // motion: a flop card flips until 0.4 s and slides from 0.45 s to 0.75 s, then
                    // changes over at 0.76 s.
                    Animate(spreads ? 0.76f : 0.46f, 0, nullptr, [this, w, index] {
                        if (w && w->Parent()) w->RemoveFromHierarchy();
                        _boardShown = std::max(_boardShown, index + 1);
                        if (_state) Sync(*_state);
                    });
                },
                card);
        }
        return;
    }
    if (e.k == "result") {
        _pre.reset();
        if (_world)
            _world->BetsToPot(0.1f);
        else
            BetsToPot();
        // Hands are turned up only when the pot was contested. The player's own cards are left
        // out, as they are face up already.
        if (e.contested)
            for (const ShownDto& sh : e.shown) {
                SeatView* v = ViewOf(sh.seat);
                if (!v || v->Hero() || sh.hole.empty()) continue;
                for (int i = 0; i < 2 && i < static_cast<int>(sh.hole.size()); ++i) {
                    SetFace(v->Up[i], std::nullopt);
                    Flip(v->Up[i], sh.hole[i], 0.2f + 0.1f * i, 0.3f);
                }
            }
        // Leaves time for the reveal, whose last flip ends at 0.6 s. Pots are then paid 1.1 s
        // apart: two contested pots go at 1.4 s and 2.5 s, and the dealer gathers the cards at 3.8
        // s.
        float d = e.contested ? 1.4f : 0.6f;
        if (!e.pots.empty()) Cheers(e, &s, d);
        const Vec2 pot{PokerLayout::BoardAt.x, PokerLayout::BoardAt.y + 90};
        for (const PotDto& p : e.pots) {
            for (const WinnerDto& w : p.winners) {
                SeatView* v = ViewOf(w.seat);
                if (!v) continue;
                const bool hero = v->Hero();
                const Vec2 at{v->Head.x, v->Head.y - 0.75f * v->Avatar};
                const std::string text = "+" + Coins(w.amount);
                if (_world) {
                    _world->PotToStack(v->Slot, w.amount, d);
                    if (Fx().winnerCheers) _world->Gesture(v->Slot, "win", Kit::Vector3::Zero());
                } else {
                    FlyChips(pot, v->Head, d, w.amount, &s, 6);
                }
                // The amount floats up shortly after the chips set off. Position and text are
                // captured by value because the event no longer exists by then.
                Animate(d + 0.45f, 0, nullptr, [this, at, text, hero] {
                    FloatText(at, text, Gold);
                    if (_audio) _audio->Play(hero ? PokerSound::Win : PokerSound::Chips, 0.9f);
                });
            }
            d += 1.1f;
        }
        // The dealer gathers the cards and shuffles once the last pot is paid.
        if (PokerWorld* world = World(); world && !e.pots.empty()) world->CollectAndShuffle(d + 0.2f);
        return;
    }
    if (e.k == "insured" || e.k == "insurance") {
        InsuranceEvent(e);
        return;
    }
    if (e.k == "return") {
        // A bet run backwards, from the felt to the player. Only chips move here; the figures come
        // from the state.
        if (SeatView* v = ViewOf(e.seat)) {
            if (_world)
                _world->BetToStack(v->Slot, e.amount, 0.3f);
            else
                FlyChips(v->BetAt, v->Head, 0, std::max<int64_t>(1, e.amount), &s, 2);
        }
    }
}

}  // namespace Games::Poker
