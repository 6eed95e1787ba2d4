/*
 * Animates a seated person by steering the hands, the upper body and the gaze through an
 * Animator's inverse kinematics. Gestures such as Bet or Clap do not move anything themselves:
 * they queue timed wrist positions in rk_ and lk_ and set a lean and sometimes a gaze target.
 * Update samples those queues, eases r_, l_, lean_ and look_ towards the results, and starts idle
 * gestures when the person is free. The Animator then calls Ik, which applies the eased values.
 * Update must first place the hips on the seat and record the body's rest rotations; until then Ik
 * does nothing.
 */
#include "games/poker/room/PokerPersonRig.h"

#include <algorithm>
#include <cmath>

#include "kit/core/Random.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/math/Mathf.h"
#include "kit/math/Perlin.h"

namespace Games::Poker {

using Kit::Quaternion;
using Kit::Vector3;
using Kit::Anim::HumanBone;

namespace {

constexpr Vector3 U{0, 1, 0};
constexpr float kPi = Kit::Mathf::PI;

// Share of the remaining gap to close in a frame of dt, so that easing runs at the same speed at
// any frame rate. Rate 14 at 1/60 s gives about 0.21.
float Follow(float rate, float dt) { return Kit::Mathf::Clamp01(1 - std::exp(-rate * dt)); }

}  // namespace

PokerPersonRig::PokerPersonRig() {
    // The seed shifts this person's noise and breathing, so that people at one table do not move
    // in step.
    seed_ = Kit::Random::Range(0.0f, 100.0f);
    nextIdle_ = Now() + Kit::Random::Range(3.0f, 9.0f);
}

PokerPersonRig::~PokerPersonRig() = default;

// Key times, busyUntil_, nextIdle_ and the clap window are all measured on this clock, so they
// must not be mixed with another one.
float PokerPersonRig::Now() { return static_cast<float>(Kit::Time::ScaledTime()); }

void PokerPersonRig::OnCreate() {
    animator_ = Owner().GetComponent<Kit::Anim::Animator>();
    // The callback holds a bare this, which is why OnDestroy drops the subscription.
    if (animator_) beforeIk_ = animator_->BeforeIk().Subscribe([this](Kit::Anim::Animator& a) { Ik(a); });
}

void PokerPersonRig::OnDestroy() { beforeIk_.Reset(); }

Kit::Transform* PokerPersonRig::Bone(HumanBone b) const {
    return animator_ ? animator_->GetBoneTransform(b) : nullptr;
}

// Wrist position for fingers at p: the wrist stays a little behind and above the point touched.
Vector3 PokerPersonRig::Grip(Vector3 p) const { return p - Facing * 0.065f + U * 0.035f; }

Vector3 PokerPersonRig::RestRight() const {
    const float k = Dealer ? 0.12f : 0.15f, f = Dealer ? 0 : 0.02f;
    return TableEdge + right_ * k + Facing * f + U * 0.01f;
}

Vector3 PokerPersonRig::RestLeft() const {
    // While something is held, its position replaces the rest place, so left-hand gestures end
    // back there.
    if (HoldLeft) return *HoldLeft;
    const float k = Dealer ? 0.12f : 0.15f, f = Dealer ? 0 : 0.02f;
    return TableEdge - right_ * k + Facing * f + U * 0.01f;
}

Vector3 PokerPersonRig::Reach(Vector3 target, float most) const {
    const Vector3 b = TableEdge - Facing * 0.05f;
    Vector3 off{target.x - b.x, 0, target.z - b.z};
    if (off.Magnitude() > most) off = off.Normalized() * most;
    const float y = std::max(target.y, TableEdge.y - 0.05f) + 0.02f;
    return {b.x + off.x, y, b.z + off.z};
}

void PokerPersonRig::AddKey(std::vector<Key>& keys, float t, Vector3 p) {
    // The keys are kept in time order, so the new one goes after those at or before its time, where
    // a stable sort would put it (a sort's buffer allocated on every key).
    const auto at =
        std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Key& k) { return time < k.T; });
    keys.insert(at, {t, p});
}

