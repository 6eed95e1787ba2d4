#pragma once
// The grandstand's crowd as a handful of static meshes: the planned people are split into groups
// by seat block and tier (at most twelve), each group built once as two idle frames and one
// cheering frame. Every frame a group shows one of its three meshes and bobs and sways with the
// crowd's excitement, which follows the race's reaction timeline. Nothing is rebuilt after Create.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "games/racing/presentation/CrowdReactionPlan.h"
#include "games/racing/presentation/PersonLook.h"
#include "games/racing/venue/GrandstandLayout.h"
#include "kit/core/Component.h"
#include "kit/gfx/Mesh.h"
#include "kit/gfx/Renderer.h"

namespace Games::HorseRacing {

class RaceVisualTheme;

class CrowdController : public Kit::Component {
public:
    struct Group {
        Kit::Transform* Transform = nullptr;
        Kit::Gfx::MeshRenderer* Filter = nullptr;
        std::shared_ptr<Kit::Gfx::Mesh> IdleA, IdleB, Cheer;
        float Phase = 0;
        float Rate = 0;
        float Period = 0;  // seconds each idle frame shows
        float Threshold = 0;
        Kit::Vector3 Rest;
        Kit::Quaternion RestRotation;
        bool Standing = false;
        int32_t People = 0;
    };

    // A child "Crowd" of parent with the whole crowd built on the stand.
    static CrowdController& Create(const GrandstandLayout& stand, const RaceVisualTheme* theme,
                                   Kit::Transform& parent);

    // None allowed: the crowd then idles with its bursts only.
    void SetPlan(std::optional<CrowdReactionPlan> plan) { plan_ = std::move(plan); }
    const CrowdReactionPlan* Plan() const { return plan_ ? &*plan_ : nullptr; }
    // raceTime: playback time (negative: no race yet); deltaTime: the frame's seconds.
    void Tick(double raceTime, float deltaTime);

    float Excitement() const { return excitement_; }
    int32_t GroupCount() const { return static_cast<int32_t>(groups_.size()); }
    int32_t PeopleCount() const { return static_cast<int32_t>(people_.size()); }
    const std::vector<PersonPlacement>& People() const { return people_; }
    const std::vector<Group>& Groups() const { return groups_; }
    int32_t SeatedPeople() const { return seatedPeople_; }
    int32_t StandingPeople() const { return standingPeople_; }
    int32_t VertexCountOfIdleFrame() const { return vertexCountOfIdleFrame_; }
    int32_t CheeringGroups() const;
    // Every group's IdleA, IdleB and Cheer, group by group.
    std::vector<std::shared_ptr<Kit::Gfx::Mesh>> Meshes() const;

private:
    void Build(const GrandstandLayout& stand, const RaceVisualTheme* theme);
    void BuildGroup(const std::vector<const PersonPlacement*>& people, bool standing, int32_t index,
                    const GrandstandLayout& stand, const RaceVisualTheme* theme);

    std::vector<Group> groups_;
    std::vector<PersonPlacement> people_;
    std::optional<CrowdReactionPlan> plan_;
    float excitement_ = 0;
    float time_ = 0;
    int32_t seatedPeople_ = 0;
    int32_t standingPeople_ = 0;
    int32_t vertexCountOfIdleFrame_ = 0;
};

}  // namespace Games::HorseRacing
