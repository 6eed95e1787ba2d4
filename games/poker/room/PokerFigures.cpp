/*
 * Builds seated people and chairs out of primitives. Figure picks an outfit, gets its shared
 * materials from one cache, grows a tree of named bones with primitives hung on them, poses it
 * seated and only then adds the animator. That order matters, since the idle clip records the
 * bones' rotations at that moment as the rest pose. Bones and visible pieces are told apart by
 * name alone: a node called "Part" is left out of the animation. Chairs use the same material
 * cache but have no bones.
 */
#include "games/poker/room/PokerFigures.h"

#include <map>
#include <memory>
#include <string>

#include "games/poker/room/PokerTableMesh.h"
#include "kit/anim/AnimationClip.h"
#include "kit/anim/Animator.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Renderer.h"
#include "kit/math/Quaternion.h"

namespace Games::Poker {

using Kit::Color;
using Kit::Quaternion;
using Kit::SceneObject;
using Kit::Vector3;
using Kit::Gfx::Material;
using Kit::Gfx::PrimitiveType;

namespace {

// With a vest, trim colours the sleeves, the cuffs and the strip down the front; without one, the
// sleeves and cuffs take top.
struct Outfit {
    std::string_view name;
    Color skin, hair, top, trim, legs;
    bool vest;  // a waistcoat over the shirt (trim is the shirt)
    bool longHair;
};

// The order counts: Figure falls back on entry 1 for an unknown name, and Outfits() lists the
// names in this order.
const Outfit kOutfits[] = {
    {"dealer",
     {0.87f, 0.68f, 0.55f, 1},
     {0.12f, 0.08f, 0.06f, 1},
     {0.08f, 0.08f, 0.1f, 1},
     {0.95f, 0.95f, 0.93f, 1},
     {0.07f, 0.07f, 0.08f, 1},
     true,
     false},
    {"navy",
     {0.93f, 0.76f, 0.64f, 1},
     {0.35f, 0.22f, 0.12f, 1},
     {0.12f, 0.18f, 0.36f, 1},
     {0.9f, 0.9f, 0.92f, 1},
     {0.18f, 0.17f, 0.2f, 1},
     false,
     false},
    {"crimson",
     {0.62f, 0.44f, 0.33f, 1},
     {0.05f, 0.04f, 0.04f, 1},
     {0.55f, 0.1f, 0.14f, 1},
     {0.1f, 0.1f, 0.1f, 1},
     {0.12f, 0.12f, 0.14f, 1},
     false,
     true},
    {"olive",
     {0.8f, 0.6f, 0.47f, 1},
     {0.55f, 0.45f, 0.3f, 1},
     {0.3f, 0.34f, 0.18f, 1},
     {0.82f, 0.78f, 0.66f, 1},
     {0.25f, 0.2f, 0.15f, 1},
     true,
     false},
    {"grey",
     {0.45f, 0.31f, 0.23f, 1},
     {0.06f, 0.05f, 0.05f, 1},
     {0.42f, 0.43f, 0.46f, 1},
     {0.15f, 0.2f, 0.3f, 1},
     {0.1f, 0.1f, 0.12f, 1},
     false,
     false},
    {"teal",
     {0.95f, 0.8f, 0.7f, 1},
     {0.72f, 0.42f, 0.2f, 1},
     {0.08f, 0.4f, 0.42f, 1},
     {0.95f, 0.92f, 0.85f, 1},
     {0.2f, 0.18f, 0.16f, 1},
     false,
     true},
    {"plum",
     {0.7f, 0.52f, 0.4f, 1},
     {0.2f, 0.2f, 0.22f, 1},
     {0.36f, 0.17f, 0.38f, 1},
     {0.86f, 0.86f, 0.86f, 1},
     {0.15f, 0.13f, 0.15f, 1},
     true,
     false},
};

// Holds strong references, so a material outlives the figures that used it until Reset clears the
// map.
std::map<std::string, std::shared_ptr<Material>>& Mats() {
    static std::map<std::string, std::shared_ptr<Material>> mats;
    return mats;
}

// Shared lit materials by colour, so that figures add no materials after the first of a colour.
std::shared_ptr<Material> Mat(Color c, float smooth, const char* kind) {
    // The kind is part of the key, so skin and hair of one colour stay separate materials. The
    // dealer's skin gives "Skin0.870000,0.680000,0.550000,0.350000". Alpha is left out, so colours
    // that differ only in alpha would share a material.
    const std::string key = std::string(kind) + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                            std::to_string(c.b) + "," + std::to_string(smooth);
    // For a new key this puts a null pointer in the map, and the reference lets the block below
    // fill it in place.
    auto& m = Mats()[key];
    if (!m) {
        m = Material::Create(Kit::Gfx::ShaderModel::Lit, std::string("Person") + kind);
        m->SetBaseColor(c);
        m->SetFloat("_Smoothness", smooth);
        m->SetFloat("_Metallic", 0);
    }
    return m;
}

// The name is more than a label: Paths joins the names into curve paths, Idle picks the breathing
// bones by them, and Figure finds the arms by them.
SceneObject& Bone(const char* name, SceneObject& parent, Vector3 at) {
    auto& bone = SceneObject::Create(name, &parent);
    bone.Transform().SetLocalPosition(at);
    return bone;
}

// A primitive on a bone: centred at `at` (bone local), scaled, turned.
SceneObject& Part(SceneObject& bone, PrimitiveType type, Vector3 at, Vector3 size,
                  const std::shared_ptr<Material>& m, Quaternion turn = Quaternion::Identity()) {
    auto& part = PokerTableMesh::Prim(type);
    // Paths skips nodes with this exact name, so a bone must not be called "Part" and a piece must
    // not be called anything else.
    part.SetName("Part");
    part.SetParent(&bone, false);
    part.Transform().SetLocalPosition(at);
    part.Transform().SetLocalRotation(turn);
    part.Transform().SetLocalScale(size);
    part.GetComponent<Kit::Gfx::MeshRenderer>()->SetSharedMaterial(m);
    return part;
}

// A capsule from the bone's origin to `to` (bone local), `r` thick.
void Limb(SceneObject& bone, Vector3 to, float r, const std::shared_ptr<Material>& m) {
    // `to` must not be zero, as the next line divides by its length to get the direction.
    const float len = to.Magnitude();
    const Quaternion turn = Quaternion::FromToRotation(Vector3::Up(), to / len);
    Part(bone, PrimitiveType::Capsule, to * 0.5f, {2 * r, len / 2 + r * 0.6f, 2 * r}, m, turn);
}

// Walks the bones depth first and gives each a path from below the root, such as
// "Hips/Spine/Chest", with its current local rotation as the only key. The root itself gets no
// entry.
std::vector<Kit::Anim::BoneCurves> Paths(SceneObject& root) {
    std::vector<Kit::Anim::BoneCurves> out;
    std::function<void(SceneObject&, const std::string&)> walk = [&](SceneObject& o,
                                                                     const std::string& path) {
        for (size_t i = 0; i < o.ChildCount(); ++i) {
            SceneObject& c = o.Child(i);
            // Skips whatever is below the piece as well, so a bone hung under one would not be
            // animated.
            if (c.Name() == "Part") continue;
            const std::string p = path.empty() ? c.Name() : path + "/" + c.Name();
            Kit::Anim::BoneCurves curves;
            curves.path = p;
            curves.rotation = {{0, c.Transform().LocalRotation()}};
            out.push_back(std::move(curves));
            walk(c, p);
        }
    };
    walk(root, "");
    return out;
}

// The idle: every bone back to its seated rest each frame, with the chest rising in a slow breath.
std::shared_ptr<Kit::Anim::AnimationClip> Idle(SceneObject& root) {
    // Four seconds, looping; the keys at 0 and 4 are equal for each bone, so the loop has no jump.
    auto clip = Kit::Anim::AnimationClip::Create("SeatedIdle", 4.0f, true);
    for (auto& curve : Paths(root)) {
        const Quaternion rest = curve.rotation[0].value;
        // "UpperChest" also ends with "Chest", so three bones breathe: Chest, UpperChest and Neck.
        const bool breathes = curve.path.ends_with("Chest") || curve.path.ends_with("Neck");
        if (breathes) {
            // The upper chest turns against the other two, which keeps the head almost still. At 2
            // seconds the angles are 1.6, -2.4 and 1.6 degrees, so the head tips by only 0.8.
            const float k = curve.path.ends_with("UpperChest") ? -1.2f : 0.8f;
            clip->SetRotationCurve(curve.path, {{0, rest},
                                                {1, rest * Quaternion::Euler(k, 0, 0)},
                                                {2, rest * Quaternion::Euler(2 * k, 0, 0)},
                                                {3, rest * Quaternion::Euler(k, 0, 0)},
                                                {4, rest}});
        } else {
            // Constant, but still written: without a curve, a bone moved by something else would
            // not be brought back to rest by this clip.
            clip->SetRotationCurve(curve.path, {{0, rest}, {4, rest}});
        }
    }
    return clip;
}

}  // namespace

// Empties the material cache, so the next figure or chair makes its materials anew.
KIT_STATIC_RESET(PokerFigures::Reset)

void PokerFigures::Reset() { Mats().clear(); }

// Built once from the outfit table. The views point at string literals, so they stay valid for the
// whole run.
const std::vector<std::string_view>& PokerFigures::Outfits() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Outfit& o : kOutfits) n.push_back(o.name);
        return n;
    }();
    return names;
}

