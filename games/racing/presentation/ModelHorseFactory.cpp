// Index: process-wide caches; number badge and disc; coat pictures; jockey; building a runner.
#include "games/racing/presentation/ModelHorseFactory.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "games/racing/presentation/HorseAnimatorHost.h"
#include "games/racing/presentation/HorseLooks.h"
#include "games/racing/presentation/HorseModelSet.h"
#include "games/racing/presentation/HorseVariationSystem.h"
#include "games/racing/presentation/JockeyMotion.h"
#include "games/racing/presentation/OwnedTexture.h"
#include "games/racing/presentation/ProceduralHorseFactory.h"
#include "games/racing/venue/RaceMaterials.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/SkinnedMeshRenderer.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {
namespace {

using Kit::Vector3;

// ---- process-wide caches ----
std::map<std::string, std::shared_ptr<Kit::Gfx::Texture>, std::less<>> g_coatPictures;
// One material serves all riders. What differs per runner, the silks texture, goes through a
// property block, so this one must not be changed for a single rider.
std::shared_ptr<Kit::Gfx::Material> g_jockeyMaterial;
std::shared_ptr<Kit::Gfx::Texture> g_disc;
std::shared_ptr<Kit::Gfx::Mesh> g_square;

// The reference returned is to the global slot itself, not a copy. After Reset the same reference
// reads as null until the next call fills the slot, so a caller that keeps the mesh should copy
// the shared pointer. NumberDisc works the same way.
const std::shared_ptr<Kit::Gfx::Mesh>& UnitSquare() {
    if (!g_square) g_square = Kit::Gfx::Mesh::CreatePrimitive(Kit::Gfx::PrimitiveType::Quad);
    return g_square;
}

// Active skinned renderers under (and on) an object, in hierarchy order.
void CollectSkins(Kit::SceneObject& object, std::vector<Kit::Gfx::SkinnedMeshRenderer*>& out) {
    // An inactive object cuts off its whole subtree, so meshes switched off in the model get no
    // material, shadow or bounds changes from Create.
    if (!object.ActiveInHierarchy()) return;
    for (auto* r : object.GetComponents<Kit::Gfx::SkinnedMeshRenderer>()) out.push_back(r);
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectSkins(object.Child(i), out);
}

// The last active object named exactly `name`, root included.
void FindLast(Kit::SceneObject& object, std::string_view name, Kit::SceneObject*& found) {
    // The walk visits parents before children and overwrites `found` at each match, which is why
    // the last one wins. Without a match `found` is left untouched, so the caller must set it to
    // null first.
    if (!object.ActiveInHierarchy()) return;
    if (object.Name() == name) found = &object;
    for (size_t i = 0; i < object.ChildCount(); ++i) FindLast(object.Child(i), name, found);
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

bool ModelHorseFactory::Available() { return HorseModelSet::Current() != nullptr; }

// ---- number badge and disc ----
const std::shared_ptr<Kit::Gfx::Texture>& ModelHorseFactory::NumberDisc() {
    if (!g_disc) {
        constexpr int size = 64;
        std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 255);
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j) {
                // Texel centres are mapped to -1..1: column 0 gives -0.984 and column 63 gives
                // 0.984, so the disc is centred exactly between the middle texels.
                const float x = ((j + 0.5f) / size) * 2 - 1, y = ((i + 0.5f) / size) * 2 - 1;
                // A texel is 2/64 = 1/32 wide in these units, so multiplying by 32 fades the rim
                // over one texel: opaque up to radius 0.969, clear from 1 outwards. In the
                // corners, at about 1.39, the value is negative and the clamp makes it 0.
                const float alpha = Kit::Mathf::Clamp01((1 - std::sqrt(x * x + y * y)) * 32);
                // Only the alpha byte is written. The colour bytes stay at 255 even outside the
                // disc, so filtering at the rim blends in no dark fringe and the tint shows
                // unchanged.
                pixels[(static_cast<size_t>(i) * size + j) * 4 + 3] =
                    static_cast<uint8_t>(std::nearbyint(alpha * 255));
            }
        g_disc = Kit::Gfx::Texture::FromPixels(size, size, pixels,
                                               {.wrap = Kit::Gfx::WrapMode::Clamp, .name = "NumberDisc"});
    }
    return g_disc;
}

