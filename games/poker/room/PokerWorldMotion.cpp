/*
 * Runs the room's timeline. Move queues slides, which carry an object between two poses, and Tw
 * queues tweens, which call a function with progress from 0 to 1; Step advances both on each
 * Update and calls an entry's callback after removing it. Slides of one object play strictly in
 * queue order. The deck is placed separately, in LateUpdate, while the dealer holds it.
 */
#include <algorithm>
#include <cmath>

#include "games/poker/room/PokerWorld.h"
#include "kit/core/Time.h"
#include "kit/math/Mathf.h"

namespace Games::Poker {

using Kit::Quaternion;
using Kit::SceneObject;
using Kit::Vector3;

// The start pose is passed in, not read when the slide begins, so chained slides must each start
// where the one before ends. Queue them in time order too.
void PokerWorld::Move(SceneObject& t, float delay, float dur, Vector3 from, Vector3 to, Quaternion qFrom,
                      Quaternion qTo, float lift, std::function<void()> done) {
    Slide s;
    s.T = &t;
    s.Start = Now() + delay;
    // Step divides by the duration, so zero or less becomes a tiny positive time.
    s.Dur = dur > 0 ? dur : 0.001f;
    s.Lift = lift;
    s.From = from, s.To = to, s.QFrom = qFrom, s.QTo = qTo;
    s.Done = std::move(done);
    slides_.push_back(std::move(s));
}

// True from the moment a slide is queued, including its delay, not just while the object is in
// motion.
bool PokerWorld::Moving(const SceneObject& t) const {
    return std::any_of(slides_.begin(), slides_.end(), [&](const Slide& s) { return s.T.Get() == &t; });
}

bool PokerWorld::Earlier(const Slide& s, size_t index) const {
    const SceneObject* node = s.T.Get();
    for (size_t i = 0; i < index && i < slides_.size(); ++i)
        if (slides_[i].T.Get() == node) return true;
    return false;
}

void PokerWorld::Tw(float delay, float dur, std::function<void(float)> step, std::function<void()> done) {
    tweens_.push_back({Now() + delay, std::max(dur, 0.001f), std::move(step), std::move(done)});
}

// While the dealer holds the deck its real position counts; otherwise hold_ stands in, the point
// to which the shuffle returns it.
Vector3 PokerWorld::DeckTop() const {
    const auto* deck = deckPile_.Get();
    const auto* dealer = dealer_.Get();
    const Vector3 base = deck && dealer && dealer->HoldLeft ? deck->Transform().LocalPosition() : hold_;
    return base + Vector3::Up() * 0.022f;
}

Vector3 PokerWorld::HoldWrist() const { return hold_ + Vector3{0.05f, 0.03f, 0.05f}; }

// Keeps a deal at least 0.1 behind shuffleEnd_: with 2 left on the shuffle, a delay of 0.5 becomes
// 2.1.
float PokerWorld::DealStart(float delay) const { return std::max(delay, shuffleEnd_ - Now() + 0.1f); }

void PokerWorld::Update() { Step(); }

void PokerWorld::Step() {
    if (chips_) chips_->Tick();
    const float now = Now();
    for (size_t i = 0; i < tweens_.size();) {
        if (tweens_[i].Start > now) {
            ++i;
            continue;
        }
        const float k = Kit::Mathf::Clamp01((now - tweens_[i].Start) / tweens_[i].Dur);
        if (tweens_[i].Step) tweens_[i].Step(k);
        if (k >= 1) {
            // Moved out and erased first, because the callback may queue more tweens and so
            // reallocate the list.
            auto done = std::move(tweens_[i].Done);
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
            if (done) done();
            continue;
        }
        ++i;
    }
    for (size_t i = 0; i < slides_.size();) {
        SceneObject* node = slides_[i].T.Get();
        // The object was destroyed: its slide goes too, and the callback is not called.
        if (!node) {
            slides_.erase(slides_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (slides_[i].Start > now || Earlier(slides_[i], i)) {
            ++i;
            continue;
        }
        const Slide& s = slides_[i];
        if (!node->ActiveSelf()) node->SetActive(true);
        const float c = Kit::Mathf::Clamp01((now - s.Start) / s.Dur);
        // Fast start, soft landing: halfway through the time, 0.875 of the way is covered. The
        // lift follows plain time, so it peaks halfway and is gone at the end.
        const float e = 1 - (1 - c) * (1 - c) * (1 - c);
        node->Transform().SetLocalPosition(s.From + (s.To - s.From) * e +
                                           Vector3::Up() * (std::sin(Kit::Mathf::PI * c) * s.Lift));
        node->Transform().SetLocalRotation(Quaternion::Slerp(s.QFrom, s.QTo, e));
        if (c >= 1) {
            auto done = std::move(slides_[i].Done);
            slides_.erase(slides_.begin() + static_cast<std::ptrdiff_t>(i));
            if (done) done();
            continue;
        }
        ++i;
    }
}

void PokerWorld::LateUpdate() { HoldDeck(); }

void PokerWorld::HoldDeck() {
    auto* dealer = dealer_.Get();
    auto* deck = deckPile_.Get();
    // Without HoldLeft the shuffle's tweens own the deck, and placing it here would undo their
    // work.
    if (!dealer || !deck || !dealer->HoldLeft) return;
    auto* hand = dealer->Bone(Kit::Anim::HumanBone::LeftHand);
    if (!hand) return;
    Vector3 grip = hand->Position();
    if (auto* finger = dealer->Owner().FindDescendant("LeftMiddleProximal"))
        grip = grip + (finger->Transform().Position() - grip) * 0.75f;
    deck->Transform().SetPosition(grip + Vector3{0, -0.036f, -0.055f});
    deck->Transform().SetLocalRotation(HoldRot);
}

}  // namespace Games::Poker