void PokerPersonRig::KeyRight(float delay, Vector3 wrist) {
    const float t = Now() + delay;
    AddKey(rk_, t, wrist);
    // Extends the busy time but not nextIdle_; Idle checks both, so it still waits for the key to
    // pass.
    busyUntil_ = std::max(busyUntil_, t + 0.2f);
    leanTo_ = 0.9f;
}

void PokerPersonRig::KeyLeft(float delay, Vector3 wrist) {
    const float t = Now() + delay;
    AddKey(lk_, t, wrist);
    busyUntil_ = std::max(busyUntil_, t + 0.2f);
    leanTo_ = 0.9f;
}

// Reserves the time of a gesture. Taking the larger value keeps a short gesture from cutting short
// a longer one already queued. A Tap at t = 10 keeps the person busy until 10.8 and puts the next
// idle no earlier than 12.8 to 15.8.
void PokerPersonRig::Start(float t, float busy) {
    busyUntil_ = std::max(busyUntil_, t + busy);
    nextIdle_ = std::max(nextIdle_, t + busy + Kit::Random::Range(2.0f, 5.0f));
}

void PokerPersonRig::Tap(float delay) {
    const float t = Now() + delay;
    Start(t, 0.8f);
    const Vector3 rr = RestRight(), f = Facing * 0.1f;
    // Two knocks: the wrist goes down at 0.13 and again at 0.38, with a lower lift between them.
    AddKey(rk_, t, rr + f + U * 0.08f);
    AddKey(rk_, t + 0.13f, rr + f - U * 0.02f);
    AddKey(rk_, t + 0.26f, rr + f + U * 0.05f);
    AddKey(rk_, t + 0.38f, rr + f - U * 0.02f);
    AddKey(rk_, t + 0.7f, rr);
    leanTo_ = 0.6f;
}

void PokerPersonRig::Bet(Vector3 to, float delay) {
    const float t = Now() + delay;
    Start(t, 1.0f);
    const Vector3 rr = RestRight(), reach = Reach(to, 0.55f);
    AddKey(rk_, t, rr + Facing * 0.04f + U * 0.04f);
    AddKey(rk_, t + 0.35f, reach);
    AddKey(rk_, t + 0.5f, reach + U * 0.03f);
    AddKey(rk_, t + 0.9f, rr);
    leanTo_ = 1;
}

void PokerPersonRig::Fold(float delay) {
    const float t = Now() + delay;
    Start(t, 1.0f);
    const Vector3 rl = RestLeft();
    // With no Cards callback the hand acts on a spot 0.25 in front of its rest place.
    const Vector3 q = Cards ? Cards() : rl + Facing * 0.25f;
    AddKey(lk_, t, q - right_ * 0.03f + U * 0.03f);
    AddKey(lk_, t + 0.2f, q);
    AddKey(lk_, t + 0.5f, q + Facing * 0.28f + right_ * 0.06f);
    AddKey(lk_, t + 0.95f, rl);
    // Negative, so the body tips the opposite way from the reaching gestures.
    leanTo_ = -0.6f;
}

void PokerPersonRig::Cheer(float delay) {
    const float t = Now() + delay;
    Start(t, 1.4f);
    const Vector3 rr = RestRight(), rl = RestLeft();
    AddKey(rk_, t, rr + U * 0.28f - Facing * 0.1f + right_ * 0.05f);
    AddKey(rk_, t + 0.45f, rr + U * 0.34f - Facing * 0.06f);
    AddKey(rk_, t + 1.2f, rr);
    AddKey(lk_, t, rl + U * 0.28f - Facing * 0.1f - right_ * 0.05f);
    AddKey(lk_, t + 0.45f, rl + U * 0.34f - Facing * 0.06f);
    AddKey(lk_, t + 1.2f, rl);
    leanTo_ = -0.8f;
}

