// Between hands the dealer clears the felt and shuffles: every card slides to the gathering point,
// the deck is squared, split, riffled, squeezed, cut, restacked and taken back into the left
// hand. A fixed schedule of timed steps and slides on the room's own timeline.
#include <algorithm>
#include <cmath>
#include <memory>

#include "games/poker/room/PokerWorld.h"
#include "kit/math/Mathf.h"

namespace Games::Poker {

using Kit::Quaternion;
using Kit::SceneObject;
using Kit::Vector3;

namespace {

// Starts and stops gently: 0.25 gives about 0.16, 0.5 gives 0.5. Values outside 0 to 1 are
// clamped.
float Ease(float k) {
    const float c = Kit::Mathf::Clamp01(k);
    return c * c * (3 - 2 * c);
}

// Zero at both ends and highest in the middle, so adding it to a path leaves the end points alone.
Vector3 Arc(float k, float height) { return Vector3::Up() * (std::sin(Kit::Mathf::PI * k) * height); }

// What one shuffle works with: its piles, the hands' squeeze and its fixed points.
struct Shuffle {
    // w is the root's world position. g, q and deckFrom are local to the root, so the hand targets
    // below add w while the piles do not.
    Vector3 w, x{1, 0, 0}, g, q, deckFrom;
    Kit::Weak<SceneObject> deck, a, b, top;
    // Written by the squeeze tween and read by the hands' follow functions, which is how the two
    // stay in step.
    float press = 0;
    // Tween steps run on each frame, so each of these marks a set-up that must happen only once.
    bool squared = false, split = false, cut = false, restacked = false;

