// Win celebrations: deciding whom to cheer for a result, and the show in the middle of the table
// (glow, turning rays, plaque and ribbon, the amount counting up, the winning hand, chips and
// confetti), with the fanfare and the applause. Everything lives in the fx layer and its tweens.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "games/poker/protocol/PokerText.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/core/Random.h"
#include "kit/core/Time.h"
#include "kit/math/Checked.h"
#include "kit/text/Utf8.h"

namespace Games::Poker {

using namespace Kit::UI;

namespace {

constexpr float Pi = 3.14159265f;
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
double Now() { return Kit::Time::UnscaledTime(); }

using Kit::Checked::SaturatingAdd;

// Changes only the ASCII letters a to z. Every byte of a multi-byte UTF-8 character lies outside
// that range, so accented or non-Latin hand names pass through whole.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Makes an element ignore the pointer, so the show never takes taps meant for the table. Returning
// the same pointer lets the call wrap Add.
PokerScreen::El* Plain(PokerScreen::El* e) {
    e->SetPickingMode(PickingMode::Ignore);
    return e;
}

// A piece's opacity: fades in over `in` of its life and out over the part after `out`.
float PieceFade(float k, float in, float out, float outSpeed) {
    // With `in` 0.05, a piece at k = 0.025 is at half opacity.
    if (k < in) return k / in;
    // The fade starts without a jump only when outSpeed * (1 - out) is 1, as with the pairs used
    // below: 0.75 with 4, and 0.8 with 5. For 0.75 and 4, k = 0.875 gives 0.5. Change both numbers
    // together.
    if (k > out) return std::max(0.0f, outSpeed * (1 - k));
    return 1;
}

}  // namespace

// With no state there is nothing to judge, so the answer is false. A seat marked empty is skipped
// even if its allIn flag is set.
bool PokerScreen::AnyAllIn(const StateDto* s) {
    if (!s) return false;
    return std::any_of(s->seats.begin(), s->seats.end(),
                       [](const SeatDto& seat) { return !seat.empty && seat.allIn; });
}

// Big means at least bigWinBB big blinds, or a contested all-in of whatever size. The blind counts
// as at least 1 and the multiple as at least 2, so a zero setting can't make every pot big: bb 50
// with bigWinBB 0 needs 100, with 20 it needs 1000.
bool PokerScreen::BigWin(int64_t total, int64_t bb, int32_t bigWinBB, bool contestedAllIn) {
    int64_t need = 0;
    // On overflow the threshold becomes the largest amount there is, instead of a wrapped and
    // possibly negative number that any pot would reach.
    if (__builtin_mul_overflow(std::max<int64_t>(bb, 1), std::max<int64_t>(2, bigWinBB), &need))
        need = INT64_MAX;
    return total >= need || contestedAllIn;
}

// A non-finite setting is replaced before the clamp, because std::clamp hands a NaN straight back.
// The result lies between 1.5 and 11.2 seconds.
float PokerScreen::CelebrationLife(float seconds, bool big) {
    const float s = std::isfinite(seconds) ? seconds : 3.5f;
    return std::clamp(s, 1.5f, 10.0f) + (big ? 1.2f : 0.0f);
}

// The count runs for 1.3 seconds, which fits inside even the shortest show of 1.5.
int64_t PokerScreen::CountUp(int64_t amount, float t) {
    const float k = Clamp01(t / 1.3f);
    // The end value is returned as it is, not by way of double, which can't hold every whole
    // number above 2^53. The label therefore finishes on the exact amount.
    if (k >= 1) return amount;
    // The nearest whole number, an exact half to the even neighbour.
    return Kit::Checked::SaturatingRound<int64_t>(static_cast<double>(EaseOut(k)) *
                                                  static_cast<double>(amount));
}

std::string PokerScreen::CelebrationTitle(bool big, bool split,
                                          const std::optional<std::string>& winnerName) {
    // A split comes first and drops the name, since no single player won. After that, a name means
    // somebody other than the hero won, and no name means the hero did.
    if (split) return PokerText::T("SPLIT POT!");
    if (winnerName)
        return big ? PokerText::T("BIG WIN!") + "  " + *winnerName : PokerText::F("{0} WINS!", {*winnerName});
    return PokerText::T(big ? "BIG WIN!" : "YOU WIN!");
}

// Works out from the result who is cheered and for how much, then schedules the applause, the show
// and the sounds relative to `delay`. The first winner of the first pot stands for the hand
// whenever the hero has won nothing.
void PokerScreen::Cheers(const EventDto& e, const StateDto* s, float delay) {
    if (e.pots.empty() || e.pots[0].winners.empty()) return;
    const ShowDto& fx = ShowDto::Of(s ? &s->table : nullptr);
    const int mainSeat = e.pots[0].winners[0].seat;
    int64_t total = 0, heroTake = 0, mainTake = 0;
    int heroSeat = -1;
    std::vector<int> winnerSlots;
    for (const PotDto& pot : e.pots) {
        // The total runs over all pots, side pots included, and stops at the 64-bit limit instead
        // of wrapping.
        total = SaturatingAdd(total, pot.amount);
        for (const WinnerDto& w : pot.winners) {
            const SeatView* v = ViewOf(w.seat);
            // A player who wins several pots is listed once for each of them, so this list can
            // hold duplicates.
            if (v) winnerSlots.push_back(v->Slot);
            if (v && v->Hero()) {
                heroSeat = w.seat;
                // Takes add up over the pots: 300 from the main pot and 100 from a side pot are
                // cheered as 400.
                heroTake = SaturatingAdd(heroTake, w.amount);
            }
            // Kept outside the view checks, so the main winner's take is counted even when that
            // seat has no view.
            if (w.seat == mainSeat) mainTake = SaturatingAdd(mainTake, w.amount);
        }
    }
    const bool heroWon = heroSeat >= 0;
    std::optional<std::string> hand;
    std::vector<std::string> cards;
    // Hand name and cards are filled in only for a contested result; after a fold win both stay
    // empty and the plaque is built without them.
    if (e.contested)
        for (const ShownDto& shown : e.shown)
            if (shown.seat == (heroWon ? heroSeat : mainSeat)) {
                hand = shown.name;
                cards = shown.best;
            }
    const int64_t bb = s ? std::max<int64_t>(s->table.bb, 1) : 1;
    // Only the first pot decides whether this is a split. Different winners of the main and side
    // pots don't make one.
    const bool split = e.pots[0].winners.size() >= 2;
    // Size is judged by all pots together, not by the winner's own take, and a split is never big.
    const bool big = !split && BigWin(total, bb, fx.bigWinBB, e.contested && AnyAllIn(s));

    const SeatView* mainView = ViewOf(mainSeat);
    // Stands before the "me" check below, so the players clap for another winner even when the
    // show is kept for the hero's own wins.
    if (fx.playersClap && Applaud && mainView) Applaud(mainView->Slot, delay + 0.7f, winnerSlots);
    if (!heroWon && fx.celebrateWho == "me") return;

    // The scheduled callbacks may run after the screen is gone, so they hold it weakly and test it
    // first.
    Kit::Weak<PokerScreen> self(this);
    if (e.contested || fx.celebrateFolds) {
        std::optional<std::string> name;
        if (!heroWon) {
            // Set to an empty string, not left unset: an unset name would make CelebrationTitle
            // announce "YOU WIN!" for somebody else's pot. It stays empty if the seat isn't in the
            // state.
            name = std::string();
            if (s)
                for (const SeatDto& seat : s->seats)
                    if (seat.seat == mainSeat) name = seat.name;
        }
        Celebrate(heroWon ? heroTake : mainTake, hand, big, split, delay + 0.35f, name, cards);
        // A tween of zero length with no step function serves as a timer: only its end callback
        // does anything.
        Animate(delay + 1, 0, nullptr, [self] {
            if (self && self->_audio) self->_audio->Play(PokerSound::Clap, 1);
        });
        return;
    }
    // Reached for a win by folds when those aren't celebrated: the hero still hears coins and a
    // win sound, and other winners get nothing here.
    if (!heroWon) return;
    Animate(delay + 0.5f, 0, nullptr, [self] {
        if (!self || !self->_audio) return;
        self->_audio->Play(PokerSound::Coins, 0.6f);
        self->_audio->Play(PokerSound::Win, 0.6f);
    });
}

void PokerScreen::Celebrate(int64_t amount, const std::optional<std::string>& hand, bool big, bool split,
                            float delay, const std::optional<std::string>& winnerName,
                            const std::vector<std::string>& cards) {
    // Everything is captured by value because the show is built only after the delay, when the
    // caller's strings and cards may be gone.
    Kit::Weak<PokerScreen> self(this);
    Animate(delay, 0, nullptr, [self, amount, hand, big, split, winnerName, cards] {
        if (self) self->BuildCelebration(amount, hand, big, split, winnerName, cards);
    });
}

void PokerScreen::BuildCelebration(int64_t amount, const std::optional<std::string>& hand, bool big,
                                   bool split, const std::optional<std::string>& winnerName,
                                   const std::vector<std::string>& cards) {
    // The sounds come before the check of the celebrate setting, so the fanfare is heard even when
    // the picture is switched off.
    if (_audio) {
        _audio->Play(big ? PokerSound::FanfareBig : PokerSound::Fanfare, 1);
        _audio->Play(PokerSound::Coins, 1);
    }
    const ShowDto& fx = Fx();
    if (!fx.celebrate || !_fxLayer) return;
    const float life = CelebrationLife(fx.celebrateSeconds, big);
    // Measured on the unscaled clock, the same one Now() reads, so any comparison with this field
    // must use Now() too.
    _cheerUntil = Now() + life;
    Banner(std::nullopt);

    const Vec2 c{PokerLayout::BoardAt.x, PokerLayout::BoardAt.y - 190};
    const float g = big ? 980.0f : 820.0f;
    const bool hasCards = !cards.empty();
    const bool hasHand = hand && !hand->empty();

    // The whole show hangs from one root, so removing that at the end also takes away any coins
    // and confetti still in flight.
    auto rootBox = std::make_unique<El>();
    Fill(rootBox.get());
    rootBox->SetName("pk-cheer");
    El* root = Plain(_fxLayer->Add(std::move(rootBox)));

    El* glow = Plain(root->Add(std::make_unique<El>()));
    Abs(glow);
    SetImage(glow, "Ui/glow");
    glow->Style().backgroundScaleMode = ScaleMode::StretchToFill;
    glow->Style().backgroundTint = ColorF{1, 0.8f, 0.35f, 0.9f};
    Place(glow, c, 0.95f * g, 0.6f * g);
    // Parts start invisible and are brought up by the tween below, so nothing flashes at full
    // strength before its first step.
    glow->Style().opacity = 0;

    El* rays = Plain(root->Add(std::make_unique<El>()));
    rays->SetName("pk-cheer-rays");
    Abs(rays);
    BackgroundImage picture;
    picture.texture = Rays();
    rays->Style().backgroundImage = picture;
    rays->Style().backgroundScaleMode = ScaleMode::StretchToFill;
    Place(rays, c, g, g);
    rays->Style().opacity = 0;
    Show(rays, fx.rays);

    El* pieces = Plain(root->Add(std::make_unique<El>()));
    pieces->SetName("pk-cheer-pieces");
    Fill(pieces);

    // The plaque is sized for what it will hold: the card row needs the most height, then the hand
    // name, then the amount alone.
    const float groupH = hasCards ? 330.0f : (hasHand ? 246.0f : 206.0f);
    El* group = Plain(root->Add(std::make_unique<El>()));
    group->SetName("pk-cheer-plaque");
    Abs(group);
    Place(group, {c.x, c.y + 10}, big ? 820.0f : 780.0f, groupH);
    group->Style().opacity = 0;

    El* plaque = Plain(group->Add(std::make_unique<El>()));
    Fill(plaque);
    Sliced(plaque, "Ui/win_plaque", 130, 130, 130, 130);
    plaque->Style().flexDirection = FlexDirection::Column;
    plaque->Style().alignItems = Align::Center;
    plaque->Style().justifyContent = Justify::FlexStart;
    plaque->Style().paddingTop = 70;

    El* ribbon = Plain(group->Add(std::make_unique<El>()));
    Abs(ribbon);
    Sliced(ribbon, "Ui/win_ribbon", 0, 160, 0, 160);
    auto& rs = ribbon->Style();
    // Negative insets let the ribbon stick out 70 on each side, so an 820 wide plaque carries a
    // 960 wide ribbon.
    rs.left = -70;
    rs.right = -70;
    rs.top = -58;
    rs.height = 120;
    rs.alignItems = Align::Center;
    rs.justifyContent = Justify::Center;
    rs.paddingBottom = 12;
    const std::string titleText = CelebrationTitle(big, split, winnerName);
    // Counts decoded characters, not bytes, so titles in other scripts aren't shrunk too early.
    // "BIG WIN!" plus two spaces is 10 characters: a name of four letters gives 14 and keeps the
    // large size, one of five gives 15 and drops to 40.
    const bool shortTitle = Kit::Text::Decode(titleText).size() < 15;
    auto titleLabel =
        Text(titleText, shortTitle ? (big ? 48.0f : 46.0f) : 40.0f, ColorF{1, 0.92f, 0.62f, 1}, true);
    titleLabel->SetName("pk-cheer-title");
    auto& ts = titleLabel->Style();
    ts.textOutlineColor = ColorF{0.3f, 0.02f, 0.03f, 1};
    ts.textOutlineWidth = 0.2f;
    ts.textShadow = TextShadow{{0, 3}, 4, ColorF{0.2f, 0, 0, 0.9f}};
    ts.letterSpacing = 2;
    Label* title = ribbon->Add(std::move(titleLabel));

    El* pill = Plain(plaque->Add(std::make_unique<El>()));
    Sliced(pill, "Ui/win_pill", 59, 59, 59, 59);
    auto& ps = pill->Style();
    ps.height = 64;
    ps.flexDirection = FlexDirection::Row;
    ps.alignItems = Align::Center;
    ps.justifyContent = Justify::Center;
    ps.paddingLeft = 14;
    ps.paddingRight = 30;
    ps.flexShrink = 0;
    El* chip = pill->Add(Img("Ui/chip_icon", 44, 44));
    chip->Style().position = Position::Relative;
    chip->Style().marginRight = 10;
    chip->Style().flexShrink = 0;
    auto amountLabel = Text("+" + Coins(0), big ? 50.0f : 46.0f, ColorF{1, 1, 1, 1}, true);
    amountLabel->SetName("pk-cheer-amount");
    amountLabel->Style().textAlign = TextAnchor::MiddleLeft;
    Label* amountText = pill->Add(std::move(amountLabel));

    Label* handText = nullptr;
    if (hasHand) {
        auto label = Text(Upper(PokerText::T(*hand)), 30, ColorF{0.96f, 0.82f, 0.45f, 1}, true);
        label->SetName("pk-cheer-hand");
        label->Style().height = 42;
        label->Style().marginTop = 8;
        label->Style().letterSpacing = 5;
        label->Style().opacity = 0;
        label->Style().flexShrink = 0;
        handText = plaque->Add(std::move(label));
    }
    std::vector<El*> faces;
    if (hasCards) {
        El* row = Plain(plaque->Add(std::make_unique<El>()));
        row->Style().flexDirection = FlexDirection::Row;
        row->Style().marginTop = 6;
        row->Style().flexShrink = 0;
        for (const std::string& code : cards) {
            // An empty code has no picture and is skipped. The element name uses the number of
            // faces placed so far, so the names stay consecutive.
            if (code.empty()) continue;
            El* card = row->Add(Img("Cards/" + code, 56, 78));
            card->SetName("pk-cheer-card-" + std::to_string(faces.size()));
            auto& cs = card->Style();
            cs.position = Position::Relative;
            cs.marginLeft = cs.marginRight = 5;
            cs.flexShrink = 0;
            Round(card, 6);
            Border(card, 2, ColorF{0.95f, 0.78f, 0.36f, 1});
            cs.opacity = 0;
            faces.push_back(card);
        }
    }

    // The tween holds its elements weakly and checks each one. `hd` is null from the start when
    // there is no hand name.
    Kit::Weak<El> r(root), gw(glow), ry(rays), gr(group), ti(title), hd(handText);
    Kit::Weak<Label> am(amountText);
    std::vector<Kit::Weak<El>> cardRefs(faces.begin(), faces.end());
    // The step function is a const lambda with its own copies, so the last number shown lives
    // behind a shared pointer. It starts at 0 to match the label's first text.
    auto counted = std::make_shared<int64_t>(0);
    Animate(
        0, life,
        [=](float k) {
            if (!r) return;
            const float t = k * life;
            // Full strength until 82% of the life, then a straight fade to zero: k = 0.91 gives
            // 0.5.
            const float f = k > 0.82f ? (1 - k) / 0.18f : 1.0f;
            if (gr) {
                const float s = t < 0.55f ? 0.3f + 0.7f * Back(t / 0.55f) : 1.0f;
                gr->Style().scale = ScaleXY{s, s};
                gr->Style().opacity = f * Clamp01(6 * t);
            }
            if (ti) {
                // The title starts to pulse by 4% once the plaque has grown. The sine starts from
                // zero at that moment, so the size doesn't jump.
                const float s = t < 0.55f ? 1.0f : 1 + 0.04f * std::sin(7 * (t - 0.55f));
                ti->Style().scale = ScaleXY{s, s};
            }
            // The hand name fades in between 0.4 and about 0.73 seconds.
            if (hd) hd->Style().opacity = Clamp01(3 * t - 1.2f);
            for (size_t i = 0; i < cardRefs.size(); ++i) {
                if (!cardRefs[i]) continue;
                // Cards turn up one after another, each taking 0.3 seconds and starting 0.12 after
                // the one before. The fifth (i = 4) runs from 0.98 to 1.28 seconds.
                const float w = Clamp01((t - 0.5f - 0.12f * static_cast<float>(i)) / 0.3f);
                auto& cs = cardRefs[i]->Style();
                cs.opacity = w;
                // The width follows a cosine from edge-on to full, which looks like a card turning
                // over. The floor of 0.05 keeps the scale from reaching zero.
                cs.scale = ScaleXY{std::max(std::fabs(std::cos((1 - w) * Pi / 2)), 0.05f), 1};
                cs.translate = Translate{0, (1 - Back(w)) * 26};
            }
            // The step runs far more often than the number changes, so the text is set only when
            // the count has moved.
            if (const int64_t shown = CountUp(amount, t); am && shown != *counted) {
                *counted = shown;
                am->SetText("+" + Coins(shown));
            }
            // Rays and glow come in over the first 12% of the life and leave with the same fade as
            // the plaque.
            const float in = k < 0.12f ? k / 0.12f : f;
            if (ry) {
                ry->Style().rotate = 22 * t;
                ry->Style().opacity = 0.85f * in;
            }
            if (gw) gw->Style().opacity = (0.75f + 0.25f * std::sin(6 * t)) * in;
        },
        [r] {
            // The root may already have been taken out of the tree, so its parent is checked
            // before removal.
            if (r && r->Parent()) r->RemoveFromHierarchy();
        },
        root);

    if (fx.coins) {
        for (int i = 0, n = big ? 44 : 26; i < n; ++i)
            Coin(pieces, c, Kit::Random::Range(0.0f, big ? 0.6f : 0.35f));
        // Rain keeps starting until 62% of the life. With a life of 3.5 seconds the last coin may
        // start at 2.17 and want up to 2.1 more, so late ones are cut off with the root.
        for (int i = 0, n = big ? 70 : 36; i < n; ++i)
            CoinRain(pieces, c.x, Kit::Random::Range(0.15f, 0.62f * life));
    }
    if (big && fx.confetti)
        for (int i = 0; i < 70; ++i) Confetti(pieces, c, Kit::Random::Range(0.0f, 1.2f));
}

void PokerScreen::Coin(El* root, Vec2 from, float delay) {
    if (!root) return;
    const float s = Kit::Random::Range(26.0f, 46.0f);
    // Y grows downwards here, so angles from 200 to 340 degrees all point up, with 270 straight
    // up.
    const float a = Kit::Random::Range(200.0f, 340.0f) * Pi / 180;
    const float v = Kit::Random::Range(520.0f, 1050.0f);
    const float w = Kit::Random::Range(5.0f, 11.0f);
    const float r = Kit::Random::Range(-260.0f, 260.0f);
    const float length = Kit::Random::Range(1.6f, 2.4f);
    El* coin = root->Add(Img("Ui/chip_icon", s, s));
    coin->Style().backgroundScaleMode = ScaleMode::StretchToFill;
    Place(coin, from, s, s);
    coin->Style().opacity = 0;
    Kit::Weak<El> p(coin);
    Animate(
        delay, length,
        [=](float k) {
            if (!p) return;
            const float t = k * length;
            // Thrown motion with a downward pull. At v = 800 straight up, the coin peaks after
            // about 0.53 seconds, some 213 above its start, and is back level at about 1.07.
            const Vec2 at{from.x + v * std::cos(a) * t, from.y + v * std::sin(a) * t + 750 * t * t};
            // The width swings with the cosine while the height stays, so the coin seems to spin.
            // The extra 3 keeps an edge-on coin visible.
            Place(p.Get(), at, s * std::fabs(std::cos(w * t)) + 3, s);
            p->Style().rotate = r * t;
            p->Style().opacity = PieceFade(k, 0.05f, 0.75f, 4);
        },
        [p] {
            if (p && p->Parent()) p->RemoveFromHierarchy();
        },
        root);
}

void PokerScreen::CoinRain(El* root, float midX, float delay) {
    if (!root) return;
    const float s = Kit::Random::Range(28.0f, 50.0f);
    const float x0 = midX + Kit::Random::Range(-760.0f, 760.0f);
    const float v = Kit::Random::Range(380.0f, 620.0f);
    const float d = Kit::Random::Range(-60.0f, 60.0f);
    const float w = Kit::Random::Range(4.0f, 9.0f);
    const float length = Kit::Random::Range(1.5f, 2.1f);
    El* coin = root->Add(Img("Ui/chip_icon", s, s));
    coin->Style().backgroundScaleMode = ScaleMode::StretchToFill;
    // Starts above the top edge and stays invisible until its delay is over.
    Place(coin, {x0, -60}, s, s);
    coin->Style().opacity = 0;
    Kit::Weak<El> p(coin);
    Animate(
        delay, length,
        [=](float k) {
            if (!p) return;
            const float t = k * length;
            Place(p.Get(), {x0 + d * t, -60 + v * t + 260 * t * t}, s * std::fabs(std::cos(w * t)) + 3, s);
            p->Style().opacity = PieceFade(k, 0.06f, 0.8f, 5);
        },
        [p] {
            if (p && p->Parent()) p->RemoveFromHierarchy();
        },
        root);
}

void PokerScreen::Confetti(El* root, Vec2 from, float delay) {
    if (!root) return;
    const ColorF colour = ConfettiColours[static_cast<size_t>(Kit::Random::Range(0, 6))];
    const float w = Kit::Random::Range(9.0f, 15.0f);
    const float h = Kit::Random::Range(14.0f, 24.0f);
    const float x0 = from.x + Kit::Random::Range(-620.0f, 620.0f);
    const float f = Kit::Random::Range(260.0f, 420.0f);
    const float a = Kit::Random::Range(30.0f, 70.0f);
    const float q = Kit::Random::Range(2.0f, 4.0f);
    const float flip = Kit::Random::Range(5.0f, 10.0f);
    const float length = Kit::Random::Range(2.8f, 3.6f);
    El* strip = Plain(root->Add(std::make_unique<El>()));
    Abs(strip);
    strip->Style().backgroundColor = colour;
    Place(strip, {x0, -40}, w, h);
    strip->Style().opacity = 0;
    Kit::Weak<El> p(strip);
    Animate(
        delay, length,
        [=](float k) {
            if (!p) return;
            const float t = k * length;
            // Paper falls at a steady speed, without the squared term the coins have, and sways
            // sideways. Here the height shrinks instead of the width, so the strip tumbles end
            // over end.
            Place(p.Get(), {x0 + a * std::sin(q * t), -40 + f * t}, w, h * std::fabs(std::cos(flip * t)) + 2);
            // The tilt uses the same sine as the sway, so the strip leans furthest where it swings
            // furthest.
            p->Style().rotate = 40 * std::sin(q * t);
            p->Style().opacity = PieceFade(k, 0.05f, 0.8f, 5);
        },
        [p] {
            if (p && p->Parent()) p->RemoveFromHierarchy();
        },
        root);
}

PokerScreen::TexPtr PokerScreen::Rays() {
    // The picture is computed once, on first use, and shared by later shows.
    if (_rays) return _rays;
    constexpr int N = 256;
    std::vector<uint8_t> px(static_cast<size_t>(N) * N * 4);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            // Pixel centres are mapped to -1..1, so the pattern is symmetric about the middle: the
            // first column lands at about -0.996.
            const double y = ((i + 0.5) / N) * 2 - 1, x = ((j + 0.5) / N) * 2 - 1;
            const double d = std::sqrt(x * x + y * y);
            // The absolute cosine of eight times the angle has 16 peaks around the circle, and the
            // sixth power narrows them into separate rays.
            const double c = std::pow(std::fabs(std::cos(8 * std::atan2(y, x))), 6);
            const double n = 1 - std::min(d, 1.0);
            auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
            // Rays fade towards the rim and are held back inside d = 0.25, where they would merge;
            // a soft disc fills the middle out to d = 0.625. On a ray at d = 0.5 this is 0.55 +
            // 0.07 = 0.62.
            const double alpha = clamp(1.1 * c * clamp(1 - d) * clamp(4 * d) + 0.35 * clamp(1 - 1.6 * d));
            uint8_t* p = &px[(static_cast<size_t>(i) * N + j) * 4];
            p[0] = 255;
            p[1] = static_cast<uint8_t>(static_cast<int>(205 + 40 * n));
            // Green runs from 205 to 245 and blue from 110 to 190 towards the centre, so both fit
            // a byte without clamping.
            p[2] = static_cast<uint8_t>(static_cast<int>(110 + 80 * n));
            p[3] = static_cast<uint8_t>(static_cast<int>(255 * alpha));
        }
    Kit::Gfx::TextureOptions options;
    options.wrap = Kit::Gfx::WrapMode::Clamp;
    options.name = "poker_rays";
    _rays = Kit::Gfx::Texture::FromTopDownPixels(N, N, px, options);
    return _rays;
}

}  // namespace Games::Poker
