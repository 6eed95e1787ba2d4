#pragma once
// PokerPersonRig: a seated figure's life on top of its idle animation: placed on its chair,
// breathing and swaying, leaning, looking about, and both hands driven by inverse kinematics
// along short keyframed paths (tap, bet, fold, cheer, clap, peek; for the dealer deal, pitch and
// push). Between gestures the hands rest on the table edge and players fidget. World metres.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "kit/anim/Animator.h"
#include "kit/anim/Humanoid.h"
#include "kit/core/Component.h"
#include "kit/core/Event.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::Poker {

class PokerPersonRig : public Kit::Component {
public:
    using Provider = std::function<Kit::Vector3()>;
    struct Key {
        float T = 0;
        Kit::Vector3 P;
    };

    static constexpr Kit::Anim::HumanBone Body[5] = {
        Kit::Anim::HumanBone::Spine, Kit::Anim::HumanBone::Chest, Kit::Anim::HumanBone::UpperChest,
        Kit::Anim::HumanBone::LeftShoulder, Kit::Anim::HumanBone::RightShoulder};
    static constexpr Kit::Vector3 HoldEuler{0, -60, -60};
    static constexpr float HoldRotWeight = 0.5f;
    static constexpr Kit::Vector3 ClapEuler{0, 30, -90};
    static constexpr float ClapRotWeight = 0.9f;
    static constexpr float ClapApart = 0.13f;
    static constexpr float ClapTogether = 0.03f;
    static constexpr float ClapUp = 0.22f;
    static constexpr float ClapAhead = 0.02f;

    Kit::Vector3 SeatPoint, Facing{0, 0, 1}, TableEdge, TableMiddle, Deck;
    bool Dealer = false;
    Provider Cards;
    std::optional<Kit::Vector3> HoldLeft;
    Provider FollowRight, FollowLeft;

    PokerPersonRig();
    ~PokerPersonRig() override;

    Kit::Transform* Bone(Kit::Anim::HumanBone b) const;
    Kit::Vector3 Grip(Kit::Vector3 p) const;
    void KeyRight(float delay, Kit::Vector3 wrist);
    void KeyLeft(float delay, Kit::Vector3 wrist);
    void Pitch(Kit::Vector3 deckTop, Kit::Vector3 release, float delay);
    void Tap(float delay);
    void Bet(Kit::Vector3 to, float delay);
    void Fold(float delay);
    void Cheer(float delay);
    void Clap(float delay, int claps);
    void Peek(float delay);
    void Deal(Kit::Vector3 target, float delay);
    void Push(Kit::Vector3 target, float delay);
    void LookAt(Kit::Vector3 p) { lookTo_ = p; }
    void Think(Kit::Vector3 board);

    Kit::Vector3 Reach(Kit::Vector3 target, float most) const;
    Kit::Vector3 RestRight() const;
    Kit::Vector3 RestLeft() const;
    // One hand's position this frame from its keys (drops passed keys, clears a stale last one).
    static Kit::Vector3 Sample(std::vector<Key>& keys, Kit::Vector3 rest, Kit::Vector3 current, float now);

    // Readable state (tests, the room).
    bool Placed() const { return placed_; }
    float Lean() const { return lean_; }
    float LeanTo() const { return leanTo_; }
    float BusyUntil() const { return busyUntil_; }
    float NextIdle() const { return nextIdle_; }
    float ClapStart() const { return clapStart_; }
    float ClapEnd() const { return clapEnd_; }
    Kit::Vector3 RightTarget() const { return r_; }
    Kit::Vector3 LeftTarget() const { return l_; }
    Kit::Vector3 LookPoint() const { return look_; }
    Kit::Vector3 LookWanted() const { return lookTo_; }
    const std::vector<Key>& RightKeys() const { return rk_; }
    const std::vector<Key>& LeftKeys() const { return lk_; }
    Kit::Vector3 RightAxis() const { return right_; }
    // How much the hands' clap turn weighs now.
    float ClapWeight(float now) const;

protected:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    static float Now();
    static void AddKey(std::vector<Key>& keys, float t, Kit::Vector3 p);
    void Start(float t, float busy);
    void Idle(float now);
    void Ik(Kit::Anim::Animator& animator);
    Kit::Quaternion FacingRotation() const;

    Kit::Anim::Animator* animator_ = nullptr;
    Kit::Vector3 right_, r_, l_, look_, lookTo_;
    int frames_ = 0;
    bool placed_ = false;
    bool first_ = true;
    float seed_ = 0;
    float nextIdle_ = 0;
    float lean_ = 0, leanTo_ = 0;
    float busyUntil_ = 0;
    std::vector<Key> rk_, lk_;
    std::map<Kit::Anim::HumanBone, Kit::Quaternion> base_;
    float clapStart_ = 0, clapEnd_ = 0;
    Kit::Subscription beforeIk_;
};

}  // namespace Games::Poker