    // A world point for a hand beside a pile, with s = 1 for the +x side and -1 for the other. It
    // reads the pile's present position, so a hand given this as its follow function keeps up as
    // the pile moves. If the pile is gone it uses the gathering point.
    Vector3 Side(const Kit::Weak<SceneObject>& p, float s) const {
        const SceneObject* pile = p.Get();
        const Vector3 at = pile ? pile->Transform().LocalPosition() : g;
        return w + at + x * (0.071f * s) + Vector3::Up() * 0.03f + Vector3{0, 0, 0.045f};
    }
    Vector3 Over(const Kit::Weak<SceneObject>& p) const {
        const SceneObject* pile = p.Get();
        const Vector3 at = pile ? pile->Transform().LocalPosition() : g;
        return w + at + Vector3::Up() * 0.06f + Vector3{0, 0, 0.05f};
    }
};

void Place(const Kit::Weak<SceneObject>& p, Vector3 at) {
    if (auto* pile = p.Get()) pile->Transform().SetLocalPosition(at);
}

void Drop(Kit::Weak<SceneObject>& p) {
    if (auto* pile = p.Get()) SceneObject::DestroyImmediate(*pile);
    p = nullptr;
}

}  // namespace

// Empties the board, the seats and the muck and hands their cards to the caller, without
// destroying them. Once the lists are clear, no other method here can find a card that is about to
// be swept up. The order of the result also sets the stacking height in the gather.
std::vector<SceneObject*> PokerWorld::TakeTableCards() {
    std::vector<SceneObject*> cards;
    for (size_t i = 0; i < board_.size(); ++i) {
        if (auto* c = board_[i].Get()) cards.push_back(c);
        board_[i] = nullptr;
        boardFace_[i].clear();
    }
    for (auto& seat : seats_) {
        for (auto& card : seat.Cards)
            if (auto* c = card.Get()) cards.push_back(c);
        seat.Cards.clear();
    }
    for (auto& card : mucked_)
        if (auto* c = card.Get()) cards.push_back(c);
    mucked_.clear();
    return cards;
}

// Queues the whole shuffle at once as tweens at fixed times; only the details of the gather are
// queued when it begins. Without a dealer or a deck nothing is queued and shuffleEnd_ stays as it
// was.
void PokerWorld::CollectAndShuffle(float delay) {
    PokerPersonRig* dealer = dealer_.Get();
    if (!dealer || !deckPile_.Get()) return;
    // Held weakly because the steps run later, when the dealer may be gone; each one checks first.
    Kit::Weak<PokerPersonRig> rig = dealer;
    // Shared by the queued functions, which keep it alive after this method returns.
    auto run = std::make_shared<Shuffle>();
    run->w = root_->Transform().Position();
    run->g = gather_;
    run->q = gather_ - run->x * 0.13f;
    run->deck = deckPile_;
    const Vector3 G = run->g, X = run->x, up = Vector3::Up();
    // D is the start of the gather. D1, 1.1 later, is the base for the steps from squaring
    // onwards.
    const float D = delay, D1 = delay + 1.1f;
    shuffleEnd_ = Now() + D + 4.2f;

    // The gather: every card to the gathering point, the deck beside it, the hands in.
    Tw(D, 0.001f, nullptr, [this, run, rig, G, X, up] {
        // Set when the gather runs, not when it is queued, so SetBoard keeps working on the old
        // board during the delay.
        gathered_ = true;
        const auto cards = TakeTableCards();
        if (auto* d = rig.Get()) {
            // Releases the deck: HoldDeck stops placing it in the hand, which would otherwise
            // override the tween below.
            d->HoldLeft.reset();
            d->FollowLeft = [run] { return run->Over(run->deck); };
        }
        // Read only now, since the deck has been moving with the hand until this moment.
        if (auto* deck = run->deck.Get()) run->deckFrom = deck->Transform().LocalPosition();
        Tw(
            0, 0.35f,
            [run, G, X](float k) {
                auto* deck = run->deck.Get();
                if (!deck) return;
                const float e = Ease(k);
                deck->Transform().SetLocalPosition(run->deckFrom + (G + X * 0.16f - run->deckFrom) * e +
                                                   Arc(k, 0.02f));
                deck->Transform().SetLocalRotation(Quaternion::Slerp(HoldRot, Quaternion::Identity(), e));
            },
            [rig] {
                if (auto* d = rig.Get()) d->FollowLeft = nullptr;
            });
        if (auto* d = rig.Get()) {
            const Vector3 w = run->w;
            d->KeyRight(0.15f, d->Grip(w + Vector3{-0.16f, 0.76f, G.z - 0.2f}) + up * 0.015f);
            d->KeyLeft(0.4f, d->Grip(w + Vector3{0.12f, 0.76f, G.z - 0.2f}) + up * 0.015f);
            d->KeyRight(0.85f, d->Grip(w + G - X * 0.07f));
            d->KeyLeft(0.85f, d->Grip(w + G + X * 0.07f));
        }
        for (size_t j = 0; j < cards.size(); ++j) {
            SceneObject* card = cards[j];
            // Old slides have to go, because Step would make the gather slide wait behind them.
            // Their callbacks are dropped as well. This runs during Step's pass over the tweens,
            // so changing slides_ does not disturb the loop over slides.
            std::erase_if(slides_, [card](const Slide& s) { return s.T.Get() == card; });
            Kit::Weak<SceneObject> keep = card;
            // Cards leave 0.02 apart. The fifteenth starts 0.58 after the gather and arrives at
            // 1.08, just before the squaring at 1.1.
            Move(*card, 0.3f + 0.02f * static_cast<float>(j), 0.5f, card->Transform().LocalPosition(),
                 G + up * (0.0005f * static_cast<float>(j)), card->Transform().LocalRotation(),
                 Quaternion::Identity(), 0.012f, [keep] {
                     // The deck pile stands for the card from now on.
                     if (auto* c = keep.Get()) SceneObject::DestroyImmediate(*c);
                 });
        }
        if (Sound) Sound("gather");
    });

    // Square the deck at the gathering point.
    Tw(D1, 0.35f, [run, rig, G, X](float k) {
        if (k > 0 && !run->squared) {
            run->squared = true;
            // Skipped if the left hand is still following something; then neither hand is
            // redirected here.
            if (auto* d = rig.Get(); d && !d->FollowLeft) {
                d->FollowLeft = [run] { return run->Side(run->deck, 1); };
                d->FollowRight = [run] { return run->Side(run->deck, -1); };
            }
        }
        Place(run->deck, G + X * 0.16f + (G - (G + X * 0.16f)) * Ease(k));
    });

    // Split into two halves.
    Tw(D1 + 0.45f, 0.3f, [this, run, rig, G, X, up](float k) {
        if (!run->split) {
            run->split = true;
            auto& a = Pile(26);
            auto& b = Pile(26);
            a.Transform().SetLocalPosition(G);
            // The second half starts 0.011 higher, resting on the first, and sinks to the felt as
            // the two move apart.
            b.Transform().SetLocalPosition(G + up * 0.011f);
            run->a = &a;
            run->b = &b;
            // The deck object is emptied but kept, because the riffle fills it again and the rest
            // of the room refers to it.
            if (auto* deck = run->deck.Get()) SetPile(*deck, 0);
            if (auto* d = rig.Get()) {
                d->FollowLeft = [run] { return run->Side(run->a, 1); };
                d->FollowRight = [run] { return run->Side(run->b, -1); };
            }
        }
        const float e = Ease(k);
        Place(run->a, G + X * (0.07f * e));
        Place(run->b, G - X * (0.07f * e) + up * (0.011f * (1 - e)));
    });

    // Tilt the halves: their inner edges rise towards each other.
    Tw(D1 + 0.8f, 0.15f, [run](float k) {
        if (auto* a = run->a.Get()) a->Transform().SetLocalRotation(Quaternion::Euler(0, 0, -16 * k));
        if (auto* b = run->b.Get()) b->Transform().SetLocalRotation(Quaternion::Euler(0, 0, 16 * k));
    });

    // Riffle: the halves run down into the deck.
    Tw(
        D1 + 0.95f, 0.7f,
        [run, G, X](float k) {
            const float c = Kit::Mathf::Clamp01(k);
            // The halves lose cards as the deck gains them, so the total stays at 52. At c = 0.25
            // there are 19.5 left in each, rounded to 20, and the deck shows 12.
            const int n = static_cast<int>(std::nearbyint((1 - c) * 26));  // halves to even
            if (auto* a = run->a.Get()) SetPile(*a, n);
            if (auto* b = run->b.Get()) SetPile(*b, n);
            if (auto* deck = run->deck.Get()) SetPile(*deck, 52 - 2 * n);
            const float q = 0.07f - 0.015f * c;
            Place(run->a, G + X * q);
            Place(run->b, G - X * q);
            Place(run->deck, G);
        },
        [run, rig] {
            if (auto* d = rig.Get()) {
                // The hands move over to the deck before the halves are destroyed, so they do not
                // follow piles that no longer exist.
                d->FollowLeft = [run] { return run->Side(run->deck, 1); };
                d->FollowRight = [run] { return run->Side(run->deck, -1); };
            }
            Drop(run->a);
            Drop(run->b);
            if (auto* deck = run->deck.Get()) SetPile(*deck, 52);
        });
    // With no step and almost no duration, the callback acts as a single timed event; the same
    // form is used for the gather and the squeeze.
    Tw(D1 + 0.95f, 0.001f, nullptr, [this] {
        if (Sound) Sound("riffle");
    });

    // Squeeze twice.
    Tw(
        D1 + 1.7f, 0.5f,
        [run](float k) { run->press = std::fabs(std::sin(2 * Kit::Mathf::PI * k)) * 0.015f; },
        [run] { run->press = 0; });
    // The press peaks at 0.015 twice, a quarter and three quarters of the way through. It is
    // subtracted on the +x side and added on the other, so both hands move inwards.
    Tw(D1 + 1.7f, 0.001f, nullptr, [run, rig, X] {
        if (auto* d = rig.Get()) {
            d->FollowLeft = [run, X] { return run->Side(run->deck, 1) - X * run->press; };
            d->FollowRight = [run, X] { return run->Side(run->deck, -1) + X * run->press; };
        }
    });

    // Cut: the top half to the cut point.
    Tw(D1 + 2.3f, 0.35f, [this, run, rig, G, up](float k) {
        // The top half starts 0.011 up, on the 26 cards left below. Making it and shrinking the
        // deck in the same step keeps 52 cards in view.
        const Vector3 from = G + up * 0.011f;
        if (!run->cut) {
            run->cut = true;
            auto& top = Pile(26);
            top.Transform().SetLocalPosition(from);
            run->top = &top;
            if (auto* deck = run->deck.Get()) SetPile(*deck, 26);
            if (auto* d = rig.Get()) {
                d->FollowRight = [run] { return run->Over(run->top); };
                d->FollowLeft = [run] { return run->Side(run->deck, 1); };
            }
        }
        Place(run->top, from + (run->q - from) * Ease(k) + Arc(k, 0.03f));
    });

    // The bottom half onto it: one deck at the cut point.
    Tw(
        D1 + 2.75f, 0.35f,
        [run, rig, G, up](float k) {
            if (k > 0 && !run->restacked) {
                run->restacked = true;
                if (auto* d = rig.Get()) {
                    d->FollowLeft = [run] { return run->Over(run->deck); };
                    d->FollowRight = [run] { return run->Side(run->top, -1); };
                }
            }
            // The former bottom half lands 0.011 above the cut point, on top of the half already
            // lying there, which completes the cut.
            const Vector3 to = run->q + up * 0.011f;
            Place(run->deck, G + (to - G) * Ease(k) + Arc(k, 0.03f));
        },
        [run, rig] {
            // The two halves become one again: the upper pile object goes, and the deck takes all
            // 52 cards and drops to the cut point.
            Drop(run->top);
            if (auto* deck = run->deck.Get()) SetPile(*deck, 52);
            Place(run->deck, run->q);
            if (auto* d = rig.Get()) {
                d->FollowRight = nullptr;
                d->FollowLeft = [run] { return run->Over(run->deck); };
            }
        });

    // Back into the left hand.
    Tw(
        D1 + 3.2f, 0.4f,
        [this, run](float k) {
            auto* deck = run->deck.Get();
            if (!deck) return;
            const float e = Ease(k);
            // Ends at hold_ with HoldRot, the same rotation HoldDeck uses, so the deck does not
            // turn when the hand takes over.
            deck->Transform().SetLocalPosition(run->q + (hold_ - run->q) * e + Arc(k, 0.03f));
            deck->Transform().SetLocalRotation(Quaternion::Slerp(Quaternion::Identity(), HoldRot, e));
        },
        [this, run, rig] {
            if (auto* d = rig.Get()) {
                d->FollowLeft = nullptr;
                // Setting this gives the deck back to HoldDeck, and DeckTop reads its real
                // position again. It comes last because an earlier hand-over would fight the tween
                // for the deck.
                d->HoldLeft = run->w + HoldWrist();
            }
        });
}

}  // namespace Games::Poker
