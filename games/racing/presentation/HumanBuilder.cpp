/*
 * Builds a person out of limbs, ellipsoids and boxes added to a ShapeMesh. AddPerson looks up the
 * pose's angles, works upwards from the pelvis to shoulders, neck and head, then adds the body,
 * hair, legs and arms at those points. A Person value carries the mesh, look and random generator
 * through the helpers, and the colour last set on the mesh holds for the shapes that follow. One
 * generator serves the whole person, so adding, removing or moving a draw changes the variations
 * after it.
 */
#include "games/racing/presentation/HumanBuilder.h"

#include <cmath>

#include "games/racing/venue/CrowdPalette.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {
namespace {

using Kit::Quaternion;
using Kit::Vector3;

// Lives for one AddPerson call and only refers to the mesh and the look. s is the body scale, 1
// for a height of 1.75.
struct Person {
    ShapeMesh& mesh;
    const PersonLook& look;
    SeededRandom random;
    float jitter;
    float s;

    // Spreads a draw evenly around zero: 0.75 with amount 8 and jitter 0.5 gives 0.5 * 0.5 * 8 =
    // 2. The draw is made even at jitter 0, so the sequence does not depend on jitter.
    float J(float amount) { return jitter * (2 * static_cast<float>(random.NextDouble()) - 1) * amount; }
    void Colour(PaletteRow row, int32_t index) { mesh.Uv = CrowdPalette::Uv(row, index); }
};

float Cos(float degrees) { return std::cos(degrees * Kit::Mathf::Deg2Rad); }
float Sin(float degrees) { return std::sin(degrees * Kit::Mathf::Deg2Rad); }

void AddHair(Person& p, Vector3 head, Quaternion rot, Vector3 radii) {
    ShapeMesh& m = p.mesh;
    const float s = p.s;
    // Offsets are in the head's own frame, so hair and headwear turn with the head and scale with
    // the body.
    auto at = [&](float x, float y, float z) { return head + rot * Vector3{x * s, y * s, z * s}; };
    switch (p.look.Style) {
        case HairStyle::Bald:
            break;
        case HairStyle::Short:
            p.Colour(PaletteRow::Hair, p.look.Hair);
            // A shell a little larger than the head, moved up and back so that the face stays
            // clear of it.
            m.AddEllipsoid(at(0, 0.022f, -0.012f), radii * 1.06f, rot, 6, 3);
            break;
        case HairStyle::Long:
            p.Colour(PaletteRow::Hair, p.look.Hair);
            m.AddEllipsoid(at(0, 0.018f, -0.02f), radii * 1.08f, rot, 6, 3);
            m.AddLimb(at(0, -0.01f, -0.07f), at(0, -0.17f, -0.075f), 0.075f * s, 0.06f * s, 5, 1);
            break;
        case HairStyle::Bun:
            p.Colour(PaletteRow::Hair, p.look.Hair);
            m.AddEllipsoid(at(0, 0.02f, -0.014f), radii * 1.05f, rot, 6, 3);
            m.AddEllipsoid(at(0, 0.09f, -0.07f), Vector3{0.04f, 0.04f, 0.04f} * s, rot, 5, 2);
            break;
        case HairStyle::Cap:
            p.Colour(PaletteRow::Accessory, p.look.Accessory);
            m.AddEllipsoid(at(0, 0.03f, -0.008f), radii * 1.07f, rot, 6, 3);
            m.AddBox(at(0, 0.012f, 0.1f), Vector3{0.12f, 0.012f, 0.09f} * s, rot);
            break;
        case HairStyle::Hat:
            p.Colour(PaletteRow::Accessory, p.look.Accessory);
            m.AddEllipsoid(at(0, 0.05f, 0), {1.05f * radii.x, 0.7f * radii.y, 1.05f * radii.z}, rot, 6, 3);
            // The brim: an almost flat ellipsoid 1.9 times as wide as the head.
            m.AddEllipsoid(at(0, 0.025f, 0), {1.9f * radii.x, 0.012f * s, 1.9f * radii.z}, rot, 7, 2);
            break;
    }
}

void AddArm(Person& p, const HumanBuilder::Arm& arm, float side, Vector3 shoulderCentre, float shoulderHalf,
            bool phone) {
    const float s = p.s;
    // Drawn into variables one after another, because C++ does not fix the order of draws made
    // inside one call's arguments, and another order would give another person.
    const float j8 = p.J(8), j6 = p.J(6), j10 = p.J(10);
    // The arm starts hanging straight down; side mirrors Out for the left arm. The elbow's bend
    // adds to Raise: SeatedRelaxed has 30 and 60, which make 90, a level forearm, before Out and
    // jitter.
    const Vector3 d = Quaternion::Euler(-(arm.Raise + j8), 0, (arm.Out + j6) * side) * Vector3{0, -1, 0};
    const Vector3 e = Quaternion::Euler(-(arm.Elbow + j10), 0, 0) * d;
    const Vector3 a{shoulderCentre.x + side * shoulderHalf, shoulderCentre.y - 0.02f * s, shoulderCentre.z};
    const Vector3 elbow = a + d * (0.29f * s);
    const Vector3 wrist = elbow + e * (0.26f * s);
    p.Colour(PaletteRow::Top, p.look.Top);
    p.mesh.AddLimb(a, elbow, 0.052f * s, 0.043f * s, 5, 1);
    // Without short sleeves the forearm simply keeps the top's colour set above.
    if (p.look.ShortSleeves) p.Colour(PaletteRow::Skin, p.look.Skin);
    p.mesh.AddLimb(elbow, wrist, 0.043f * s, 0.034f * s, 5, 1);
    p.Colour(PaletteRow::Skin, p.look.Skin);
    // The rotation lays the hand's longest axis, y, along the forearm.
    p.mesh.AddEllipsoid(wrist + e * (0.04f * s), Vector3{0.035f, 0.05f, 0.025f} * s,
                        Quaternion::FromToRotation({0, 1, 0}, e), 5, 2);
    if (phone) {
        p.Colour(PaletteRow::Accessory, 0);
        p.mesh.AddBox(wrist + e * (0.07f * s) + Vector3{0, 0, 0.02f * s}, Vector3{0.07f, 0.13f, 0.012f} * s,
                      Quaternion::LookRotation({0, 0, 1}, e));
    }
}

// pose + 31 × seed, wrapping like the 32-bit arithmetic it was designed with.
int32_t PersonSeed(PoseKind pose, int32_t seed) {
    return static_cast<int32_t>(static_cast<uint32_t>(pose) + 31u * static_cast<uint32_t>(seed));
}

}  // namespace