SceneObject& PokerFigures::Figure(std::string_view outfitName, SceneObject* parent) {
    // The fallback when no name matches; such a call gets the "navy" figure, not an error.
    const Outfit* outfit = &kOutfits[1];
    for (const Outfit& o : kOutfits)
        if (o.name == outfitName) outfit = &o;
    const auto skin = Mat(outfit->skin, 0.35f, "Skin");
    const auto hair = Mat(outfit->hair, 0.15f, "Hair");
    const auto top = Mat(outfit->top, 0.3f, "Top");
    const auto trim = Mat(outfit->trim, 0.25f, "Shirt");
    const auto legs = Mat(outfit->legs, 0.2f, "Trousers");
    const auto shoes = Mat({0.05f, 0.04f, 0.04f, 1}, 0.7f, "Shoes");
    const auto eyes = Mat({0.06f, 0.05f, 0.05f, 1}, 0.9f, "Eyes");
    const auto arms = outfit->vest ? trim : top;

    auto& root = SceneObject::Create("Person", parent);
    auto& hips = Bone("Hips", root, {0, 0.58f, 0});
    Part(hips, PrimitiveType::Sphere, {0, 0.02f, 0}, {0.34f, 0.2f, 0.24f}, legs);
    auto& spine = Bone("Spine", hips, {0, 0.1f, 0});
    Part(spine, PrimitiveType::Capsule, {0, 0.04f, 0}, {0.3f, 0.1f, 0.2f}, top);
    auto& chest = Bone("Chest", spine, {0, 0.12f, 0});
    Part(chest, PrimitiveType::Capsule, {0, 0.05f, 0}, {0.34f, 0.12f, 0.22f}, top);
    if (outfit->vest) Part(chest, PrimitiveType::Cube, {0, 0.09f, 0.095f}, {0.07f, 0.18f, 0.04f}, trim);
    auto& upper = Bone("UpperChest", chest, {0, 0.12f, 0});
    Part(upper, PrimitiveType::Capsule, {0, 0.04f, 0}, {0.4f, 0.11f, 0.22f}, top);
    if (outfit->vest) Part(upper, PrimitiveType::Cube, {0, 0.06f, 0.1f}, {0.09f, 0.14f, 0.03f}, trim);
    if (outfitName == "dealer")
        Part(upper, PrimitiveType::Cube, {0, 0.115f, 0.105f}, {0.07f, 0.028f, 0.02f},
             Mat({0.6f, 0.05f, 0.08f, 1}, 0.5f, "Tie"));
    auto& neck = Bone("Neck", upper, {0, 0.13f, 0});
    Part(neck, PrimitiveType::Cylinder, {0, 0.03f, 0}, {0.09f, 0.045f, 0.09f}, skin);
    auto& head = Bone("Head", neck, {0, 0.08f, 0});
    Part(head, PrimitiveType::Sphere, {0, 0.09f, 0.01f}, {0.19f, 0.23f, 0.21f}, skin);
    // Slightly wider and deeper than the head but set higher and further back, so it covers the
    // top and back while the face stays free in front.
    Part(head, PrimitiveType::Sphere, {0, 0.13f, -0.012f}, {0.205f, 0.19f, 0.215f}, hair);
    if (outfit->longHair) Part(head, PrimitiveType::Capsule, {0, 0.06f, -0.06f}, {0.2f, 0.11f, 0.1f}, hair);
    Part(head, PrimitiveType::Sphere, {0.04f, 0.1f, 0.1f}, {0.025f, 0.025f, 0.015f}, eyes);
    Part(head, PrimitiveType::Sphere, {-0.04f, 0.1f, 0.1f}, {0.025f, 0.025f, 0.015f}, eyes);
    Part(head, PrimitiveType::Sphere, {0, 0.075f, 0.115f}, {0.03f, 0.045f, 0.03f}, skin);  // nose

    // Runs for -1 (left) and then 1 (right). Multiplying the x offsets by s mirrors the limbs: the
    // upper arm starts 0.05 + 0.13 = 0.18 from the middle on either side.
    for (int side = -1; side <= 1; side += 2) {
        const bool left = side < 0;
        const float s = static_cast<float>(side);
        auto& shoulder = Bone(left ? "LeftShoulder" : "RightShoulder", upper, {0.05f * s, 0.09f, 0});
        auto& arm = Bone(left ? "LeftUpperArm" : "RightUpperArm", shoulder, {0.13f * s, 0, 0});
        Part(arm, PrimitiveType::Sphere, {0, 0, 0}, {0.12f, 0.12f, 0.12f}, top);
        // Each limb is drawn down its bone's own -y, and the next bone sits at the same end point.
        // The two lengths have to change together, here and in the forearm and leg, or a gap opens
        // at the joint.
        Limb(arm, {0, -0.27f, 0}, 0.048f, arms);
        auto& fore = Bone(left ? "LeftLowerArm" : "RightLowerArm", arm, {0, -0.27f, 0});
        Limb(fore, {0, -0.24f, 0}, 0.04f, arms);
        Part(fore, PrimitiveType::Cylinder, {0, -0.225f, 0}, {0.085f, 0.02f, 0.085f},
             outfit->vest ? trim : top);
        auto& hand = Bone(left ? "LeftHand" : "RightHand", fore, {0, -0.24f, 0});
        Part(hand, PrimitiveType::Cube, {0, -0.045f, 0}, {0.035f, 0.09f, 0.08f}, skin);
        Part(hand, PrimitiveType::Capsule, {0, -0.03f, 0.045f}, {0.022f, 0.03f, 0.022f}, skin,
             Quaternion::Euler(35, 0, 0));  // thumb
        auto& finger = Bone(left ? "LeftMiddleProximal" : "RightMiddleProximal", hand, {0, -0.09f, 0});
        Part(finger, PrimitiveType::Capsule, {0, -0.02f, 0}, {0.03f, 0.025f, 0.07f}, skin);

        auto& thigh = Bone(left ? "LeftUpperLeg" : "RightUpperLeg", hips, {0.1f * s, -0.04f, 0});
        // Seated: the thigh turned forward, the shin back down.
        thigh.Transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
        Limb(thigh, {0, -0.44f, 0}, 0.075f, legs);
        auto& shin = Bone(left ? "LeftLowerLeg" : "RightLowerLeg", thigh, {0, -0.44f, 0});
        // The turns add up down the leg: -90 for the thigh and 95 here leave the shin 5 degrees
        // off vertical, and the foot's -5 brings the total to 0, so the shoe lies level. The foot
        // bone ends up about 0.1 above the root.
        shin.Transform().SetLocalRotation(Quaternion::Euler(95, 0, 0));
        Limb(shin, {0, -0.44f, 0}, 0.055f, legs);
        auto& foot = Bone(left ? "LeftFoot" : "RightFoot", shin, {0, -0.44f, 0});
        foot.Transform().SetLocalRotation(Quaternion::Euler(-5, 0, 0));
        Part(foot, PrimitiveType::Cube, {0, -0.03f, 0.06f}, {0.1f, 0.07f, 0.24f}, shoes);
    }
    // Arms start hanging forward towards the table (the IK moves them from here).
    for (const char* name : {"LeftUpperArm", "RightUpperArm"})
        root.FindDescendant(name)->Transform().SetLocalRotation(Quaternion::Euler(-40, 0, 0));
    // Comes on top of the upper arm's -40, so the forearm is turned -90 in all and points level
    // and straight ahead. The lookup result is used unchecked, so these names must match the bones
    // made in the loop.
    for (const char* name : {"LeftLowerArm", "RightLowerArm"})
        root.FindDescendant(name)->Transform().SetLocalRotation(Quaternion::Euler(-50, 0, 0));

    // Added last, when all bones exist and are posed: AutoMap needs the finished tree.
    auto& animator = root.AddComponent<Kit::Anim::Animator>();
    animator.GetAvatar().AutoMap();
    animator.SetAutoAdvance(true);
    animator.SetIkEnabled(true);
    // Idle reads the rotations set above as the rest pose, so a change of pose after this line
    // would be overwritten by the clip.
    animator.Mixer().AddInput(Idle(root), 1.0f);
    return root;
}