void PokerPersonRig::Peek(float delay) {
    if (!Cards) return;
    const float t = Now() + delay;
    Start(t, 1.6f);
    const Vector3 q = Cards(), rr = RestRight(), rl = RestLeft(), r = right_;
    AddKey(rk_, t, q + r * 0.03f + U * 0.03f);
    AddKey(rk_, t + 0.3f, q + r * 0.02f + U * 0.045f);
    AddKey(rk_, t + 1.0f, q + r * 0.02f + U * 0.04f);
    AddKey(rk_, t + 1.45f, rr);
    AddKey(lk_, t, q - r * 0.05f + U * 0.02f);
    AddKey(lk_, t + 0.3f, q - r * 0.04f + U * 0.015f);
    AddKey(lk_, t + 1.0f, q - r * 0.04f + U * 0.015f);
    AddKey(lk_, t + 1.45f, rl);
    leanTo_ = 0.9f;
    lookTo_ = q;
}

void PokerPersonRig::Deal(Vector3 target, float delay) {
    const float t = Now() + delay;
    Start(t, 0.6f);
    // Deal's first keys lie before t so that the hands are at the deck in time. With a short delay
    // they are already past, and Sample simply joins the path partway.
    AddKey(rk_, t - 0.14f, Deck + U * 0.03f - right_ * 0.03f);
    AddKey(rk_, t + 0.08f, Reach(target, 0.5f) + U * 0.04f);
    AddKey(rk_, t + 0.45f, RestRight());
    AddKey(lk_, t - 0.14f, Deck + U * 0.06f + right_ * 0.02f);
    AddKey(lk_, t + 0.7f, RestLeft());
    leanTo_ = 0.5f;
    lookTo_ = target;
}

void PokerPersonRig::Push(Vector3 target, float delay) {
    const float t = Now() + delay;
    Start(t, 1.2f);
    // Both ends are limited by Reach before the hands are spread to either side, so the hands stay
    // level with each other and move as a pair.
    const Vector3 p = Reach(TableMiddle - Facing * 0.1f + U * 0.02f, 0.6f), to = Reach(target, 0.6f);
    AddKey(rk_, t, p + right_ * 0.12f);
    AddKey(rk_, t + 0.45f, to + right_ * 0.1f);
    AddKey(rk_, t + 1.0f, RestRight());
    AddKey(lk_, t, p - right_ * 0.12f);
    AddKey(lk_, t + 0.45f, to - right_ * 0.1f);
    AddKey(lk_, t + 1.0f, RestLeft());
    leanTo_ = 1;
    lookTo_ = target;
}

void PokerPersonRig::Pitch(Vector3 deckTop, Vector3 release, float delay) {
    const float t = Now() + delay;
    Start(t, 0.3f);
    const Vector3 d = deckTop + Facing * 0.1f + right_ * 0.03f;
    // The hand hovers over the deck, dips to the card, and lets go at t exactly. There is no key
    // back to rest: the hand ends near the deck, ready for another Pitch, and Sample returns it to
    // rest 0.25 s after the last key.
    AddKey(rk_, t - 0.2f, Grip(d) + U * 0.025f);
    AddKey(rk_, t - 0.09f, Grip(d) + U * 0.005f);
    AddKey(rk_, t, Grip(release) + U * 0.02f);
    AddKey(rk_, t + 0.14f, Grip(deckTop) + right_ * 0.07f + U * 0.04f);
    leanTo_ = 0.5f;
    lookTo_ = release;
}

// Five claps with a beat of 0.2 meet at t + 0.35, 0.55, 0.75, 0.95 and 1.15, and open half a beat
// after each. The hands are back at rest at clapEnd_ = t + 1.8, and the person is busy until t +
// 1.95.
void PokerPersonRig::Clap(float delay, int claps) {
    const float t = Now() + delay;
    const float i = Kit::Random::Range(0.17f, 0.22f);
    // A negative count is treated as 0, which keeps the end after the start; the hands then just
    // rise and sink.
    const float n = static_cast<float>(std::max(claps, 0));
    Start(t, 0.45f + i * n + 0.5f);
    const Vector3 rr = RestRight(), rl = RestLeft();
    const Vector3 m = (rr + rl) * 0.5f + U * ClapUp + Facing * ClapAhead;
    AddKey(rk_, t, m + right_ * ClapApart);
    AddKey(lk_, t, m - right_ * ClapApart);
    for (int c = 0; c < claps; ++c) {
        const float at = t + 0.35f + i * static_cast<float>(c);
        AddKey(rk_, at, m + right_ * ClapTogether);
        AddKey(lk_, at, m - right_ * ClapTogether);
        AddKey(rk_, at + i / 2, m + right_ * ClapApart + U * 0.01f);
        AddKey(lk_, at + i / 2, m - right_ * ClapApart + U * 0.01f);
    }
    clapStart_ = t;
    clapEnd_ = t + 0.35f + i * n + 0.45f;
    AddKey(rk_, clapEnd_, rr);
    AddKey(lk_, clapEnd_, rl);
    leanTo_ = -0.3f;
}