// Positive Lean tips the spine forwards, so the cheering poses, with negative values, lean back. A
// Raise near 170 puts an arm almost overhead.
HumanBuilder::PoseData HumanBuilder::Describe(PoseKind pose) {
    auto row = [](float lean, float yaw, float pitch, Arm left, Arm right, bool phone) {
        return PoseData{lean, yaw, pitch, left, right, phone};
    };
    switch (pose) {
        case PoseKind::SeatedRelaxed:
            return row(4, 0, 0, {30, 8, 60}, {30, 8, 60}, false);
        case PoseKind::SeatedLeanForward:
            return row(26, 0, -12, {42, 10, 75}, {42, 10, 75}, false);
        case PoseKind::SeatedPhone:
            return row(6, 0, 10, {25, 8, 55}, {80, 6, 105}, true);
        case PoseKind::SeatedTalking:
            return row(3, 40, 0, {28, 8, 60}, {55, 20, 70}, false);
        case PoseKind::SeatedCheer:
            return row(-4, 0, -10, {165, 22, 15}, {172, 24, 12}, false);
        case PoseKind::SeatedClap:
            return row(6, 0, 0, {78, 2, 68}, {78, 2, 68}, false);
        case PoseKind::StandingPhone:
            return row(3, 0, 8, {8, 10, 15}, {85, 6, 105}, true);
        case PoseKind::StandingCheer:
            return row(-3, 0, -8, {168, 22, 15}, {160, 28, 20}, false);
        case PoseKind::StandingClap:
            return row(4, 0, 0, {82, 2, 70}, {82, 2, 70}, false);
        case PoseKind::StandingWave:
            return row(0, 8, 0, {8, 12, 15}, {172, 40, 25}, false);
        case PoseKind::StandingIdle:
        default:
            return row(2, 0, 0, {6, 10, 12}, {6, 10, 12}, false);
    }
}

// Remainders 0 to 3 give the resting pose and each higher one a livelier pose: seated, 13 % 8 is
// 5, the phone. A negative variation has a zero or negative remainder and so also rests.
PoseKind HumanBuilder::IdlePose(bool seated, int32_t variation) {
    if (seated) {
        switch (variation % 8) {
            case 4:
                return PoseKind::SeatedLeanForward;
            case 5:
                return PoseKind::SeatedPhone;
            case 6:
                return PoseKind::SeatedTalking;
            case 7:
                return PoseKind::SeatedClap;
            default:
                return PoseKind::SeatedRelaxed;
        }
    }
    switch (variation % 6) {
        case 4:
            return PoseKind::StandingPhone;
        case 5:
            return PoseKind::StandingClap;
        default:
            return PoseKind::StandingIdle;
    }
}

// Over evenly spread variations a third of the seated clap and the rest cheer. Of the standing, a
// quarter clap, a quarter wave and half cheer; 7 % 4 is 3, a cheer.
PoseKind HumanBuilder::CheerPose(bool seated, int32_t variation) {
    if (seated) return variation % 3 == 0 ? PoseKind::SeatedClap : PoseKind::SeatedCheer;
    switch (variation % 4) {
        case 0:
            return PoseKind::StandingClap;
        case 1:
            return PoseKind::StandingWave;
        default:
            return PoseKind::StandingCheer;
    }
}

