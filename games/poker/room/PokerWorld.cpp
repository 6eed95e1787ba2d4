/*
 * Runs the 3D card room as a component. Create gives up without a chair model, otherwise raises
 * the render quality and calls Build, which makes the materials and the table, deck, dealer, chips
 * and two cameras that use them. The room hangs under one root node moved far down, so points
 * given to the rigs and the table camera add the root's position. ApplyLook later recolours the
 * same materials, swaps the dealer and starts downloads, whose callbacks test a shared alive flag
 * before they touch the room. OnDestroy clears that flag, puts global settings back and destroys
 * the room's textures.
 */
#include "games/poker/room/PokerWorld.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "games/poker/room/PokerRoomTextures.h"
#include "games/poker/room/PokerTableMesh.h"
#include "kit/anim/Animator.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/device/Screen.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Renderer.h"
#include "kit/math/HtmlColor.h"
#include "kit/math/Mathf.h"
#include "platform/services/RemoteArt.h"

namespace Games::Poker {

using Kit::Color;
using Kit::Quaternion;
using Kit::SceneObject;
using Kit::Vector2;
using Kit::Vector3;
using Kit::Gfx::Material;
using Kit::Gfx::MeshRenderer;
using Kit::Gfx::PrimitiveType;
using Kit::Gfx::Texture;

const Quaternion PokerWorld::HoldRot = Quaternion::Euler(-12, 0, 0);
const Quaternion PokerWorld::FaceUp = Quaternion::Euler(180, 0, 0);

namespace {

// Depth first, a node's own renderers before its children's. Children are walked by index, so
// visit must not add or remove any.
void ForEachRenderer(const SceneObject& go, const std::function<void(Kit::Gfx::Renderer&)>& visit) {
    for (auto* r : go.GetComponents<Kit::Gfx::Renderer>()) visit(*r);
    for (size_t i = 0; i < go.ChildCount(); ++i) ForEachRenderer(go.Child(i), visit);
}

}  // namespace

// An empty path turns the 3D room off: Create returns nullptr and the preparation runs the flat
// steps.
std::string PokerWorld::PeoplePath = "Poker/People";

namespace {
void ResetPeoplePath() { PokerWorld::PeoplePath = "Poker/People"; }
}  // namespace

PokerWorld* PokerWorld::Create(SceneObject& parent) {
    if (PeoplePath.empty()) return nullptr;
    return Create(parent, PokerPeopleLibrary::Load(PeoplePath));
}

// Returns nullptr before creating or changing anything when the library or its chair is absent.
// lib_ has to be set before Build, which dereferences it for the chair and the people.
PokerWorld* PokerWorld::Create(SceneObject& parent, std::optional<PokerPeopleLibrary> library) {
    if (!library || !library->chair) return nullptr;
    auto& node = SceneObject::Create("PokerWorld", &parent);
    auto& world = node.AddComponent<PokerWorld>();
    world.lib_ = std::move(library);
    world.Sharp(true);
    world.Build();
    return &world;
}

// One list serves both outcomes, with the choice made while it runs: flat steps do nothing when
// the room will be built, picture steps do nothing when it will not. The first step has to run
// before the others, since the flag starts out false and would let the flat steps through.
std::vector<std::function<void()>> PokerWorld::PreparationSteps(std::vector<std::function<void()>> flat) {
    // Whether the room will be built, asked again at each load's first step.
    auto room = std::make_shared<bool>(false);
    std::vector<std::function<void()>> steps{[room] {
        const auto library = PeoplePath.empty() ? std::nullopt : PokerPeopleLibrary::Load(PeoplePath);
        *room = library && library->chair;
    }};
    for (auto& step : flat)
        steps.emplace_back([room, step = std::move(step)] {
            if (!*room) step();
        });
    // What these steps make is held by PokerRoomTextures until Build ends with LetGo.
    auto pictures = PokerRoomTextures::PreparationSteps();
    pictures.emplace_back(&PokerChips::PrepareChips);
    for (auto& step : pictures)
        steps.emplace_back([room, step = std::move(step)] {
            if (*room) step();
        });
    return steps;
}

PokerWorld::~PokerWorld() = default;

float PokerWorld::Now() { return static_cast<float>(Kit::Time::ScaledTime()); }

// made_ shares ownership until OnDestroy, also of materials that Build knows only as locals, such
// as gold and wood.
std::shared_ptr<Material> PokerWorld::Keep(std::shared_ptr<Material> m) {
    made_.push_back(m);
    return m;
}

// tiling counts only together with a texture; a texture without it is laid once, 1 x 1.
std::shared_ptr<Material> PokerWorld::Lit(Color c, float smooth, float metal, std::shared_ptr<Texture> tex,
                                          std::optional<Vector2> tiling) {
    auto m = Keep(Material::Create(Kit::Gfx::ShaderModel::Lit));
    m->SetBaseColor(c);
    m->SetFloat("_Smoothness", smooth);
    m->SetFloat("_Metallic", metal);
    if (tex) {
        m->SetBaseMap(std::move(tex));
        m->SetTextureScale("_BaseMap", tiling.value_or(Vector2{1, 1}));
    }
    return m;
}

// The order matters: Blob needs shadowMat_, Chair needs chairMat_ as well, Pile needs sideMat_ and
// cardBack_, and Person copies deck_ into the rig.
void PokerWorld::Build() {
    root_ = &Owner();
    // Room coordinates start here: a table point at y 0.76 lies at world y -499.24.
    root_->Transform().SetPosition({0, -500, 0});

    const auto felt = Lit({1, 1, 1, 1}, 0.08f, 0, PokerRoomTextures::Art("Table/felt_top"), Vector2{1, 1});
    const auto leather = Lit({0.2f, 0.105f, 0.065f, 1}, 0.58f, 0);
    // OnDestroy destroys this texture, and Leather() makes a new one for the next room.
    leather_ = PokerRoomTextures::Leather();
    leather->SetTexture("_BumpMap", leather_);
    leather->SetTextureScale("_BumpMap", {4, 4});
    leather->SetFloat("_BumpScale", 0.6f);
    leather->SetTextureScale("_BaseMap", {4, 4});
    const auto gold = Lit({1, 0.78f, 0.42f, 1}, 0.9f, 1);
    const auto wood =
        Lit({0.85f, 0.55f, 0.45f, 1}, 0.88f, 0, PokerRoomTextures::Art("Table/wood"), Vector2{1, 1});
    const auto base = Lit({0.1f, 0.06f, 0.045f, 1}, 0.4f, 0);
    const auto cup = Lit({0.55f, 0.42f, 0.22f, 1}, 0.85f, 1);
    // Kept as members so that ApplyLook can recolour felt and rail.
    feltMat_ = felt;
    railMat_ = leather;

    auto& table = PokerTableMesh::Build(felt, leather, gold, wood, base, cup);
    table.SetParent(root_, false);
    ForEachRenderer(table, [](Kit::Gfx::Renderer& r) {
        r.SetCastShadows(true);
        r.SetReceiveShadows(true);
    });

    chairMat_ = Lit({0.2f, 0.105f, 0.065f, 1}, 0.62f, 0);
    if (auto normal = Texture::Load("Poker/Chair/Chair_Normal", {.linear = true})) {
        chairMat_->SetTexture("_BumpMap", normal);
        chairMat_->SetFloat("_Smoothness", 0.62f);
        chairMat_->SetFloat("_Metallic", 0);
    }

    shadowMat_ = Keep(Material::Create(Kit::Gfx::ShaderModel::UnlitTransparent, "SoftShadow"));
    shadowMat_->SetBaseMap(PokerRoomTextures::Art("Ui/shadow_blob"));
    shadowMat_->SetBlend(Kit::Gfx::BlendMode::Alpha);
    shadowMat_->SetQueue(Kit::Gfx::RenderQueue::Transparent);
    shadowMat_->SetBaseColor({0, 0, 0, 0.7f});
    Blob({0, 0, 0}, {3.9f, 2.3f}, 0);

    cardBack_ = Lit({1, 1, 1, 1}, 0.45f, 0, PokerRoomTextures::Art("Cards/back"));
    Chair(dPos_, {0, 0, -1});
    gather_ = {0, 0.761f, 0.32f};
    hold_ = {0.09f, 0.83f, 0.41f};
    muck_ = {-0.22f, 0.761f, 0.32f};
    deck_ = {0.09f, 0.83f, 0.41f};
    sideMat_ = Lit({0.93f, 0.92f, 0.88f, 1}, 0.3f, 0);
    auto& deck = Pile(52);
    deck.Transform().SetLocalPosition(hold_);
    deck.Transform().SetLocalRotation(HoldRot);
    deckPile_ = &deck;
    dPos_ = {0, 0, 0.9f};
    dEdge_ = {0, 0.835f, 0.485f};
    // A library without a dealer leaves dealer_ empty, so later uses test Get() first.
    if (lib_->dealer) dealer_ = Person(*lib_->dealer, dPos_, {0, 0, -1}, dEdge_, true);
    NumberPlate();
    if (auto* d = dealer_.Get()) d->HoldLeft = DefaultHold();
    Lighting();

    chips_ = std::make_unique<PokerChips>(*root_);
    // The callback holds a bare this, so chips_ must not outlive the room; OnDestroy resets it.
    // pot_ is read when a pile lands, which is why it may be set after the callback.
    chips_->Landed = [this](PokerChips::Pile* pile, int64_t) {
        if (Sound) Sound(pile == pot_ ? "pot" : "chips");
    };
    pot_ = chips_->NewPile({0, 0.76f, 0.16f}, {1, 0, 0}, false);

    auto& camNode = SceneObject::Create("TableCamera", root_);
    auto& cam = camNode.AddComponent<Kit::Gfx::Camera>();
    cam.SetFieldOfView(34);
    cam.SetNearClipPlane(0.2f);
    cam.SetFarClipPlane(30);
    // The cameras split the scene by layer: this one leaves out BackdropLayer and the backdrop
    // camera draws nothing else.
    cam.SetCullingMask(~(1u << BackdropLayer));
    cam.SetRenderType(Kit::Gfx::CameraType::Overlay);
    cam.SetRenderPostProcessing(true);
    cam_ = &cam;
    // Places the table camera only; Aim skips the backdrop camera and its quad, which are not
    // there yet. The second call sizes them.
    Aim(false);

    auto& backNode = SceneObject::Create("BackdropCamera", root_);
    backNode.Transform().SetLocalPosition({0, 200, 0});
    auto& back = backNode.AddComponent<Kit::Gfx::Camera>();
    back.SetOrthographic(true);
    back.SetOrthographicSize(1);
    back.SetClearFlags(Kit::Gfx::ClearMode::SolidColor);
    back.SetBackgroundColor({0.02f, 0.03f, 0.05f, 1});
    back.SetCullingMask(1u << BackdropLayer);
    back.SetDepth(1);
    back.SetNearClipPlane(0.1f);
    back.SetFarClipPlane(10);
    back.SetRenderPostProcessing(true);
    // The table camera is an overlay, so it draws through this stack, on top of the backdrop.
    back.AddToStack(cam);
    back_ = &back;

    auto& quad = PokerTableMesh::Prim(PrimitiveType::Quad);
    quad.SetName("Room");
    quad.SetParent(&backNode, false);
    // Five units ahead of the camera, inside its clip range of 0.1 to 10.
    quad.Transform().SetLocalPosition({0, 0, 5});
    roomMat_ = Keep(Material::Create(Kit::Gfx::ShaderModel::Unlit, "Room"));
    roomMat_->SetBaseMap(PokerRoomTextures::Art("Room/room"));
    roomMat_->SetBaseColor({1, 1, 1, 1});
    auto* qr = quad.GetComponent<MeshRenderer>();
    qr->SetSharedMaterial(roomMat_);
    qr->SetLayer(BackdropLayer);
    qr->SetCastShadows(false);
    qr->SetReceiveShadows(false);
    room_ = &quad;
    Aim(false);
    // The room holds what its preparation made from here on.
    PokerRoomTextures::LetGo();
}

// Fits both cameras to the screen's shape, so it has to run again when the size or the turn
// changes. rotated means that the room is drawn turned by 90 degrees.
void PokerWorld::Aim(bool rotated) {
    auto* cam = cam_.Get();
    if (!cam) return;
    float a = static_cast<float>(Kit::Gfx::Graphics::ScreenWidth()) /
              static_cast<float>(std::max(Kit::Gfx::Graphics::ScreenHeight(), 1));
    // Turned, the room's width is the screen's height: 1080 x 1920 gives 0.5625 and then 1.778.
    if (rotated) a = 1 / std::max(a, 0.01f);
    const float f = std::max(a, 0.5f);
    // Narrow views put the camera further back: k is 1.22 up to an aspect of 1.33 and 1 from 1.9
    // on. At 16:9, t is 0.786 and k 1.047.
    const float t = Kit::Mathf::Clamp01((f - 1.33f) / (1.9f - 1.33f));
    const float k = 1.22f + (1.0f - 1.22f) * t;
    const Vector3 target = root_->Transform().Position() + Vector3{0, 0.3f, TargetZ};
    const float p = Pitch * Kit::Mathf::Deg2Rad;
    const Vector3 dir{0, std::sin(p), -std::cos(p)};
    auto& ct = cam->Transform();
    ct.SetPosition(target + dir * (k * Distance));
    ct.LookAt(target, Vector3::Up());
    if (rotated) {
        // Multiplying on the right rolls the camera about its own viewing axis. It has to follow
        // LookAt, which sets the whole rotation and would undo the roll.
        ct.SetRotation(ct.Rotation() * Quaternion::AngleAxis(90, {0, 0, 1}));
        // 0.3057307 is tan 17, half of the upright 34 degrees. After the roll the camera's
        // vertical angle spans the room's width, so the tangent grows by f: 1.778 gives about 57
        // degrees.
        cam->SetFieldOfView(2 * std::atan(0.3057307f * f) * Kit::Mathf::Rad2Deg);
    } else {
        cam->SetFieldOfView(34);
    }
    // The orthographic size is half the visible height; turned, that height shows the backdrop's
    // width, hence f.
    if (auto* back = back_.Get()) back->SetOrthographicSize(rotated ? f : 1);
    if (auto* quad = room_.Get()) {
        quad->Transform().SetLocalRotation(rotated ? Quaternion::AngleAxis(-90, {0, 0, 1})
                                                   : Quaternion::Identity());
        constexpr float A = 1.7768332f;
        // Covers the view without distorting the picture. A height of 2 is enough up to aspect A;
        // beyond it the width must reach 2 * f and the height grows along: f = 2.2 gives g = 2.476
        // and a width of 4.4, with top and bottom cut off.
        const float g = f > A ? 2 * f / A : 2;
        quad->Transform().SetLocalScale({A * g, g, 1});
    }
}

// These settings are global and outlive the room, so the old ones are captured first and written
// back by Sharp(false). Switching on twice in a row would capture the raised values as the old
// ones.
void PokerWorld::Sharp(bool on) {
    const bool mobile = Kit::Device::Screen::Handheld();
    if (mobile) return;  // phone builds keep their render settings untouched
    if (on) {
        oldQuality_ = Kit::Gfx::RenderQuality::Capture();
        oldScale_ = oldQuality_.renderScale;
        sharpSaved_ = true;
        // The render scale below depends on the width: 1920 pixels are drawn as 2880, while
        // screens wider than 2200 stay at 1.
        Kit::Gfx::RenderQuality::SetShadowDistance(8);
        Kit::Gfx::RenderQuality::SetShadowResolution(4096);
        // The kit's shadows are always soft (PCF): there is no soft-shadow switch to save.
        Kit::Gfx::RenderQuality::SetRenderScale(Kit::Gfx::Graphics::ScreenWidth() <= 2200 ? 1.5f : 1.0f);
        Kit::Gfx::RenderQuality::SetMsaaSamples(4);
    } else if (sharpSaved_ && oldScale_ > 0) {
        Kit::Gfx::RenderQuality::SetRenderScale(oldQuality_.renderScale);
        Kit::Gfx::RenderQuality::SetMsaaSamples(oldQuality_.msaaSamples);
        Kit::Gfx::RenderQuality::SetShadowDistance(oldQuality_.shadowDistance);
        Kit::Gfx::RenderQuality::SetShadowResolution(oldQuality_.shadowResolution);
    }
}

// Has to run before the room changes the render settings, because OnDestroy restores from this
// copy. A second call would replace it with the room's own values.
void PokerWorld::SaveLight() {
    oldLight_ = Kit::Gfx::RenderSettings::Capture();
    lightSaved_ = true;
}

void PokerWorld::OnDestroy() {
    *alive_ = false;
    Sharp(false);
    if (lightSaved_) {
        // Only the fields named here are put back, so changes made elsewhere to the other settings
        // meanwhile survive.
        auto& s = Kit::Gfx::RenderSettings::State();
        s.ambientMode = oldLight_.ambientMode;
        s.ambientSkyColor = oldLight_.ambientSkyColor;
        s.ambientEquatorColor = oldLight_.ambientEquatorColor;
        s.ambientGroundColor = oldLight_.ambientGroundColor;
        s.customReflection = oldLight_.customReflection;
        s.reflectionIntensity = oldLight_.reflectionIntensity;
    }
    // Release what this room made that no node holds: visits never grow memory.
    chips_.reset();
    // The materials that point at these textures are let go further down, in the same pass.
    for (auto* tex : {&plateTex_, &leather_, &cardBackTex_, &background_})
        if (*tex) {
            (*tex)->Destroy();
            tex->reset();
        }
    if (cube_) {
        cube_->Destroy();
        cube_.reset();
    }
    // made_ and the members share the same materials, so both have to let go.
    made_.clear();
    chairMat_.reset(), shadowMat_.reset(), cardBack_.reset(), sideMat_.reset(), feltMat_.reset();
    railMat_.reset(), roomMat_.reset(), plateMat_.reset();
}

// Turned by 90 degrees about x the quad lies flat, so size.y runs along z. It floats 5 mm above
// the given point so as not to flicker against a surface there.
SceneObject& PokerWorld::Blob(Vector3 at, Vector2 size, float yaw) {
    auto& blob = PokerTableMesh::Prim(PrimitiveType::Quad);
    blob.SetName("Shadow");
    blob.SetParent(root_, false);
    blob.Transform().SetLocalPosition(at + Vector3{0, 0.005f, 0});
    blob.Transform().SetLocalRotation(Quaternion::Euler(90, yaw, 0));
    blob.Transform().SetLocalScale({size.x, size.y, 1});
    auto* r = blob.GetComponent<MeshRenderer>();
    r->SetSharedMaterial(shadowMat_);
    r->SetCastShadows(false);
    return blob;
}

// Grows from the first renderer's box; starting with an empty box would pull the world origin in.
// Without a renderer the result is a box of zero size at the node.
Kit::Gfx::Bounds PokerWorld::Bounds(const SceneObject& go) {
    std::optional<Kit::Gfx::Bounds> box;
    ForEachRenderer(go, [&](Kit::Gfx::Renderer& r) {
        const auto b = r.WorldBounds();
        if (box)
            box->Encapsulate(b);
        else
            box = b;
    });
    return box.value_or(Kit::Gfx::Bounds{go.Transform().Position(), Vector3::Zero()});
}

// Fits a chair model of any size and pivot: the node carries place and direction, the copy below
// it is scaled to ChairHeight and shifted. If no copy can be made, the node still comes back, with
// its shadow only.
SceneObject& PokerWorld::Chair(Vector3 at, Vector3 facing) {
    auto& node = SceneObject::Create("Chair", root_);
    node.Transform().SetLocalPosition(at);
    // The inverse cancels the model's own front: one that looks towards yaw 90 is first turned
    // back by 90, then along facing.
    node.Transform().SetLocalRotation(Quaternion::LookRotation(facing, Vector3::Up()) *
                                      Quaternion::Inverse(Quaternion::Euler(0, lib_->chairFrontYaw, 0)));
    if (SceneObject* copy = PokerPeopleLibrary::Instantiate(*lib_->chair, &node)) {
        copy->Transform().SetLocalPosition(Vector3::Zero());
        copy->Transform().SetLocalRotation(Quaternion::Identity());
        auto b = Bounds(*copy);
        // extents are half sizes, so this divides by the full height. The lower bound of 0.1
        // limits the scale when the box is flat or empty.
        const float s = ChairHeight / std::max(2 * b.extents.y, 0.1f);
        copy->Transform().SetLocalScale({s, s, s});
        // Scaling moved the box, so it is measured again before the shift that sets its bottom at
        // the node's height and its middle over the node.
        b = Bounds(*copy);
        const Vector3 n = node.Transform().Position();
        copy->Transform().SetPosition(copy->Transform().Position() + Vector3{n.x - b.center.x,
                                                                             n.y - (b.center.y - b.extents.y),
                                                                             n.z - b.center.z});
        ForEachRenderer(*copy, [this](Kit::Gfx::Renderer& r) {
            // Each material slot gets chairMat_, so one colour change in ApplyLook reaches all
            // parts of all chairs.
            std::vector<std::shared_ptr<Material>> mats(std::max<size_t>(r.SharedMaterials().size(), 1),
                                                        chairMat_);
            r.SetSharedMaterials(std::move(mats));
            r.SetCastShadows(true);
        });
    }
    // The chair's shadow goes with the chair.
    Blob(at, {1, 1}, 0).SetParent(&node, true);
    return node;
}

// SetPile finds the two parts by the names Body and Top, so both places must use the same ones.
SceneObject& PokerWorld::Pile(int n) {
    auto& pile = SceneObject::Create("Pile", root_);
    auto& body = PokerTableMesh::Prim(PrimitiveType::Cube);
    body.SetName("Body");
    body.SetParent(&pile, false);
    body.GetComponent<MeshRenderer>()->SetSharedMaterial(sideMat_);
    auto& top = PokerTableMesh::Prim(PrimitiveType::Quad);
    top.SetName("Top");
    top.SetParent(&pile, false);
    top.Transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    top.Transform().SetLocalScale({CardW, CardL, 1});
    top.GetComponent<MeshRenderer>()->SetSharedMaterial(cardBack_);
    SetPile(pile, n);
    return pile;
}

// A card counts 0.00042, so 52 make a pile 0.0218 high. The body is raised by half its height to
// stand on the pile's origin, and the top quad lies 0.0002 above it so that the faces do not
// flicker. With n = 0 the minimum height applies and the pile is hidden.
void PokerWorld::SetPile(SceneObject& pile, int n) {
    const float h = std::max(0.00042f * static_cast<float>(n), 0.0004f);
    if (auto* body = pile.FindDescendant("Body")) {
        body->Transform().SetLocalScale({CardW, h, CardL});
        body->Transform().SetLocalPosition({0, h / 2, 0});
    }
    if (auto* top = pile.FindDescendant("Top")) top->Transform().SetLocalPosition({0, h + 0.0002f, 0});
    pile.SetActive(n > 0);
}

// The dealer model comes first if there is one, then the players in library order; SetDealer's
// number is an index into this list.
std::vector<PokerPersonModel> PokerWorld::Cast() const {
    std::vector<PokerPersonModel> cast;
    if (!lib_) return cast;
    if (lib_->dealer) cast.push_back(*lib_->dealer);
    cast.insert(cast.end(), lib_->players.begin(), lib_->players.end());
    return cast;
}

// at and edge are room coordinates, whereas the rig works with world points, hence the added
// origin. Returns nullptr if the model cannot be instantiated.
PokerPersonRig* PokerWorld::Person(const PokerPersonModel& model, Vector3 at, Vector3 facing, Vector3 edge,
                                   bool dealer) {
    SceneObject* person = PokerPeopleLibrary::Instantiate(model, root_);
    if (!person) return nullptr;
    person->Transform().SetLocalPosition(at);
    person->Transform().SetLocalRotation(Quaternion::LookRotation(facing, Vector3::Up()));
    auto& animator = person->FindOrAddComponent<Kit::Anim::Animator>();
    // Maps the bones only if the hips are not known yet, so a mapping that is already there stays.
    if (animator.GetAvatar().GetBoneTransform(Kit::Anim::HumanBone::Hips) == nullptr)
        animator.GetAvatar().AutoMap();
    animator.SetAutoAdvance(true);
    const bool packaged = !model.model.empty();
    ForEachRenderer(*person, [packaged](Kit::Gfx::Renderer& r) {
        r.SetCastShadows(true);
        r.SetReceiveShadows(true);
        // Packaged hair textures carry their own colour; ours is the material's colour.
        const auto& mats = r.SharedMaterials();
        if (!packaged || mats.size() != 1 || !mats[0]) return;
        std::string name = mats[0]->Name();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.find("hair") == std::string::npos) return;
        // The override belongs to this renderer, so the shared material keeps its values for
        // others.
        Kit::Gfx::PropertyBlock block;
        block.SetFloat("_Smoothness", 0.08f);
        block.SetColor("_BaseColor", {0.72f, 0.70f, 0.68f, 1});
        r.SetPropertyBlock(block);
    });
    auto& rig = person->AddComponent<PokerPersonRig>();
    const Vector3 origin = root_->Transform().Position();
    rig.Facing = facing;
    rig.Dealer = dealer;
    rig.TableEdge = origin + edge;
    // Seat depth and height are fractions of the chair's height, which Chair scales to
    // ChairHeight; the hips then go HipsAboveCushion higher.
    rig.SeatPoint = origin + at + facing * (lib_->chairSeatAhead * ChairHeight) +
                    Vector3::Up() * (lib_->chairSeatHeight * ChairHeight + HipsAboveCushion);
    rig.TableMiddle = origin + Vector3{0, 0.76f, 0};
    rig.Deck = origin + deck_;
    return &rig;
}