Kit::Gfx::TextMesh& ModelHorseFactory::AddNumberBadge(Kit::Transform& root, int32_t number, Kit::Color colour,
                                                      bool isPlayerHorse, const RaceVisualTheme* theme,
                                                      float height, float size) {
    const RaceVisualTheme& look = RaceVisualTheme::Or(theme);
    Kit::Gfx::TextMesh& label = RaceVisualUtil::Label(
        "NumberBadge", root, {0, height, 0}, std::to_string(number), Kit::Color::White(), 0.06f * size, 96);
    // The discs use orders 0 to 2 and lie almost in the label's plane, so the digits need the
    // highest order to be drawn over them.
    label.SetSortingOrder(3);
    const auto overlay = RaceMaterials::For(&look, SurfaceKind::Overlay);
    const auto disc = [&](const char* name, float diameter, float behind, Kit::Color tint, int order) {
        // Discs are children of the label's object, so they move and turn with the number.
        Kit::SceneObject& object = Kit::SceneObject::Create(name, &label.Owner());
        object.Transform().SetLocalPosition({0, 0, behind});
        object.Transform().SetLocalScale({diameter, diameter, 1});
        auto& renderer = object.AddComponent<Kit::Gfx::MeshRenderer>(UnitSquare());
        renderer.SetCastShadows(false);
        renderer.SetReceiveShadows(false);
        renderer.SetSortingOrder(order);
        if (overlay) renderer.SetSharedMaterial(overlay);
        Kit::Gfx::PropertyBlock block;
        block.SetTexture("_BaseMap", NumberDisc());
        // The tint's own alpha is dropped, which leaves the round shape to the texture's alpha
        // alone.
        block.SetColor("_BaseColor", {tint.r, tint.g, tint.b, 1});
        renderer.SetPropertyBlock(block);
    };
    // Larger discs lie farther behind and are drawn earlier, so each shows only as a rim around
    // the next. At size 1 the player's marker shows 0.09 wide, (1.16 - 0.98) / 2, and the runner's
    // colour 0.11, (0.98 - 0.76) / 2. Changing one diameter changes the visible rims on both sides
    // of it.
    if (isPlayerHorse) disc("Mine", 1.16f * size, 0.05f * size, look.playerMarker, 0);
    disc("Ring", 0.98f * size, 0.04f * size, colour, 1);
    disc("Fill", 0.76f * size, 0.02f * size, {0.07f, 0.1f, 0.16f, 1}, 2);
    return label;
}

// ---- coat pictures ----
std::shared_ptr<Kit::Gfx::Texture> ModelHorseFactory::CoatPicture(const std::string& path) {
    // An entry whose texture has been destroyed counts as a miss. It is loaded again and replaces
    // the dead one under the same path.
    if (const auto it = g_coatPictures.find(path);
        it != g_coatPictures.end() && it->second && !it->second->Destroyed())
        return it->second;
    auto texture = Kit::Gfx::Texture::Load(path, {.mipmaps = true,
                                                  .filter = Kit::Gfx::FilterMode::Trilinear,
                                                  .wrap = Kit::Gfx::WrapMode::Repeat,
                                                  .anisoLevel = 4});
    if (!texture) texture = Kit::Gfx::Texture::White();
    g_coatPictures[path] = texture;
    return texture;
}

