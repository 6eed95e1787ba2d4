#pragma once
// Distant trees as camera-facing quads cut from an optional packaged atlas: the material
// "Environment/TreeBillboards" and its JSON description "Environment/TreeAtlas" (per kind, the
// pictures' rectangles and aspects). Without both, or with an unreadable description, the
// billboards are unavailable for the process and the vegetation builds mesh trees instead.
// Each quad's four corners sit at the tree's foot; the normals carry the corner offsets that the
// billboard shader spreads toward the camera.

#include <memory>
#include <string>

#include "kit/core/SceneObject.h"
#include "kit/gfx/Material.h"
#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class CurvedTrackInfo;
class MeshBuilder;
class SeededRandom;

class TreeBillboards {
public:
    enum class Kind { BroadleafA = 0, BroadleafB = 1, Conifer = 2 };

    static constexpr const char* MaterialPath = "Environment/TreeBillboards";
    static constexpr const char* AtlasPath = "Environment/TreeAtlas";

    // Not disabled and the atlas loads.
    static bool Available();
    static bool Disabled();
    static void SetDisabled(bool disabled);
    // A fraction below `conifers` gives a conifer; otherwise a second draw picks a broadleaf.
    static Kind Pick(SeededRandom& random, float conifers = 0.25f);
    // One tree standing at (position.x, -0.05, position.z); draws the view, a width fraction and a
    // mirror flag. Nothing when the atlas does not load.
    static void Add(MeshBuilder& builder, Kit::Vector3 position, float height, Kind kind,
                    SeededRandom& random);
    // The trees as one child object of root, or nullptr when the atlas does not load or the
    // builder is empty. Billboards neither cast nor receive shadows, whatever castShadows says.
    static Kit::SceneObject* Build(CurvedTrackInfo* info, Kit::Transform& root, const std::string& name,
                                   const MeshBuilder& builder, Kit::Color tint, bool castShadows);
    // The billboard material for white, else one tinted copy per distinct tint.
    static std::shared_ptr<Kit::Gfx::Material> MaterialFor(Kit::Color tint);
    // The tallest tree added so far (starts at 20).
    static float TallestHeight();

    static void Reset();
};

}  // namespace Games::HorseRacing