// A world point: with the values from Build it is (0.14, -499.14, 0.46).
Vector3 PokerWorld::DefaultHold() const {
    return root_->Transform().Position() + hold_ + Vector3{0.05f, 0.03f, 0.05f};
}

void PokerWorld::SetDealer(int cast) {
    const auto c = Cast();
    if (c.empty()) return;
    // Numbers out of range pick the nearest end: with four models, -1 gives the first and 9 the
    // last.
    const int i = std::clamp(cast, 0, static_cast<int>(c.size()) - 1);
    // The second test lets a dealer whose node has gone be made again under the same number.
    if (i == dealerCast_ && dealer_.Get()) return;
    // Copied before the old person is destroyed, so the new dealer's left hand takes over the same
    // target.
    std::optional<Vector3> kept = dealer_.Get() ? dealer_->HoldLeft : std::optional<Vector3>(DefaultHold());
    dealerCast_ = i;
    if (auto* old = dealer_.Get()) SceneObject::DestroyImmediate(old->Owner());
    dealer_ = Person(c[static_cast<size_t>(i)], dPos_, {0, 0, -1}, dEdge_, true);
    if (auto* d = dealer_.Get()) d->HoldLeft = kept ? kept : std::optional<Vector3>(DefaultHold());
}

// Ignores case, and spaces around a but not around b: " #0A5 " equals "#0a5". Sizes are compared
// first because std::equal reads b over the whole length of t.
bool PokerWorld::Same(std::string_view a, std::string_view b) {
    std::string_view t = a;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    return t.size() == b.size() && std::equal(t.begin(), t.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Each part is compared with what was applied last, so repeating a look does not rebuild the
// dealer or load pictures again. A colour that cannot be parsed leaves the present one.
void PokerWorld::ApplyLook(const PokerRoomLook& look) {
    if (!look.set) return;
    const std::string key = look.feltColor + look.railColor + look.chairColor + std::to_string(look.dealer);
    if (key != lookKey_) {
        lookKey_ = key;
        if (feltMat_) {
            if (Same(look.feltColor, DefaultFelt)) {
                feltMat_->SetBaseMap(PokerRoomTextures::Art("Table/felt_top"));
                feltMat_->SetBaseColor({1, 1, 1, 1});
            } else if (auto c = Kit::HtmlColor::Parse(look.feltColor)) {
                if (!feltGray_) feltGray_ = PokerRoomTextures::Art("Table/felt_gray");
                if (feltGray_) feltMat_->SetBaseMap(feltGray_);
                Color lin = c->Linear();
                // Divided in linear space, then converted back for the material: a linear 0.296
                // becomes 0.5.
                lin = Color{lin.r / 0.592f, lin.g / 0.592f, lin.b / 0.592f, 1};
                feltMat_->SetBaseColor(lin.Gamma());
            }
        }
        if (railMat_)
            if (auto c = Kit::HtmlColor::Parse(look.railColor)) railMat_->SetBaseColor(*c);
        if (chairMat_)
            if (auto c = Kit::HtmlColor::Parse(look.chairColor)) chairMat_->SetBaseColor(*c);
        SetDealer(look.dealer);
    }
    if (auto* plate = plate_.Get()) plate->SetActive(look.tableNumber);
    if (look.cardBack != cardBackUrl_) {
        // Stored before the download starts, because LoadTexture compares it on arrival. Until
        // then, or if the load fails, the present card back stays.
        cardBackUrl_ = look.cardBack;
        if (!cardBackUrl_.empty()) {
            LoadTexture(
                cardBackUrl_, [this] { return cardBackUrl_; },
                [this](std::shared_ptr<Texture> tex) {
                    if (cardBackTex_) cardBackTex_->Destroy();
                    cardBackTex_ = std::move(tex);
                    if (cardBack_) cardBack_->SetBaseMap(cardBackTex_);
                });
        } else if (cardBack_) {
            cardBack_->SetBaseMap(PokerRoomTextures::Art("Cards/back"));
        }
    }
    if (look.background != backgroundUrl_) {
        backgroundUrl_ = look.background;
        if (!backgroundUrl_.empty())
            LoadBackground(backgroundUrl_);
        else if (roomMat_)
            roomMat_->SetBaseMap(PokerRoomTextures::Art("Room/room"));
    }
}

// done takes over the texture; still tells which address is wanted on arrival. If A, B and A again
// are asked for, B is destroyed when it comes, while both copies of A pass and the later one
// replaces the earlier.
void PokerWorld::LoadTexture(const std::string& path, std::function<std::string()> still,
                             std::function<void(std::shared_ptr<Texture>)> done) {
    // Only addresses on the game server or explicit http(s) ones; the picture limits hold.
    const auto address = Korvessa::Services::RemoteArt::FullAddress(path);
    if (!address) return;
    Korvessa::Services::RemoteArt::Download(
        *address, [alive = std::weak_ptr<bool>(alive_), path, still = std::move(still),
                   done = std::move(done)](std::shared_ptr<Texture> tex) {
            // The room may be gone by now, so the flag is tested before still and done, which both
            // use the room.
            const auto live = alive.lock();
            if (!live || !*live || !tex) return;
            if (path != still()) {  // another address is wanted by now
                tex->Destroy();
                return;
            }
            // Keeps opposite edges of the picture from blending into each other under filtering.
            tex->SetWrap(Kit::Gfx::WrapMode::Clamp);
            done(std::move(tex));
        });
}

void PokerWorld::LoadBackground(const std::string& path) {
    LoadTexture(
        path, [this] { return backgroundUrl_; },
        [this](std::shared_ptr<Texture> tex) {
            // background_ holds downloads and not the shared picture from Art, so destroying it
            // leaves that one intact.
            if (background_) background_->Destroy();
            background_ = std::move(tex);
            if (roomMat_) roomMat_->SetBaseMap(background_);
        });
}

}  // namespace Games::Poker

// Stands outside the namespace, so the qualified name is needed; it also reaches into the unnamed
// namespace within Games::Poker.
KIT_STATIC_RESET(Games::Poker::ResetPeoplePath);