// ---- jockey ----
Kit::SceneObject* ModelHorseFactory::AddJockey(Kit::SceneObject& model, const JockeyModelSet& jockeySet,
                                               int32_t number, Kit::Color silks, const RaceVisualTheme* theme,
                                               ClipHorseAnimator* animator) {
    Kit::SceneObject* spine = nullptr;
    FindLast(model, "BN_Spine_02_04", spine);
    std::vector<Kit::Gfx::SkinnedMeshRenderer*> skins;
    CollectSkins(model, skins);
    Kit::Gfx::SkinnedMeshRenderer* body = nullptr;
    // There is no break, so with several matching meshes the last one in hierarchy order becomes
    // the body.
    for (auto* skin : skins)
        if (Contains(skin->Owner().Name(), "Stallion_Horse")) body = skin;
    // All three needs are checked before anything is created, so a failure leaves the model as it
    // was and Create carries on with a riderless horse.
    if (!spine || !body || !jockeySet.mesh) {
        Kit::Log::Warning("Jockey: spine bone or horse body not found");
        return nullptr;
    }
    const Kit::Transform& bodyPlace = body->Transform();
    // The rider becomes a sibling of the body mesh and copies its local placement, so both meshes
    // share one object space. Placing it under the spine bone instead would give it a different
    // space from the body.
    Kit::SceneObject& jockey = Kit::SceneObject::Create("Jockey", body->Owner().Parent());
    jockey.Transform().SetLocalPosition(bodyPlace.LocalPosition());
    jockey.Transform().SetLocalRotation(bodyPlace.LocalRotation());
    jockey.Transform().SetLocalScale(bodyPlace.LocalScale());

    // The clone is made from the theme of the first rider built. Later riders reuse it whatever
    // theme they pass, until Reset.
    if (!g_jockeyMaterial) {
        g_jockeyMaterial = RaceVisualTheme::Or(theme).baseMaterial->Clone("Jockey");
        g_jockeyMaterial->SetFloat("_Smoothness", 0.25f);
        g_jockeyMaterial->SetFloat("_Metallic", 0);
    }
    auto& renderer = jockey.AddComponent<Kit::Gfx::SkinnedMeshRenderer>(jockeySet.mesh, g_jockeyMaterial);
    // With a single bone in the list, the skinning can only move the rider along with the spine.
    renderer.SetBones({&spine->Transform()});
    renderer.SetRootBone(&spine->Transform());
    renderer.SetLocalBounds(jockeySet.mesh->GetBounds());
    renderer.SetCastShadows(true);
    renderer.SetReceiveShadows(true);

    auto texture = JockeyModelSet::CreateTexture(number, silks);
    Kit::Gfx::PropertyBlock block;
    block.SetTexture("_BaseMap", texture);
    block.SetColor("_BaseColor", Kit::Color::White());
    renderer.SetPropertyBlock(block);
    // Only a texture made for this rider is tied to its object's life. A shared one is left out
    // because other riders may be using it.
    if (!JockeyModelSet::IsShared(texture.get())) jockey.AddComponent<OwnedTexture>().SetTexture(texture);

    auto& motion = jockey.AddComponent<JockeyMotion>();
    motion.SetRenderer(&renderer);
    // The pointer is borrowed: in Create the animator belongs to the HorseAnimatorHost on the
    // runner's root, which is an ancestor of this object.
    motion.SetAnimator(animator);
    motion.SetPoseCount(jockeySet.gallopPoses);
    return &jockey;
}