// Queues no keys and sets no busy time, so if the person is free the lean begins to fade at the
// next Update.
void PokerPersonRig::Think(Vector3 board) {
    lookTo_ = board;
    leanTo_ = 0.8f;
}

// Gives the point the hand should head for now, and removes keys that are over. The caller eases
// towards it, so a new gesture does not make the hand jump.
Vector3 PokerPersonRig::Sample(std::vector<Key>& keys, Vector3 rest, Vector3 current, float now) {
    while (keys.size() >= 2 && now >= keys[1].T) keys.erase(keys.begin());
    if (keys.empty()) return rest;
    if (keys.size() == 1) {
        // The last key is held for 0.25 s past its time before the hand is released to rest.
        if (now >= keys[0].T + 0.25f) {
            keys.clear();
            return rest;
        }
        return current + (keys[0].P - current) * 0.2f;
    }
    // Before the first key is due, the hand already drifts towards it.
    if (now < keys[0].T) return current + (keys[0].P - current) * 0.12f;
    const float s = Kit::Mathf::Clamp01((now - keys[0].T) / (keys[1].T - keys[0].T));
    const float e = s * s * (3 - 2 * s);
    // Eased at both ends, with an arc that lifts the hand by up to 0.025 halfway between the keys.
    return keys[0].P + (keys[1].P - keys[0].P) * e + U * (0.025f * std::sin(kPi * e));
}

void PokerPersonRig::Idle(float now) {
    if (Dealer || now < nextIdle_ || now < busyUntil_) return;
    // Set before the choice, so that a pick that does nothing, such as Peek without cards, also
    // waits 5 to 12 s for the next.
    nextIdle_ = now + Kit::Random::Range(5.0f, 12.0f);
    const int pick = Kit::Random::Range(0, 5);
    const Vector3 rr = RestRight(), rl = RestLeft();
    switch (pick) {
        case 0:
            Peek(0);
            break;
        case 1:
            if (auto* head = Bone(HumanBone::Head)) {
                const Vector3 h = head->Position();
                // Hand held in front of and below the head for about three seconds; skipped when
                // there is no head bone.
                AddKey(rk_, now, h + Facing * 0.1f - U * 0.13f);
                AddKey(rk_, now + 3.2f, h + Facing * 0.1f - U * 0.12f);
                AddKey(rk_, now + 3.8f, rr);
                leanTo_ = 0.7f;
                busyUntil_ = std::max(busyUntil_, now + 4);
            }
            break;
        case 2:
            leanTo_ = -1;
            // Two keys at the same place keep the hand there for three seconds, apart from
            // Sample's slight lift.
            AddKey(rk_, now, rr - Facing * 0.12f);
            AddKey(rk_, now + 3, rr - Facing * 0.12f);
            AddKey(lk_, now, rl - Facing * 0.12f);
            AddKey(lk_, now + 3, rl - Facing * 0.12f);
            busyUntil_ = std::max(busyUntil_, now + 3.2f);
            break;
        case 3:
            // Four light drums of the hand, 0.18 apart, with the rise and fall taking 0.09 each.
            for (int n = 0; n < 4; ++n) {
                const float at = now + 0.18f * static_cast<float>(n);
                AddKey(rk_, at, rr + Facing * 0.03f + U * 0.025f);
                AddKey(rk_, at + 0.09f, rr + Facing * 0.03f);
            }
            AddKey(rk_, now + 0.9f, rr);
            break;
        default:
            lookTo_ = TableMiddle + right_ * Kit::Random::Range(-1.2f, 1.2f) +
                      Facing * Kit::Random::Range(0.0f, 0.8f) + U * 0.6f;
            break;
    }
}

