/*
 * Builds one spectator by finding a baked body for the sex, pose and detail level, then appending
 * its triangles to the crowd mesh with one palette coordinate per vertex. A matching hair or
 * headwear piece follows under the same matrix and colours, so it stays fitted to the body. Where
 * the library or the body is absent, the whole person comes from HumanBuilder instead.
 */
#include "games/racing/presentation/BakedPersonBuilder.h"

#include <algorithm>
#include <vector>

#include "games/racing/presentation/BakedCrowdLibrary.h"
#include "games/racing/presentation/HumanBuilder.h"
#include "games/racing/venue/CrowdPalette.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {
namespace {

void AddPart(ShapeMesh& mesh, const BakedCrowdLibrary::Part& part,
             const std::array<Kit::Vector2, 8>& regionUvs, const Kit::Matrix4x4& matrix) {
    std::vector<Kit::Vector2> uvs(part.Vertices.size());
    // Codes above 7 share the last entry, which keeps the index inside the array of eight.
    for (size_t i = 0; i < uvs.size(); ++i) uvs[i] = regionUvs[std::min<size_t>(part.Regions[i], 7)];
    mesh.AddPrebuilt(part.Vertices, part.Normals, part.Triangles, uvs, matrix);
}

}  // namespace

bool BakedPersonBuilder::Available() { return BakedCrowdLibrary::Current() != nullptr; }

void BakedPersonBuilder::AddPerson(ShapeMesh& mesh, const PersonLook& look, PoseKind pose,
                                   const Kit::Matrix4x4& placement, float jitter, int32_t lod) {
    AddPerson(BakedCrowdLibrary::Current(), mesh, look, pose, placement, jitter, lod);
}

void BakedPersonBuilder::AddPerson(const BakedCrowdLibrary* library, ShapeMesh& mesh, const PersonLook& look,
                                   PoseKind pose, const Kit::Matrix4x4& placement, float jitter,
                                   int32_t lod) {
    if (!library) {
        HumanBuilder::AddPerson(mesh, look, pose, placement, jitter);
        return;
    }
    // Swapped before the lookups, so the body and its attachment are searched for under the same
    // pose.
    if (jitter > 0.5f) pose = AlternateIdle(pose);
    const BakedCrowdLibrary::Body* body = library->FindBody(look.Female, pose, lod);
    if (!body) {
        HumanBuilder::AddPerson(mesh, look, pose, placement, jitter);
        return;
    }
    // Baked bodies have one fixed height per sex, so a woman of 1.77 gets k = 1 and a man of 1.77
    // about 0.95.
    const float k =
        look.Height / (look.Female ? BakedCrowdLibrary::FemaleHeight : BakedCrowdLibrary::MaleHeight);
    // Build only narrows the body: 0.9 or less gives 0.82, 1.05 gives 0.91, and 1.2 or more gives
    // the full width.
    const float w = 0.82f + 0.18f * Kit::Mathf::Clamp01((look.Build - 0.9f) / 0.3f);
    // The scale applies first, in the body's own axes, and the placement then moves the result.
    // Height takes k alone, while width and depth also take w.
    const Kit::Matrix4x4 matrix = placement * Kit::Matrix4x4::Scale({k * w, k, k * w});
    const auto regionUvs = RegionUvs(look);
    AddPart(mesh, library->PartOf(*body->mesh), regionUvs, matrix);
    // A style with no baked mesh is skipped, leaving the body without an attachment.
    if (const auto style = AttachmentStyle(look))
        if (const auto* attachment = library->FindAttachment(look.Female, *style, pose, lod))
            AddPart(mesh, library->PartOf(*attachment->mesh), regionUvs, matrix);
}

// Variants come from the seed, so the same look gets the same style whenever it is built. A bald
// man with seed 10 gets a beard and one with seed 11 gets nothing; a short-haired man with seed 9
// is buzzed.
std::optional<std::string> BakedPersonBuilder::AttachmentStyle(const PersonLook& look) {
    switch (look.Style) {
        case HairStyle::Bald:
            if (!look.Female && look.Seed % 5 == 0) return "Beard";
            return std::nullopt;
        case HairStyle::Short:
            return !look.Female && look.Seed % 3 == 0 ? "Buzzed" : "Short";
        case HairStyle::Long:
            return "Long";
        case HairStyle::Bun:
            return look.Female ? "Bun" : "Short";
        case HairStyle::Cap:
            return "Cap";
        case HairStyle::Hat:
            return "Hat";
    }
    return std::nullopt;
}

// The poses swap in pairs, so applying this twice gives the first pose back. Poses outside the
// pairs stay as they are.
PoseKind BakedPersonBuilder::AlternateIdle(PoseKind pose) {
    switch (pose) {
        case PoseKind::SeatedRelaxed:
            return PoseKind::SeatedTalking;
        case PoseKind::SeatedTalking:
            return PoseKind::SeatedRelaxed;
        case PoseKind::SeatedLeanForward:
            return PoseKind::SeatedPhone;
        case PoseKind::SeatedPhone:
            return PoseKind::SeatedLeanForward;
        case PoseKind::StandingIdle:
            return PoseKind::StandingPhone;
        case PoseKind::StandingPhone:
            return PoseKind::StandingIdle;
        default:
            return pose;
    }
}

std::array<Kit::Vector2, 8> BakedPersonBuilder::RegionUvs(const PersonLook& look) {
    const Kit::Vector2 skin = CrowdPalette::Uv(PaletteRow::Skin, look.Skin);
    const Kit::Vector2 top = CrowdPalette::Uv(PaletteRow::Top, look.Top);
    const Kit::Vector2 bottom = CrowdPalette::Uv(PaletteRow::Bottom, look.Bottom);
    // The order is the region code order and must match the codes baked into the meshes. Entries 5
    // and 6 turn to skin for short sleeves and shorts, so one mesh serves both kinds of clothing.
    // Entry 4 uses only the first two accessory colours: accessory 5 gives 1 there and 5 in entry
    // 7.
    return {skin,
            CrowdPalette::Uv(PaletteRow::Hair, look.Hair),
            top,
            bottom,
            CrowdPalette::Uv(PaletteRow::Accessory, look.Accessory % 2),
            look.ShortSleeves ? skin : top,
            look.Shorts ? skin : bottom,
            CrowdPalette::Uv(PaletteRow::Accessory, look.Accessory)};
}

}  // namespace Games::HorseRacing
