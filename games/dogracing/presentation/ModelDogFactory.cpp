// Index: the jacket; building a runner.
#include "games/dogracing/presentation/ModelDogFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "games/dogracing/presentation/ClipDogAnimator.h"
#include "games/dogracing/presentation/DogAnimatorHost.h"
#include "games/dogracing/presentation/DogBreedShape.h"
#include "games/dogracing/presentation/DogCoatTextures.h"
#include "games/dogracing/presentation/DogModelSearch.h"
#include "games/dogracing/presentation/DogModelSet.h"
#include "games/dogracing/presentation/DogVariationSystem.h"
#include "games/dogracing/presentation/DogVisualFactory.h"
#include "games/racing/presentation/HorseLooks.h"
#include "games/racing/presentation/ModelHorseFactory.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "kit/anim/Animator.h"
#include "kit/core/Log.h"
#include "kit/text/Template.h"

namespace Games::DogRacing {
namespace {

using namespace HorseRacing;
using Kit::Vector3;

// Walks depth-first and appends an object's own skins before those of its children. It never
// clears the list, so the caller passes an empty one.
void CollectSkins(Kit::SceneObject& object, std::vector<Kit::Gfx::SkinnedMeshRenderer*>& out) {
    for (auto* r : object.GetComponents<Kit::Gfx::SkinnedMeshRenderer>()) out.push_back(r);
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectSkins(object.Child(i), out);
}

// A scale within 0.00001 of 1 counts as unchanged, so Create adds the DogBreedShape component only
// for breeds whose head or tail really differs.
bool Differs(float scale) { return std::fabs(scale - 1) > 1e-5f; }

}  // namespace

bool ModelDogFactory::Available() { return DogModelSet::Current() != nullptr; }

// ---- the jacket ----
Kit::Gfx::TextMesh* ModelDogFactory::AddJacket(Kit::SceneObject& model,
                                               const std::vector<Kit::Gfx::SkinnedMeshRenderer*>& skins,
                                               Kit::Color colour, int32_t number,
                                               const RaceVisualTheme* theme) {
    // The jacket is measured in the model's own space but stored in the space of this bone, its
    // parent, so that it follows the spine as the dog runs. The second name is tried only when the
    // first is absent.
    Kit::SceneObject* spine = FindDeep(model, SpineBone);
    if (!spine) spine = FindDeep(model, SpineBoneAlternative);
    if (!spine) {
        Kit::Log::Warning("Dog jacket: spine bone not found");
        return nullptr;
    }
    const Kit::Transform& instance = model.Transform();
    Kit::Transform& bone = spine->Transform();

    // Each vertex goes from skin space to world space and back into the model's space. The breed
    // scale set on the parent object cancels out on the way, so the fixed distances below are in
    // unscaled model units.
    std::vector<Vector3> points;
    for (const Kit::Gfx::SkinnedMeshRenderer* skin : skins) {
        if (!skin->SharedMesh()) continue;
        for (const Vector3& v : skin->SharedMesh()->Vertices())
            points.push_back(instance.InverseTransformPoint(skin->Transform().TransformPoint(v)));
    }
    // Position of the bone along the body. Only a slice 0.12 long around it is measured.
    const float c = instance.InverseTransformPoint(bone.Position()).z;
    float top = -std::numeric_limits<float>::infinity(), bottom = std::numeric_limits<float>::infinity();
    float halfWidth = 0;
    for (const Vector3& p : points) {
        // The height limit keeps low vertices, such as those of the legs, from pulling the bottom
        // down and moving the arch's middle with it.
        if (std::fabs(p.z - c) > 0.06f || p.y < 0.28f) continue;
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
        halfWidth = std::max(halfWidth, std::fabs(p.x));
    }
    // With no vertex in the slice, top is still minus infinity and bottom plus infinity, so the
    // first test also catches an empty measurement. Nothing has been added to the model yet at
    // this point.
    if (top <= bottom || halfWidth <= 0.01f) {
        Kit::Log::Warning(
            Kit::Text::Format("Dog jacket: torso not measured (y {0}..{1}, x {2}, z {3}, vertices {4})",
                              bottom, top, halfWidth, c, static_cast<int64_t>(points.size())));
        return nullptr;
    }

    // An arch over the back from -25 to 205 degrees, reaching below the torso's middle on both flanks.
    const float w = halfWidth + 0.012f, y = (top + bottom) / 2 + 0.01f, r = (top - bottom) / 2 + 0.012f;
    std::vector<Vector3> vertices, normals;
    // Fifteen steps across 230 degrees, in radians. At k = 7 the angle is 90 degrees, which puts
    // the section 0.022 above the measured top; at k = 0 and k = 14 the sine is about -0.42, so
    // both edges hang 0.42 r below the middle.
    for (int k = 0; k <= 14; ++k) {
        const float a = (k / 14.0f) * 4.0142574f - 0.43633232f;
        const Vector3 section{w * std::cos(a), y + r * std::sin(a), 0};
        // Both windings share the vertices, so normals computed from the faces would cancel out:
        // each vertex faces away from the arch's middle instead.
        const Vector3 out = bone.InverseTransformDirection(
                                    instance.TransformDirection(Vector3{std::cos(a) / w, std::sin(a) / r, 0}))
                                .Normalized();
        // Each step adds two vertices, the even index at c - 0.13 and the odd one at c + 0.13,
        // giving 30 in all. The triangle indices below depend on this order. Both take the same
        // normal, whose parts are divided by w and r to stand square to an ellipse that is not
        // round.
        for (const float dz : {-0.13f, 0.13f}) {
            vertices.push_back(
                bone.InverseTransformPoint(instance.TransformPoint(section + Vector3{0, 0, c + dz})));
            normals.push_back(out);
        }
    }
    std::vector<uint32_t> triangles;
    // Here i is the last corner of a quad made of vertices i - 3 to i. It runs from 3 to 29, which
    // makes 14 quads of four triangles each; the first quad gives 0 2 1, 1 2 3 and the same two
    // reversed.
    for (uint32_t i = 3; i <= 29; i += 2)  // both windings: it shows from both sides
        triangles.insert(triangles.end(),
                         {i - 3, i - 1, i - 2, i - 2, i - 1, i, i - 3, i - 2, i - 1, i - 2, i, i - 1});
    auto mesh = Kit::Gfx::Mesh::Create("Dog jacket");
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    RaceVisualUtil::MeshObject("Jacket", bone, std::move(mesh), colour, theme, SurfaceKind::Padding);

    Kit::Gfx::TextMesh* left = nullptr;
    // The arch is widest, at w, exactly at height y, so the extra 0.02 holds each number just
    // outside the cloth.
    for (const float s : {-1.0f, 1.0f}) {
        const Vector3 at = bone.InverseTransformPoint(instance.TransformPoint({(w + 0.02f) * s, y, c}));
        Kit::Gfx::TextMesh& label =
            RaceVisualUtil::Label(s < 0 ? "NumberLeft" : "NumberRight", bone, at, std::to_string(number),
                                  Kit::Color::White(), 0.012f, 64);
        // The rotation is set in world space, so the number stands upright however the bone's own
        // axes lie. Its forward axis points in towards the body on either side.
        label.Transform().SetRotation(
            Kit::Quaternion::LookRotation(instance.TransformDirection({-s, 0, 0}), Vector3::Up()));
        RaceVisualUtil::DepthTested(&label);
        if (s < 0) left = &label;
    }
    return left;
}

// ---- building a runner ----
HorseVisual& ModelDogFactory::Create(const HorseDefinition& horse, Kit::Color color, bool isPlayerHorse,
                                     Kit::Transform& parent, const RaceVisualTheme* theme) {
    // Checked before any object is created, so a failed call leaves nothing under the parent.
    const DogModelSet* current = DogModelSet::Current();
    if (!current) throw std::logic_error("no dog model set");
    // The runners keep the set alive even if the process-wide one is replaced.
    auto set = std::make_shared<const DogModelSet>(*current);
    const DogCoat& coat = DogVariationSystem::For(horse.Number());

    Kit::SceneObject& root =
        Kit::SceneObject::Create("Dog " + std::to_string(horse.Number()), &parent.Owner());
    HorseVisual& visual = root.AddComponent<HorseVisual>();
    HorseMovementController& movement = root.AddComponent<HorseMovementController>();
    // This middle object carries the breed's scale and the nose offset. The copy below it stays at
    // identity, which AddJacket's measurements count on, and things hung on the root, such as the
    // badge, are not stretched with the breed.
    Kit::SceneObject& model = Kit::SceneObject::Create("Model", &root);
    Kit::SceneObject& instance = set->model->Instantiate(&model);
    instance.SetName(coat.Name);
    instance.Transform().SetLocalPosition({0, 0, 0});
    instance.Transform().SetLocalRotation(Kit::Quaternion::Identity());
    instance.Transform().SetLocalScale({1, 1, 1});

    // Factor from the model's length to the length on the track. The floor of 0.1 prevents a
    // division by zero when the set has no usable length.
    const float d = set->raceLength / std::max(set->modelLength, 0.1f);
    const Vector3 p = coat.Proportions;
    // With d = 2, p.z = 1.1 and noseZ = 0.4, the nose lies 0.88 ahead of this object, so the
    // object moves to 0.92 and the nose lands on 1.8.
    model.Transform().SetLocalScale(p * d);
    // Every breed's nose 1.8 units ahead of the root.
    model.Transform().SetLocalPosition({0, 0, 1.8f - p.z * set->noseZ * d});

    std::vector<Kit::Gfx::SkinnedMeshRenderer*> skins;
    CollectSkins(instance, skins);
    const auto texture = DogCoatTextures::For(coat);
    // The coat's picture goes into a property block because the set's materials are shared by the
    // runners; writing it to a material would change the other dogs too. White leaves the picture
    // untinted.
    Kit::Gfx::PropertyBlock block;
    block.SetColor("_BaseColor", Kit::Color::White());
    if (texture) block.SetTexture("_BaseMap", texture);
    for (Kit::Gfx::SkinnedMeshRenderer* skin : skins) {
        skin->SetCastShadows(true);
        skin->SetReceiveShadows(true);
        // A skin without a mesh counts as one submesh, so slot 0 below always exists.
        const int submeshes = std::max(1, skin->SharedMesh() ? skin->SharedMesh()->SubMeshCount() : 1);
        // Slot 0 gets the coat and later slots the fur cards, or the coat again when the set has
        // none. Three submeshes with fur cards become coat, cards, cards. A set without a coat
        // material leaves the model's own materials in place.
        if (set->coat) {
            std::vector<std::shared_ptr<Kit::Gfx::Material>> materials(
                static_cast<size_t>(submeshes), set->furCards ? set->furCards : set->coat);
            materials[0] = set->coat;
            skin->SetSharedMaterials(std::move(materials));
        }
        for (int s = 0; s < submeshes; ++s) skin->SetPropertyBlock(block, s);
        // Bounds grown so that running legs are not culled.
        Kit::Gfx::Bounds bounds = skin->LocalBounds();
        bounds.extents = bounds.extents + Vector3{0.15f, 0.15f, 0.25f};
        skin->SetLocalBounds(bounds);
    }

    if (Differs(coat.Head) || Differs(coat.Tail))
        root.AddComponent<DogBreedShape>().Set(instance, coat.Head, coat.Tail);

    auto* animation = instance.GetComponent<Kit::Anim::Animator>();
    if (!animation) animation = &instance.AddComponent<Kit::Anim::Animator>();
    // A fixed fraction from 0 to 0.99 for each number: 1 gives 0.37 and 3 gives 0.11. The wide
    // type keeps the product from overflowing, and adding 100 before the second remainder brings
    // negative numbers into range, so -1 gives 0.63.
    const float offset =
        static_cast<float>((static_cast<int64_t>(horse.Number()) * 37 % 100 + 100) % 100) / 100;
    auto animator = std::make_unique<ClipDogAnimator>(*animation, set, UnitsPerMetre, p.z * d, offset);
    // The movement gets a plain pointer and the host takes ownership. The pointer must be handed
    // over first, since the move empties the local one. Both components sit on the root.
    movement.SetAnimator(animator.get());
    root.AddComponent<DogAnimatorHost>().SetAnimator(std::move(animator));

    // The result is not needed: if the jacket cannot be fitted, a warning is logged and the dog
    // still races with its badge.
    AddJacket(instance, skins, color, horse.Number(), theme);
    // The badge is always made, so it is the runner's number label.
    Kit::Gfx::TextMesh& badge = ModelHorseFactory::AddNumberBadge(root.Transform(), horse.Number(), color,
                                                                  isPlayerHorse, theme, 1.65f, 0.62f);
    DogVisualFactory::Finish(visual, horse, color, isPlayerHorse, &badge, theme);
    visual.SetLooks(std::make_shared<const HorseLooks>(coat.Light, coat.Light, Kit::Color{0, 0, 0, 1},
                                                       coat.Light, color, coat.Proportions),
                    true);
    return visual;
}

}  // namespace Games::DogRacing