void PokerPersonRig::Update() {
    const float now = Now(), dt = Kit::Time::DeltaTime();
    if (first_) {
        first_ = false;
        // Up crossed with Facing is the person's right: facing +z gives +x. The rest places depend
        // on it, so it must come before RestRight and RestLeft.
        right_ = Vector3::Cross(U, Facing);
        right_ = right_.Magnitude() <= 1e-5f ? Vector3::Zero() : right_.Normalized();
        // Starting at rest keeps the hands from sweeping in from wherever their fields began.
        r_ = RestRight();
        l_ = RestLeft();
        look_ = lookTo_ = TableMiddle;
    }
    if (!placed_) {
        ++frames_;
        // Waits for the second Update, and tries again each frame until the hips bone exists. The
        // whole object is shifted so that the hips land on SeatPoint.
        if (frames_ >= 2)
            if (auto* hips = Bone(HumanBone::Hips)) {
                Transform().SetPosition(Transform().Position() + (SeatPoint - hips->Position()));
                placed_ = true;
                // Recorded while Ik is still held back by placed_, so these rotations contain none
                // of its turns.
                for (HumanBone b : Body)
                    if (auto* bone = Bone(b)) base_[b] = bone->LocalRotation();
            }
    }
    Idle(now);
    // Once free, the lean target creeps to a slight 0.25 at no more than 0.3 per second; from 1
    // that takes 2.5 s.
    if (now > busyUntil_) leanTo_ = leanTo_ + std::clamp(0.25f - leanTo_, -0.3f * dt, 0.3f * dt);
    lean_ += (leanTo_ - lean_) * Follow(2.5f, dt);
    const float nx = (Kit::Mathf::PerlinNoise(seed_, 0.2f * now) - 0.5f) * 0.03f;
    const float nz = (Kit::Mathf::PerlinNoise(0.17f * now, seed_) - 0.5f) * 0.03f;
    // Slow wander of about 0.015 each way. It is added to the rest place alone, so queued keys are
    // met without it.
    const Vector3 drift{nx, 0, nz};
    r_ += (Sample(rk_, RestRight() + drift, r_, now) - r_) * Follow(14, dt);
    l_ += (Sample(lk_, RestLeft() - drift, l_, now) - l_) * Follow(14, dt);
    // A follow callback outranks the gestures. Clearing the keys stops an old gesture from
    // resuming when the callback is removed.
    if (FollowRight) {
        r_ += (FollowRight() - r_) * Follow(30, dt);
        rk_.clear();
    }
    if (FollowLeft) {
        l_ += (FollowLeft() - l_) * Follow(30, dt);
        lk_.clear();
    }
    if (Dealer && (FollowRight || FollowLeft)) leanTo_ = 1;
    // Other multiples of the seed than the hands use, so the gaze does not wander in step with
    // them.
    const float lx = (Kit::Mathf::PerlinNoise(3 * seed_, 0.4f * now) - 0.5f) * 0.3f;
    const float ly = (Kit::Mathf::PerlinNoise(0.33f * now, 2 * seed_) - 0.5f) * 0.09f;
    look_ += (lookTo_ + Vector3{lx, ly, 0} - look_) * Follow(4, dt);
}

Quaternion PokerPersonRig::FacingRotation() const { return Quaternion::LookRotation(Facing, U); }

float PokerPersonRig::ClapWeight(float now) const {
    return std::min(Kit::Mathf::Clamp01((now - clapStart_) / 0.3f),
                    Kit::Mathf::Clamp01((clapEnd_ - now) / 0.35f)) *
           ClapRotWeight;
}