void HumanBuilder::AddPerson(ShapeMesh& mesh, const PersonLook& look, PoseKind pose,
                             const Kit::Matrix4x4& placement, float jitter) {
    // Everything below is given in the person's own frame, facing +z; this carries it to the
    // mesh's frame.
    mesh.Transform = placement;
    const float s = look.Height / 1.75f;
    Person p{mesh, look, SeededRandom(PersonSeed(pose, look.Seed)), jitter, s};
    const PoseData pd = Describe(pose);
    const float B = look.Build;
    const bool female = look.Female;
    const bool seated = PersonLook::IsSeatedPose(pose);
    const float hw = s * B * (female ? 0.105f : 0.095f);
    // Standing, the origin is at the ground: at s 1 the hips are at 0.91 and the legs end at 0.03.
    // Seated, it is near the seat, and the feet hang below it, at about -0.37.
    const float hy = seated ? 0.12f : 0.93f * s;

    const float lean = pd.Lean + p.J(5);
    const Vector3 spine{0, Cos(lean), Sin(lean)};
    // The shoulders lie 0.52 along the spine from the pelvis. A lean of 26 degrees at s 1 puts
    // them 0.47 up and 0.23 forwards.
    const Vector3 S{0, hy + 0.52f * s * Cos(lean), 0.52f * s * Sin(lean)};
    const Vector3 N = S + spine * (0.07f * s);

    const float yaw = pd.HeadYaw + p.J(14);
    const float pitch = pd.HeadPitch + p.J(6);
    // Half of the pitch shifts the head on the neck, while the head itself turns by all of it.
    const Vector3 H = N + (Quaternion::Euler(-pitch / 2, 0, 0) * Vector3{0, 1, 0}) * (0.1f * s);
    const Quaternion R = Quaternion::Euler(-pitch, yaw, 0);

    p.Colour(PaletteRow::Top, look.Top);
    mesh.AddLimb({0, hy + 0.02f, 0}, S - spine * 0.02f, s * B * (female ? 0.15f : 0.155f),
                 s * B * (female ? 0.145f : 0.185f), 6, 1);
    p.Colour(PaletteRow::Bottom, look.Bottom);
    mesh.AddEllipsoid({0, hy, 0}, {1.9f * hw, 0.1f * s, 0.12f * s}, Quaternion::Identity(), 6, 3);
    p.Colour(PaletteRow::Skin, look.Skin);
    mesh.AddLimb(S, N, 0.045f * s, 0.042f * s, 5, 1);
    const Vector3 headRadii = Vector3{0.085f, 0.105f, 0.095f} * s;
    mesh.AddEllipsoid(H, headRadii, R, 6, 4);
    mesh.AddEllipsoid(H + R * Vector3{0, -0.015f * s, 0.092f * s}, Vector3{0.016f, 0.026f, 0.02f} * s, R, 4,
                      2);
    AddHair(p, H, R, headRadii);

    for (float i : {-1.0f, 1.0f}) {
        const Vector3 hip{i * hw, hy - 0.02f * s, 0};
        Vector3 knee, foot;
        if (seated) {
            const float j1 = p.J(0.02f), j2 = p.J(0.03f);
            knee = {i * hw + 0.03f * s * i, hy - 0.02f * s + j1 - 0.03f * s, 0.44f * s * (0.97f + j2)};
            const float j3 = p.J(0.04f);
            foot = {knee.x + 0.02f * s * i, knee.y - 0.44f * s, knee.z + j3 - 0.06f * s};
        } else {
            // Standing, only the right leg draws, so the stance is slightly uneven; the left keeps
            // its fixed 0.012 outwards. A seated person makes three draws for each leg.
            const float e = i * (0.012f + (i > 0 ? p.J(0.03f) : 0.0f));
            knee = {i * hw + e, hy - 0.02f * s - 0.44f * s, 0.01f * s};
            foot = {knee.x + 0.6f * e, knee.y - 0.44f * s, 0.005f * s};
        }
        // Set again for each leg, since the shoe of the leg before leaves the accessory colour on
        // the mesh.
        p.Colour(PaletteRow::Bottom, look.Bottom);
        mesh.AddLimb(hip, knee, s * B * 0.082f, 0.058f * s, 5, 1);
        if (look.Shorts) p.Colour(PaletteRow::Skin, look.Skin);
        mesh.AddLimb(knee, foot, 0.056f * s, 0.04f * s, 5, 1);
        p.Colour(PaletteRow::Accessory, look.Accessory % 2);
        mesh.AddEllipsoid({foot.x, foot.y - 0.025f * s, foot.z + 0.06f * s},
                          Vector3{0.045f, 0.035f, 0.1f} * s, Quaternion::Identity(), 5, 3);
    }

    const float sh = s * B * (female ? 0.165f : 0.2f);
    AddArm(p, pd.Left, -1, S, sh, false);
    AddArm(p, pd.Right, 1, S, sh, pd.Phone);
    // Puts the frame back, or shapes added later by the caller would be placed by this person's
    // placement.
    mesh.Transform = Kit::Matrix4x4::Identity();
}

}  // namespace Games::HorseRacing