// Mat puts "Person" before the kind, so these materials are named "PersonChairWood" and
// "PersonChairPad". They come from the shared cache, so a change to one shows on each chair that
// uses it.
SceneObject& PokerFigures::Chair(SceneObject* parent) {
    const auto frame = Mat({0.16f, 0.09f, 0.05f, 1}, 0.6f, "ChairWood");
    const auto pad = Mat({0.5f, 0.5f, 0.5f, 1}, 0.5f, "ChairPad");
    auto& chair = SceneObject::Create("ChairModel", parent);
    // Seat cushion, back, arms and four legs; the padded parts take the room's chair material.
    PokerTableMesh::Box(chair, pad, {0, 0.44f, 0}, {0.52f, 0.1f, 0.5f});
    PokerTableMesh::Box(chair, pad, {0, 0.74f, -0.23f}, {0.52f, 0.5f, 0.1f});
    // Each side gets one armrest and two legs; fb places the legs at the back (-1) and the front
    // (1).
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        PokerTableMesh::Box(chair, pad, {0.29f * s, 0.58f, -0.02f}, {0.07f, 0.2f, 0.46f});
        for (int fb = -1; fb <= 1; fb += 2)
            PokerTableMesh::Cyl(chair, frame, {0.22f * s, 0.195f, 0.2f * static_cast<float>(fb)},
                                {0.045f, 0.195f, 0.045f});
    }
    return chair;
}

}  // namespace Games::Poker