void PokerPersonRig::Ik(Kit::Anim::Animator& animator) {
    if (!placed_) return;
    auto& ik = animator.Ik();
    const float now = Now();
    // Breathing as a wave from -1 to 1, one breath in 4.2 s for a dealer and 3.6 s for a player;
    // the seed sets the phase.
    const float b = std::sin(seed_ + 2 * kPi * now / (Dealer ? 4.2f : 3.6f));
    const float sy = (Kit::Mathf::PerlinNoise(seed_ + 7, 0.12f * now) - 0.5f) * 6;
    const float sr = (Kit::Mathf::PerlinNoise(0.1f * now, seed_ + 3) - 0.5f) * 4;
    // Degrees, one row for each bone in Body's order, so the two lists must change together. At
    // full lean a player's first row pitches 7 + 4 = 11, give or take 0.4 of breath, and the
    // second 6, give or take 1.4. The last two rows roll in opposite directions.
    const Vector3 turns[5] = {
        {Dealer ? lean_ * 9 + 6 + 0.4f * b : lean_ * 7 + 4 + 0.4f * b, sy * 0.5f, sr * 0.5f},
        {Dealer ? lean_ * 5 + 3 - 1.4f * b : lean_ * 4 + 2 - 1.4f * b, sy * 0.3f, sr * 0.3f},
        {-0.8f * b, 0, 0},
        {0, 0, 1.2f * b},
        {0, 0, -1.2f * b},
    };
    for (int i = 0; i < 5; ++i) {
        auto it = base_.find(Body[i]);
        // Built from the recorded rotation rather than the bone's present one, so turns do not add
        // up from frame to frame.
        if (it != base_.end()) ik.SetBoneLocalRotation(Body[i], it->second * Quaternion::Euler(turns[i]));
    }
    ik.SetGoalPosition(Kit::Anim::IkGoal::RightHand, r_);
    ik.SetGoalPosition(Kit::Anim::IkGoal::LeftHand, l_);
    ik.SetGoalPositionWeight(Kit::Anim::IkGoal::RightHand, 1);
    ik.SetGoalPositionWeight(Kit::Anim::IkGoal::LeftHand, 1);
    // Reset on each call, before the clap may raise it; otherwise the last clap's weight would
    // remain.
    ik.SetGoalRotationWeight(Kit::Anim::IkGoal::RightHand, 0);
    // A queued left-hand gesture suspends the holding pose until its keys are used up.
    const bool holding = HoldLeft.has_value() && lk_.empty();
    if (holding) {
        ik.SetGoalRotation(Kit::Anim::IkGoal::LeftHand, FacingRotation() * Quaternion::Euler(HoldEuler));
        ik.SetGoalRotationWeight(Kit::Anim::IkGoal::LeftHand, HoldRotWeight);
    } else {
        ik.SetGoalRotationWeight(Kit::Anim::IkGoal::LeftHand, 0);
    }
    const float w = ClapWeight(now);
    if (w > 0 && now < clapEnd_) {
        ik.SetGoalRotation(Kit::Anim::IkGoal::RightHand, FacingRotation() * Quaternion::Euler(ClapEuler));
        ik.SetGoalRotationWeight(Kit::Anim::IkGoal::RightHand, w);
        // A hand that is holding something keeps its own rotation; otherwise the left palm mirrors
        // the right one, with y and z negated.
        if (!holding) {
            ik.SetGoalRotation(Kit::Anim::IkGoal::LeftHand,
                               FacingRotation() * Quaternion::Euler(ClapEuler.x, -ClapEuler.y, -ClapEuler.z));
            ik.SetGoalRotationWeight(Kit::Anim::IkGoal::LeftHand, w);
        }
    }
    if (auto* hips = Bone(HumanBone::Hips)) {
        const Vector3 h = hips->Position();
        const float e = Dealer ? 0.30f : 0.40f, up = Dealer ? 0.22f : 0.18f, back = Dealer ? 0.10f : 0.02f;
        // Pulls the elbows outward, above the hips and a little back, wider for a player than for
        // a dealer. The hints start from the live hips position, so they move with the figure.
        ik.SetHintPosition(Kit::Anim::IkHint::RightElbow, h + right_ * e + U * up - Facing * back);
        ik.SetHintPosition(Kit::Anim::IkHint::LeftElbow, h - right_ * e + U * up - Facing * back);
        ik.SetHintPositionWeight(Kit::Anim::IkHint::RightElbow, 0.75f);
        ik.SetHintPositionWeight(Kit::Anim::IkHint::LeftElbow, 0.75f);
    }
    // The eased look_ is passed, not lookTo_, so the head turns smoothly when a gesture changes
    // the target.
    ik.SetLookAtPosition(look_);
    ik.SetLookAtWeight(1, 0.12f, 0.5f, 1, 0.55f);
}

}  // namespace Games::Poker
