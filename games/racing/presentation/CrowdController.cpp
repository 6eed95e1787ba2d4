/*
 * Bakes the planned crowd into meshes once, then animates it by swapping meshes and moving whole
 * groups. Build sorts the people into groups and BuildGroup gives each its meshes and its own
 * rhythm. Tick eases the shared excitement towards the plan's value, and each group compares that
 * with its own threshold, so the cheering spreads as the excitement grows.
 */
#include "games/racing/presentation/CrowdController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "games/racing/presentation/BakedPersonBuilder.h"
#include "games/racing/presentation/CrowdPlanner.h"
#include "games/racing/venue/PresentationQuality.h"
#include "games/racing/venue/RaceMaterials.h"
#include "kit/core/SceneObject.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

CrowdController& CrowdController::Create(const GrandstandLayout& stand, const RaceVisualTheme* theme,
                                         Kit::Transform& parent) {
    Kit::SceneObject& object = Kit::SceneObject::Create("Crowd", &parent.Owner());
    auto& controller = object.AddComponent<CrowdController>();
    controller.Build(stand, theme);
    return controller;
}

void CrowdController::Build(const GrandstandLayout& stand, const RaceVisualTheme* theme) {
    const float d = PresentationQuality::CrowdDensity();
    people_ = CrowdPlanner::Plan(CrowdPlanner::CrowdSeed, d * CrowdPlanner::SeatedOccupancy,
                                 d * CrowdPlanner::TerraceOccupancy);
    std::vector<int32_t> keys;
    std::vector<std::vector<const PersonPlacement*>> members;
    for (const PersonPlacement& p : people_) {
        // Seated keys run from 0 to 7, two per block split after tier 2, and standing keys from
        // 100 to 103. A seat in block 3, tier 4 gives 7; standing in block 2 gives 102. Seated
        // keys have to stay below 100, the limit tested further down.
        const int32_t key = p.Seated ? p.Block * 2 + (p.Tier > 2 ? 1 : 0) : p.Block + 100;
        (p.Seated ? seatedPeople_ : standingPeople_) += 1;
        auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) {
            keys.push_back(key);
            members.emplace_back();
            it = keys.end() - 1;
        }
        // These pointers lead into people_, which must not grow or be reordered until the groups
        // are built.
        members[static_cast<size_t>(it - keys.begin())].push_back(&p);
    }
    groups_.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        BuildGroup(members[i], keys[i] >= 100, static_cast<int32_t>(i), stand, theme);
}

void CrowdController::BuildGroup(const std::vector<const PersonPlacement*>& people, bool standing, int32_t i,
                                 const GrandstandLayout& stand, const RaceVisualTheme* theme) {
    ShapeMesh a, b, c;
    for (const PersonPlacement* p : people) {
        // People are baked in the stand's local space; the group's object then carries the stand's
        // origin and rotation.
        const Kit::Matrix4x4 placement = Kit::Matrix4x4::TRS(
            p->LocalOrigin, Kit::Quaternion::AngleAxis(p->Yaw, Kit::Vector3::Up()), Kit::Vector3::One());
        // The rows above tier 3 use the other level of detail.
        const int32_t lod = p->Tier > 3 ? 1 : 0;
        BakedPersonBuilder::AddPerson(a, p->Look, p->Idle, placement, 0, lod);
        BakedPersonBuilder::AddPerson(b, p->Look, p->Idle, placement, 1, lod);
        BakedPersonBuilder::AddPerson(c, p->Look, p->Cheer, placement, 0.4f, lod);
    }
    // Counts the first idle frame only, since a group shows one mesh at a time.
    vertexCountOfIdleFrame_ += a.VertexCount();

    Kit::SceneObject& object = Kit::SceneObject::Create(
        (standing ? "Standing group " : "Seated group ") + std::to_string(i), &Owner());
    object.Transform().SetPosition(stand.Origin());
    object.Transform().SetRotation(stand.Rotation());
    Group g;
    g.Transform = &object.Transform();
    g.IdleA = a.ToMesh("Crowd idle A");
    g.IdleB = b.ToMesh("Crowd idle B");
    g.Cheer = c.ToMesh("Crowd cheer");
    g.Filter =
        &object.AddComponent<Kit::Gfx::MeshRenderer>(g.IdleA, RaceMaterials::For(theme, SurfaceKind::Crowd));
    g.Filter->SetCastShadows(false);
    g.Filter->SetReceiveShadows(true);
    // The different divisors give groups with nearby indices different rhythms. Group 7 gets
    // period 5.3, threshold 0.22, phase 11.9 and rate 1.7. The thresholds run from 0.12 to 0.62,
    // so a peak of 0.55 leaves the groups at 0.62 idle.
    g.Period = 2.6f + 0.9f * static_cast<float>(i % 4);
    g.Threshold = 0.12f + 0.1f * static_cast<float>(i % 6);
    g.Phase = 1.7f * static_cast<float>(i);
    g.Rate = 1.1f + 0.3f * static_cast<float>(i % 5);
    g.Rest = stand.Origin();
    g.RestRotation = stand.Rotation();
    g.Standing = standing;
    g.People = static_cast<int32_t>(people.size());
    groups_.push_back(std::move(g));
}

