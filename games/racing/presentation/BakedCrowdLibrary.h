#pragma once
// The optional packaged library of baked, posed people ("Crowd/BakedCrowd"): bodies per sex, detail
// level and pose, and hair or headwear attachments per style, each a readable mesh whose vertex
// colours carry the body region code in their red channel. Looked up once per process; without it
// every spectator is procedural.
//
// The record is JSON: {"bodies": [{"female", "lod", "pose", "mesh"}], "attachments": [{"female",
// "lod", "style", "pose", "mesh"}]}, where "mesh" is the resource path of a model whose first mesh
// is the body or attachment.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "games/racing/presentation/PersonLook.h"
#include "kit/gfx/Mesh.h"

namespace Games::HorseRacing {

class BakedCrowdLibrary {
public:
    static constexpr const char* ResourceName = "Crowd/BakedCrowd";
    static constexpr float MaleHeight = 1.86f;
    static constexpr float FemaleHeight = 1.77f;

    struct Body {
        bool female = false;
        int32_t lod = 0;
        PoseKind pose = PoseKind::SeatedRelaxed;
        std::shared_ptr<Kit::Gfx::Mesh> mesh;
    };
    struct Attachment {
        bool female = false;
        int32_t lod = 0;
        std::string style;  // "Beard", "Short", "Buzzed", "Long", "Bun", "Cap" or "Hat"
        PoseKind pose = PoseKind::SeatedRelaxed;
        std::shared_ptr<Kit::Gfx::Mesh> mesh;
    };
    // A mesh read into plain arrays, with one region code per vertex.
    struct Part {
        std::vector<Kit::Vector3> Vertices;
        std::vector<Kit::Vector3> Normals;
        std::vector<uint32_t> Triangles;
        std::vector<uint8_t> Regions;
    };

    std::vector<Body> bodies;
    std::vector<Attachment> attachments;

    // The packaged library, looked up on first use only; none when it is not packaged.
    static const BakedCrowdLibrary* Current();
    // Puts a library in place of the packaged one (none: no library), as if it had been looked up.
    static void Override(std::shared_ptr<BakedCrowdLibrary> library);
    // Forgets the record and that it was looked up.
    static void Reset();

    // The level asked for, then level 0; none when neither exists.
    const Body* FindBody(bool female, PoseKind pose, int32_t lod) const;
    const Attachment* FindAttachment(bool female, const std::string& style, PoseKind pose, int32_t lod) const;
    const Part& PartOf(const Kit::Gfx::Mesh& mesh) const;

private:
    void Index() const;

    mutable bool indexed_ = false;
    mutable std::map<std::tuple<bool, int32_t, PoseKind>, const Body*> bodyLookup_;
    mutable std::map<std::tuple<bool, int32_t, std::string, PoseKind>, const Attachment*> attachmentLookup_;
    mutable std::map<const Kit::Gfx::Mesh*, Part> parts_;
};

}  // namespace Games::HorseRacing
