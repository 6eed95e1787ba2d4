// The UI tween list (one list, stepped once a frame), its easings and the table's 2D effects.
#include <algorithm>
#include <cmath>
#include <exception>

#include "games/poker/table/PokerScreen.h"
#include "kit/core/Log.h"
#include "kit/core/Random.h"
#include "kit/core/Time.h"

namespace Games::Poker {

using namespace Kit::UI;

namespace {
// Runs the table's timed effects. Animate queues a tween with a start time and a duration;
// StepAnims passes its progress k, from 0 to 1, to the step function, then drops the tween and
// calls its end function. The effects hold elements through weak handles, since an element may be
// destroyed while its tween waits or runs. Pictures and labels made for one effect leave the tree
// in the end function, while effects on existing elements, such as Pulse, restore the resting
// style there.
constexpr float Pi = 3.14159265f;
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
double Now() { return Kit::Time::UnscaledTime(); }
}  // namespace

void PokerScreen::Animate(float delay, float duration, std::function<void(float)> step,
                          std::function<void()> done, El* owner) {
    Anim a;
    a.Start = Now() + delay;
    // The floor keeps StepAnims from dividing by zero, so a tween of zero duration still reaches k
    // = 1 and ends.
    a.Duration = std::max(static_cast<double>(duration), 0.0001);
    a.Step = std::move(step);
    a.Done = std::move(done);
    a.Owner = owner;
    _anims.push_back(std::move(a));
}

void PokerScreen::StepAnims() {
    const double now = Now();
    // The size is read again on each turn, so a tween added by a step or an end function is
    // visited in this same pass.
    for (size_t i = 0; i < _anims.size(); ++i) {
        if (_anims[i].Start > now) continue;
        // The clamp makes the last step land on exactly 1 after a late frame: 0.5 s stepped at 0.4
        // and 0.7 s gives 0.8, then 1.
        const float k =
            static_cast<float>(std::clamp((now - _anims[i].Start) / _anims[i].Duration, 0.0, 1.0));
        bool failed = false;
        if (_anims[i].Step) {
            // Moved out and back (no copy, no allocation): a step may add tweens, which moves
            // the list, or clear it.
            auto step = std::move(_anims[i].Step);
            try {
                step(k);
            } catch (const std::exception& e) {
                Kit::Log::Warning(std::string("poker animation: ") + e.what());
                // A throwing tween is dropped like a finished one, so it cannot warn again each
                // frame, and its end function still cleans up.
                failed = true;
            }
            if (i < _anims.size()) _anims[i].Step = std::move(step);
        }
        if (i >= _anims.size()) break;  // a step cleared the list
        if (k >= 1 || failed) {
            // Taken out and erased before the call, so the end function may change the list, and
            // Moving no longer counts this tween.
            auto done = std::move(_anims[i].Done);
            _anims.erase(_anims.begin() + static_cast<std::ptrdiff_t>(i));
            // The next tween has slid into this slot. At 0 the unsigned index wraps, and the
            // loop's increment brings it back to 0.
            --i;
            if (done) {
                try {
                    done();
                } catch (const std::exception& e) {
                    Kit::Log::Warning(std::string("poker animation end: ") + e.what());
                }
            }
        }
    }
}

// Tweens still waiting out their delay count too; the owner is only compared, not dereferenced.
bool PokerScreen::Moving(const El* e) const {
    return e && std::any_of(_anims.begin(), _anims.end(), [e](const Anim& a) { return a.Owner == e; });
}

float PokerScreen::EaseOut(float k) { return 1 - (1 - k) * (1 - k) * (1 - k); }

// Both halves meet at 0.5; k = 0.25 gives 0.0625 and k = 0.75 gives 0.9375.
float PokerScreen::EaseInOut(float k) {
    if (k < 0.5f) return 4 * k * k * k;
    const float u = 2 - 2 * k;
    return 1 - u * u * u / 2;
}

// Overshoots to about 1.1 near k = 0.58 before settling at 1, so callers that must not exceed 1
// clamp it.
float PokerScreen::Back(float k) {
    const float u = k - 1;
    return 1 + 2.70158f * u * u * u + 1.70158f * u * u;
}

void PokerScreen::Flip(El* card, const std::optional<std::string>& face, float delay, float duration) {
    if (!card) return;
    Kit::Weak<El> c(card);
    Animate(
        delay, duration,
        [c](float k) {
            if (!c) return;
            // The width shrinks to a sliver at k = 0.5 and grows back; k = 0.25 and k = 0.75 both
            // give 0.5.
            const float sx = std::max(0.02f, k < 0.5f ? 1 - 2 * k : 2 * k - 1);
            c->Style().scale = ScaleXY{sx, 1 + 0.06f * std::sin(Pi * k)};
        },
        [c] {
            if (c) c->Style().scale = ScaleXY{1, 1};
        },
        card);
    // A second tween without a step swaps the face at half time, when the card is at its
    // narrowest. Its timing must stay tied to the first one's.
    Animate(delay + duration / 2, 0, nullptr, [this, c, face] {
        if (!c) return;
        SetFace(c.Get(), face);
        if (_audio) _audio->Play(PokerSound::Flip, 0.7f);
    });
}

void PokerScreen::SlideCard(Vec2 from, Vec2 to, float angle, float offset, float tilt, float delay,
                            std::function<void()> done, float endAlpha) {
    El* holder = _feltLayer->Add(Flat(from, angle + 160));
    auto card = CardPicture(FlatW, FlatH, std::nullopt);
    card->Style().left = offset - 23;
    card->Style().top = -32;
    card->Style().rotate = tilt;
    holder->ChildAt(0)->Add(std::move(card));
    // The card is in the tree from the start but stays invisible until its delay has passed.
    holder->Style().opacity = 0;
    Kit::Weak<El> h(holder);
    // Shared by any copies of the step function, so the sound plays once, when the card really
    // starts moving.
    auto first = std::make_shared<bool>(true);
    Animate(
        delay, 0.36f,
        [this, h, from, to, angle, endAlpha, first](float k) {
            if (!h) return;
            if (*first) {
                *first = false;
                if (_audio) _audio->Play(PokerSound::Deal, 0.6f);
            }
            const float e = Clamp01(EaseOut(k));
            // The card starts 160 degrees past its final angle and unwinds as it travels.
            MoveFlat(h.Get(), {from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e},
                     angle + 160 * (1 - e));
            h->Style().opacity = 1 - (1 - endAlpha) * k;
        },
        [h, done = std::move(done)] {
            if (h && h->Parent()) h->RemoveFromHierarchy();
            // Runs even if the holder has gone, so whatever waits for the card still continues.
            if (done) done();
        },
        holder);
}

void PokerScreen::FlyChips(Vec2 from, Vec2 to, float delay, int64_t amount, const StateDto* s, int count) {
    const int64_t bb = s ? std::max<int64_t>(s->table.bb, 1) : 1;
    // With a big blind of 100, amounts from 1000 start at index 1, 400 to 999 at 3 and smaller
    // ones at 4; the clamp below keeps the index inside ChipOrder.
    const int base = amount >= 10 * bb ? 1 : (amount < 4 * bb ? 4 : 3);
    for (int i = 0; i < count; ++i) {
        const float dx = Kit::Random::Range(-12.0f, 12.0f), dy = Kit::Random::Range(-6.0f, 6.0f);
        const int colour = std::min(base + i % 3, static_cast<int>(ChipOrder.size()) - 1);
        El* chip = _fxLayer->Add(Img(std::string("Chips/chip_") + ChipOrder[colour], 34, 26));
        chip->Style().opacity = 0;
        // Chips leave in a tighter bunch than they land: the start gets half of the random offset,
        // the end all of it.
        const Vec2 a{from.x + dx / 2, from.y + dy / 2}, b{to.x + dx, to.y + dy};
        Kit::Weak<El> c(chip);
        auto first = std::make_shared<bool>(true);
        Animate(
            delay + 0.045f * i, 0.42f,
            [this, c, a, b, i, first](float k) {
                if (!c) return;
                if (*first && i == 0 && _audio) _audio->Play(PokerSound::Chip, 0.6f);
                *first = false;
                const float e = Clamp01(EaseInOut(k));
                // The sine term lifts the path by 24 at half time and by nothing at either end.
                Place(c.Get(), {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e - 24 * std::sin(Pi * k)}, 34,
                      26);
                c->Style().opacity = k < 0.85f ? 1.0f : (1 - k) / 0.15f;
            },
            [c] {
                if (c && c->Parent()) c->RemoveFromHierarchy();
            },
            chip);
    }
}

void PokerScreen::Pulse(El* e) {
    if (!e) return;
    // Seat plates rest at their own scale, so the pulse multiplies that scale and returns to it
    // instead of to 1.
    const float b = e->Name().starts_with("pk-plate-") ? _plateScale : 1.0f;
    Kit::Weak<El> w(e);
    Animate(
        0, 0.3f,
        [w, b](float k) {
            if (w)
                w->Style().scale =
                    ScaleXY{b * (1 + 0.12f * std::sin(Pi * k)), b * (1 + 0.12f * std::sin(Pi * k))};
        },
        [w, b] {
            if (w) w->Style().scale = ScaleXY{b, b};
        });
}

void PokerScreen::Shake(El* e) {
    if (!e) return;
    Kit::Weak<El> w(e);
    Animate(
        0, 0.45f,
        [w](float k) {
            // The swing starts with an amplitude of 10 and dies out linearly with k.
            if (w) w->Style().translate = Translate{10 * std::sin(40 * k) * (1 - k), 0};
        },
        [w] {
            if (w) w->Style().translate = Translate{0, 0};
        });
}

void PokerScreen::FloatText(Vec2 at, const std::string& text, ColorF colour) {
    auto label = Text(text, 38, colour, true);
    Abs(label.get());
    // The text rises by 60, so this lower bound keeps its centre at 50 or below the top, and its
    // 60 high box at 20.
    const Vec2 c{at.x, std::max(at.y, 110.0f)};
    Place(label.get(), c, 300, 60);
    El* l = _fxLayer->Add(std::move(label));
    Kit::Weak<El> w(l);
    Animate(
        0, 1.8f,
        [w, c](float k) {
            if (!w) return;
            Place(w.Get(), {c.x, c.y - 60 * EaseOut(k)}, 300, 60);
            const float s = 0.6f + 0.55f * std::min(k / 0.2f, 1.0f);
            w->Style().scale = ScaleXY{s, s};
            w->Style().opacity = k < 0.7f ? 1.0f : (1 - k) / 0.3f;
        },
        [w] {
            if (w && w->Parent()) w->RemoveFromHierarchy();
        });
}

void PokerScreen::ShowEmoji(int seat, int id) {
    SeatView* v = ViewOf(seat);
    if (!v) return;
    const Vec2 c{v->Head.x, v->Head.y - 0.85f * v->Avatar};
    // An id out of range shows the nearest existing picture.
    El* pic = _fxLayer->Add(Img("Emoji/e" + std::to_string(std::clamp(id, 0, 11)), 104, 104));
    Place(pic, c, 104, 104);
    if (_audio) _audio->Play(PokerSound::Emoji, 0.7f);
    Kit::Weak<El> w(pic);
    Animate(
        0, 2.4f,
        [w, c](float k) {
            if (!w) return;
            Place(w.Get(), {c.x, c.y - 30 * k}, 104, 104);
            // Grows from 0.2 to 1.2 in the first 18 percent, then wobbles around 1.2 ever more
            // weakly.
            const float s =
                k < 0.18f ? Clamp01(Back(k / 0.18f)) + 0.2f : 1.2f + 0.1f * (1 - k) * std::sin(-18 * k);
            w->Style().scale = ScaleXY{s, s};
            w->Style().opacity = k < 0.75f ? 1.0f : 4 * (1 - k);
        },
        [w] {
            if (w && w->Parent()) w->RemoveFromHierarchy();
        });
}

void PokerScreen::MoveDealerButton(SeatView& to) {
    if (!_dealerButton || !Shown(_dealerButton)) return;
    // Layout gives the top left corner, while Place wants a centre, hence about half of 46 by 35
    // is added.
    const Vec2 from{_dealerButton->Layout().x + 23, _dealerButton->Layout().y + 17};
    const Vec2 target = to.ButtonAt;
    Kit::Weak<El> w(_dealerButton);
    Animate(
        0, 0.5f,
        [w, from, target](float k) {
            if (!w) return;
            const float e = Clamp01(EaseInOut(k));
            Place(w.Get(), {from.x + (target.x - from.x) * e, from.y + (target.y - from.y) * e}, 46, 35);
        },
        nullptr, _dealerButton);
}

void PokerScreen::PopSeat(SeatView& v) {
    if (!v.Pod) return;
    Kit::Weak<El> w(v.Pod);
    Animate(
        0, 0.45f,
        [w](float k) {
            if (!w) return;
            // The clamp cuts the overshoot: full size is reached at k of about 0.37, while the
            // opacity keeps rising to the end.
            const float s = 0.3f + 0.7f * Clamp01(Back(k));
            w->Style().scale = ScaleXY{s, s};
            w->Style().opacity = k;
        },
        [w] {
            if (!w) return;
            w->Style().scale = ScaleXY{1, 1};
            w->Style().opacity = 1;
        });
}

}  // namespace Games::Poker
