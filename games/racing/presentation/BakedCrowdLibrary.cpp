/*
 * Reads the packaged crowd record into one shared library and answers body and attachment lookups
 * from maps built at the first query. The shared pointer and its looked-up flag change together,
 * so a failed load is remembered as well as a good one. The maps point into the public vectors, so
 * these must be filled before the first lookup and left unchanged afterwards. Mesh data is copied
 * into plain arrays once per mesh, when first asked for.
 */
#include "games/racing/presentation/BakedCrowdLibrary.h"

#include <algorithm>

#include "kit/anim/Model.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"

namespace Games::HorseRacing {

struct BakedBodyRecord {
    bool female = false;
    int32_t lod = 0;
    int32_t pose = 0;
    std::string mesh;
};
struct BakedAttachmentRecord {
    bool female = false;
    int32_t lod = 0;
    std::string style;
    int32_t pose = 0;
    std::string mesh;
};
struct BakedCrowdRecord {
    std::vector<BakedBodyRecord> bodies;
    std::vector<BakedAttachmentRecord> attachments;
};
KIT_JSON_DECLARE(BakedBodyRecord);
KIT_JSON_DECLARE(BakedAttachmentRecord);
KIT_JSON_DECLARE(BakedCrowdRecord);
KIT_JSON_RECORD(BakedBodyRecord, female, lod, pose, mesh)
KIT_JSON_RECORD(BakedAttachmentRecord, female, lod, style, pose, mesh)
KIT_JSON_RECORD(BakedCrowdRecord, bodies, attachments)

namespace {

std::shared_ptr<BakedCrowdLibrary> g_library;
// Kept apart from the pointer so that a null library can mean "looked for, none found" and is not
// loaded again.
bool g_looked = false;

// Null for an empty or refused path, a failed load or a model without meshes. The entry still
// joins the library, but Index passes over it.
std::shared_ptr<Kit::Gfx::Mesh> LoadMesh(const std::string& path) {
    if (path.empty() || !Kit::Resources::IsSafePath(path)) return nullptr;
    const auto model = Kit::Anim::Model::Load(path);
    if (!model || model->Meshes().empty()) return nullptr;
    return model->Meshes().front();
}

// Numbers outside 0 to 10 go to the nearer end before the cast: -1 becomes 0 and 14 becomes 10.
PoseKind PoseOf(int32_t value) { return static_cast<PoseKind>(std::clamp(value, 0, 10)); }

std::shared_ptr<BakedCrowdLibrary> LoadPackaged() {
    const auto text = Kit::Resources::LoadText(BakedCrowdLibrary::ResourceName);
    if (!text) return nullptr;
    const auto record = Kit::Json::Read<BakedCrowdRecord>(*text);
    if (!record) {
        Kit::Log::Warning("BakedCrowdLibrary: the packaged record is unreadable; the crowd is procedural");
        return nullptr;
    }
    auto library = std::make_shared<BakedCrowdLibrary>();
    for (const auto& b : record->bodies)
        library->bodies.push_back({b.female, b.lod, PoseOf(b.pose), LoadMesh(b.mesh)});
    for (const auto& a : record->attachments)
        library->attachments.push_back({a.female, a.lod, a.style, PoseOf(a.pose), LoadMesh(a.mesh)});
    return library;
}

}  // namespace

const BakedCrowdLibrary* BakedCrowdLibrary::Current() {
    if (!g_looked) {
        g_looked = true;
        g_library = LoadPackaged();
    }
    // The caller only borrows the library and must not keep the pointer across Override or Reset,
    // which drop this owner.
    return g_library.get();
}

void BakedCrowdLibrary::Override(std::shared_ptr<BakedCrowdLibrary> library) {
    g_library = std::move(library);
    g_looked = true;
}

void BakedCrowdLibrary::Reset() {
    g_library.reset();
    g_looked = false;
}
KIT_STATIC_RESET(BakedCrowdLibrary::Reset);

// Entries without a mesh are left out, so a lookup falls back to level 0 instead of finding a body
// that cannot be drawn. When two entries share a key, the later one wins.
void BakedCrowdLibrary::Index() const {
    if (indexed_) return;
    indexed_ = true;
    for (const Body& body : bodies)
        if (body.mesh) bodyLookup_[{body.female, body.lod, body.pose}] = &body;
    for (const Attachment& a : attachments)
        if (a.mesh) attachmentLookup_[{a.female, a.lod, a.style, a.pose}] = &a;
}

const BakedCrowdLibrary::Body* BakedCrowdLibrary::FindBody(bool female, PoseKind pose, int32_t lod) const {
    Index();
    if (auto it = bodyLookup_.find({female, lod, pose}); it != bodyLookup_.end()) return it->second;
    if (auto it = bodyLookup_.find({female, 0, pose}); it != bodyLookup_.end()) return it->second;
    return nullptr;
}

const BakedCrowdLibrary::Attachment* BakedCrowdLibrary::FindAttachment(bool female, const std::string& style,
                                                                       PoseKind pose, int32_t lod) const {
    Index();
    if (auto it = attachmentLookup_.find({female, lod, style, pose}); it != attachmentLookup_.end())
        return it->second;
    if (auto it = attachmentLookup_.find({female, 0, style, pose}); it != attachmentLookup_.end())
        return it->second;
    return nullptr;
}

// Keyed by the mesh's address and filled once, so later edits to the mesh are not picked up. Map
// nodes do not move, so the returned reference survives further calls.
const BakedCrowdLibrary::Part& BakedCrowdLibrary::PartOf(const Kit::Gfx::Mesh& mesh) const {
    auto [it, added] = parts_.try_emplace(&mesh);
    if (added) {
        Part& part = it->second;
        part.Vertices = mesh.Vertices();
        part.Normals = mesh.Normals();
        // The submeshes' index lists are joined in order into one list.
        for (int sub = 0; sub < mesh.SubMeshCount(); ++sub)
            part.Triangles.insert(part.Triangles.end(), mesh.Triangles(sub).begin(),
                                  mesh.Triangles(sub).end());
        // Vertices without a colour keep region 0.
        part.Regions.resize(part.Vertices.size(), 0);
        const auto& colours = mesh.Colors();
        // A code of 3 is stored as 3/255 in red; times 255 plus 0.5 gives 3.5, which truncates
        // back to 3. The added half absorbs small rounding errors in the stored colour.
        for (size_t i = 0; i < part.Regions.size() && i < colours.size(); ++i)
            part.Regions[i] = static_cast<uint8_t>(std::clamp(colours[i].r * 255.0f + 0.5f, 0.0f, 255.0f));
    }
    return it->second;
}

}  // namespace Games::HorseRacing