// ---- building a runner ----
HorseVisual& ModelHorseFactory::Create(const HorseDefinition& horse, Kit::Color color, bool isPlayerHorse,
                                       Kit::Transform& parent, const RaceVisualTheme* theme) {
    const HorseModelSet* current = HorseModelSet::Current();
    // Thrown before any scene object exists, so a failed call leaves nothing half built under the
    // parent.
    if (!current) throw std::logic_error("no horse model set");
    // The runners keep the set alive even if the process-wide one is replaced.
    auto set = std::make_shared<const HorseModelSet>(*current);
    const RaceVisualTheme& look = RaceVisualTheme::Or(theme);
    const HorseCoat& coat = HorseVariationSystem::For(horse.Number());

    // The root stays unscaled. Fitting and coat proportions are applied to the "Model" child only,
    // so the badge, shadow, marker and camera anchors under the root are not stretched with the
    // horse.
    Kit::SceneObject& root =
        Kit::SceneObject::Create("Horse " + std::to_string(horse.Number()), &parent.Owner());
    HorseVisual& visual = root.AddComponent<HorseVisual>();
    HorseMovementController& movement = root.AddComponent<HorseMovementController>();
    Kit::SceneObject& model = Kit::SceneObject::Create("Model", &root);
    Kit::SceneObject& copy = set->model->Instantiate(&model);
    copy.SetName("Horse model");
    copy.Transform().SetLocalPosition({0, 0, 0});
    copy.Transform().SetLocalRotation(Kit::Quaternion::Identity());
    copy.Transform().SetLocalScale({1, 1, 1});

    // One factor brings the model to its length on the track: a race length of 3.4 and a model
    // length of 1.7 give 2. The floor of 0.1 prevents a division by zero when the length is
    // missing.
    const float a = set->raceLength / std::max(set->modelLength, 0.1f);
    const Vector3 p = coat.Proportions;
    // A model built facing backwards gets a half turn about the vertical, so every runner's nose
    // points along +z.
    model.Transform().SetLocalRotation(set->forwardSign < 0 ? Kit::Quaternion::Euler(0, 180, 0)
                                                            : Kit::Quaternion::Identity());
    model.Transform().SetLocalScale({p.x * a, p.y * a, p.z * a});
    // The offsets are scaled like the model, each with the proportion of its own axis, so hooves
    // stay on the ground and noses line up at z = 1.8 for every coat. With a = 2, proportions of
    // 1, ground at -0.1 and nose at 0.8, the model moves to y = 0.2 and z = 0.2, and its nose
    // lands at 0.2 + 1.6 = 1.8.
    model.Transform().SetLocalPosition({0, -set->groundY * a * p.y, 1.8f - set->noseForward * a * p.z});

    std::vector<Kit::Gfx::SkinnedMeshRenderer*> skins;
    // Collected before the jockey is added. Otherwise the rider's mesh would fall into the last
    // branch below and be given the saddle material.
    CollectSkins(copy, skins);
    Kit::Gfx::PropertyBlock block;
    for (Kit::Gfx::SkinnedMeshRenderer* skin : skins) {
        const std::string& name = skin->Owner().Name();
        skin->SetReceiveShadows(true);
        skin->SetCastShadows(!Contains(name, "Cornea"));
        // Fixed bounds, grown so that galloping legs are not culled.
        Kit::Gfx::Bounds bounds = skin->LocalBounds();
        const Vector3 size = bounds.Size();
        bounds.extents = bounds.extents + Vector3{size.x * 0.15f, size.y * 0.1f, size.z * 0.15f};
        skin->SetLocalBounds(bounds);
        // The block is reused from skin to skin. Without clearing, horseshoes and saddle, which
        // set no colour, would inherit the one from the mesh before.
        block.Clear();
        std::shared_ptr<Kit::Gfx::Material> material;
        // The first matching name wins, and a mesh that matches none of the names is treated as
        // saddlery.
        if (Contains(name, "Stallion_Horse")) {
            material = set->coat;
            block.SetColor("_BaseColor", coat.Coat);
            if (coat.Picture) block.SetTexture("_BaseMap", CoatPicture(*coat.Picture));
        } else if (Contains(name, "Hair")) {
            material = set->hair;
            block.SetColor("_BaseColor", coat.Mane);
        } else if (Contains(name, "Horseshoe")) {
            material = set->horseshoe;
        } else if (Contains(name, "Cornea")) {
            material = set->cornea;
        } else {
            material = set->SaddleFor(horse.Number());
        }
        // The material is repeated for each submesh, so a mesh with three gets three entries, and
        // one without a mesh still gets one. When the set has no such material, the model keeps
        // its own.
        if (material)
            skin->SetSharedMaterials(std::vector<std::shared_ptr<Kit::Gfx::Material>>(
                std::max<size_t>(
                    1, skin->SharedMesh() ? static_cast<size_t>(skin->SharedMesh()->SubMeshCount()) : 1),
                material));
        if (!block.Empty()) skin->SetPropertyBlock(block);
    }

    auto* animation = copy.GetComponent<Kit::Anim::Animator>();
    if (!animation) animation = &copy.AddComponent<Kit::Anim::Animator>();
    // A fixed phase per number keeps the field from galloping in step: 3 gives 111 % 100, so 0.11,
    // and -3 gives -11 + 100, so 0.89. As 37 and 100 share no factor, 100 consecutive numbers all
    // get different offsets. The 64-bit product cannot overflow.
    const float offset =
        static_cast<float>((static_cast<int64_t>(horse.Number()) * 37 % 100 + 100) % 100) / 100;
    auto animator = std::make_unique<ClipHorseAnimator>(*animation, set, offset);
    // Taken before ownership moves to the host below; the movement controller and the jockey use
    // this pointer afterwards.
    ClipHorseAnimator* clips = animator.get();
    movement.SetAnimator(clips);
    root.AddComponent<HorseAnimatorHost>().SetAnimator(std::move(animator));

    if (const JockeyModelSet* jockeys = JockeyModelSet::Current())
        AddJockey(copy, *jockeys, horse.Number(), color, theme, clips);

    ProceduralHorseFactory::AddContactShadow(root.Transform(), theme);

    // Scale relative to a 3.4 long horse, used for the head camera and the badge. A race length of
    // 4.25 gives 1.25 and lifts the badge to about 5.06. The camera root and the side camera keep
    // fixed offsets.
    const float s = set->raceLength / 3.4f;
    Kit::SceneObject& cameraRoot = Kit::SceneObject::Create("HorseCameraRoot", &root);
    cameraRoot.Transform().SetLocalPosition({0, 1.3f, 0});
    Kit::SceneObject& head = Kit::SceneObject::Create("HorseHeadCamera", &cameraRoot);
    // Measured from the camera root, so at s = 1 the head camera stands 1.3 + 1.85 = 3.15 above
    // the runner's origin.
    head.Transform().SetLocalPosition({0, 1.85f * s, -1.25f * s});
    Kit::SceneObject& side = Kit::SceneObject::Create("HorseSideCamera", &cameraRoot);
    side.Transform().SetLocalPosition({3.5f, 0.3f, 0});
    // The anchor stands out on the +x side, so it has to look along -x to see the horse.
    side.Transform().SetLocalRotation(Kit::Quaternion::LookRotation(-Vector3::Right(), Vector3::Up()));

    Kit::SceneObject* marker = nullptr;
    if (isPlayerHorse) {
        marker = &Kit::SceneObject::Create("PlayerMarker", &root);
        // Raised slightly so that the ring does not flicker against the ground in the same plane.
        marker->Transform().SetLocalPosition({0, 0.02f, 0});
        auto& ring = marker->AddComponent<Kit::Gfx::MeshRenderer>(ProceduralHorseFactory::RingMesh());
        ring.SetCastShadows(false);
        ring.SetReceiveShadows(false);
        RaceVisualUtil::Tint(ring, look.playerMarker, &look, SurfaceKind::Flat);
    }

    Kit::Gfx::TextMesh& badge =
        AddNumberBadge(root.Transform(), horse.Number(), color, isPlayerHorse, theme, 4.05f * s, s);
    // Called once movement, badge and marker exist, since it takes pointers to them. The marker is
    // null for every runner but the player's.
    visual.Initialise(horse, color, isPlayerHorse, &movement, &badge, marker);
    visual.SetLooks(std::make_shared<const HorseLooks>(coat.Coat, coat.Mane, Kit::Color{0, 0, 0, 1},
                                                       coat.Coat, color, coat.Proportions),
                    true);
    visual.SetCameraAnchors(&cameraRoot.Transform(), &head.Transform(), &side.Transform());
    return visual;
}

// Drops only the references held here; anything still shared elsewhere lives on. The next use
// builds each item anew, and the jockey material then follows the theme passed at that time.
void ModelHorseFactory::Reset() {
    g_coatPictures.clear();
    g_jockeyMaterial.reset();
    g_disc.reset();
    g_square.reset();
}

KIT_STATIC_RESET(ModelHorseFactory::Reset)

}  // namespace Games::HorseRacing