void CrowdController::Tick(double raceTime, float deltaTime) {
    time_ += deltaTime;
    const float target = raceTime >= 0 && plan_ ? plan_->IntensityAt(raceTime) : 0.0f;
    // Limits the change to 2.5 per second, so going from calm to full excitement takes 0.4 s.
    excitement_ = Kit::Mathf::MoveTowards(excitement_, target, 2.5f * deltaTime);
    const float t = time_;
    for (Group& g : groups_) {
        const float w = std::sin(0.17f * t + 2.3f * g.Phase);
        // The sine is above 0.95 for about a tenth of its 37 second cycle, so each group cheers by
        // itself for roughly 3.7 s at a time, even without a race.
        const bool burst = w > 0.95f;
        const std::shared_ptr<Kit::Gfx::Mesh>* frame = &g.IdleA;
        if (burst || excitement_ > g.Threshold)
            frame = &g.Cheer;
        else if (static_cast<int64_t>((t + g.Phase) / g.Period) % 2 != 0)
            frame = &g.IdleB;
        if (g.Filter->GetMesh() != *frame) g.Filter->SetMesh(*frame);
        const float e = std::max(excitement_, burst ? 0.4f : 0.0f);
        const float k = g.Standing ? 1.3f : 0.8f;
        // The absolute value keeps the group at or above its rest height. At full excitement a
        // standing group rises up to 0.097 and a seated one 0.062; the 0.006 keeps a calm crowd
        // slightly moving.
        const float bob = std::fabs(std::sin(g.Phase + t * (g.Rate + 5 * e))) * (0.07f * e * k + 0.006f);
        // Position and rotation are set from the rest pose each time, so the offsets can't add up
        // over the frames.
        g.Transform->SetPosition(g.Rest + Kit::Vector3{0, bob, 0});
        const float sway = (0.6f * e + 0.12f) * std::sin(0.9f * t + g.Phase);
        g.Transform->SetRotation(g.RestRotation * Kit::Quaternion::AngleAxis(sway, Kit::Vector3::Forward()));
    }
}

int32_t CrowdController::CheeringGroups() const {
    // Goes by the mesh on show, so groups in a burst of their own count too, and the result is
    // that of the last Tick.
    return static_cast<int32_t>(std::count_if(groups_.begin(), groups_.end(),
                                              [](const Group& g) { return g.Filter->GetMesh() == g.Cheer; }));
}

std::vector<std::shared_ptr<Kit::Gfx::Mesh>> CrowdController::Meshes() const {
    std::vector<std::shared_ptr<Kit::Gfx::Mesh>> meshes;
    for (const Group& g : groups_) meshes.insert(meshes.end(), {g.IdleA, g.IdleB, g.Cheer});
    return meshes;
}

}  // namespace Games::HorseRacing
