/*
 * Checks the runners built from a loaded horse model, from scale and materials to jockey, badge
 * and animation, and which factory is chosen with and without such a model. WriteHorse writes a
 * minimal rigged glTF file, Package loads it and installs it as the current horse set, usually
 * with a jockey set, and Make asks the factory for one runner. The installed sets are static
 * state, so Package has to run before Make, and TearDown resets both sets after every test.
 */
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/presentation/HorseAnimatorHost.h"
#include "games/racing/presentation/HorseVariationSystem.h"
#include "games/racing/presentation/JockeyMotion.h"
#include "games/racing/presentation/ModelHorseFactory.h"
#include "games/racing/presentation/OwnedTexture.h"
#include "games/racing/presentation/PlaceholderHorseFactory.h"
#include "games/racing/presentation/ProceduralHorseFactory.h"
#include "games/racing/presentation/RunnerFactories.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/SkinnedMeshRenderer.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector3;

template <typename T>
int AddAccessor(tinygltf::Model& m, const std::vector<T>& data, int componentType, int type) {
    // Appends the data to buffer 0, which the caller must have created, and describes it by a new
    // view and accessor. The returned index is what attributes and skins refer to.
    tinygltf::Buffer& buffer = m.buffers[0];
    // No padding is inserted. With the data written here the later arrays start at bytes 36, 60
    // and 108, multiples of four as float data needs.
    const size_t offset = buffer.data.size();
    buffer.data.resize(offset + data.size() * sizeof(T));
    std::memcpy(buffer.data.data() + offset, data.data(), data.size() * sizeof(T));
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = data.size() * sizeof(T);
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
    a.componentType = componentType;
    a.type = type;
    // The count is in elements, not numbers: 9 floats as VEC3 are 3 vertices, 16 floats as MAT4
    // are 1 matrix.
    a.count =
        data.size() / static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)));
    // glTF requires minimum and maximum on position accessors, and positions are the only VEC3
    // data written here.
    if (type == TINYGLTF_TYPE_VEC3) {
        a.minValues = {-10, -10, -10};
        a.maxValues = {10, 10, 10};
    }
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size()) - 1;
}

// A stand-in rigged horse: one spine joint (named as the jockey expects, or not) and three skinned
// parts sharing one triangle: body, mane and cornea.
std::string WriteHorse(const std::filesystem::path& folder, const char* spineName) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.resize(1);
    const int pos =
        AddAccessor<float>(m, {1, 0, 0, 0, 1, 0, 0, 0, 0}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
    // Four joint slots for each of three vertices, all 0: the first entry of the skin's joint
    // list, not a node index.
    const int joints = AddAccessor<uint16_t>(m, std::vector<uint16_t>(12, 0),
                                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4);
    // The full weight sits in the first slot, so each vertex follows the single joint and its
    // weights add up to 1.
    const int weights = AddAccessor<float>(m, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                                           TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4);
    const int ibm = AddAccessor<float>(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                       TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4);
    tinygltf::Primitive prim;
    // There is no index accessor, so the three vertices form the triangle in the order they are
    // stored.
    prim.attributes = {{"POSITION", pos}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}};
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);
    std::vector<tinygltf::Node> nodes(5);
    nodes[0].name = "Armature";
    // Node 1 is the joint and nodes 2 to 4 are the parts; the loop below relies on that offset of
    // 2.
    nodes[0].children = {1, 2, 3, 4};
    nodes[1].name = spineName;
    const char* parts[] = {"Stallion_Horse_Body", "Hair_Mane", "Cornea_L"};
    for (int i = 0; i < 3; ++i) {
        nodes[static_cast<size_t>(i + 2)].name = parts[i];
        // The parts share mesh and skin, so their node names are all that tells body, hair and eye
        // apart.
        nodes[static_cast<size_t>(i + 2)].mesh = 0;
        nodes[static_cast<size_t>(i + 2)].skin = 0;
    }
    m.nodes = nodes;
    tinygltf::Skin skin;
    skin.joints = {1};
    skin.inverseBindMatrices = ibm;
    m.skins.push_back(skin);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    const std::string file = (folder / "horse.gltf").string();
    tinygltf::TinyGLTF writer;
    // The flags embed images and buffers, indent the text and choose JSON over binary, so the
    // horse is one self-contained file.
    EXPECT_TRUE(writer.WriteGltfSceneToFile(&m, file, true, true, true, false));
    return file;
}

struct ModelHorseFactoryTest : ::testing::Test {
    TestSupport::TempDataFolder folder;
    // Package installs this same object, so a test can still change its settings between Package
    // and Make.
    std::shared_ptr<HorseModelSet> set = std::make_shared<HorseModelSet>();
    Kit::SceneObject& horses = Kit::SceneObject::Create("Horses");

    // The default name is the spine joint the jockey is attached to; another name gives a horse
    // that cannot carry one.
    void Package(const char* spineName = "BN_Spine_02_04", bool withJockey = true) {
        auto model = Kit::Anim::Model::LoadFile(WriteHorse(folder.Path(), spineName));
        ASSERT_TRUE(model);
        set->model = std::make_shared<const Kit::Anim::Model>(std::move(*model));
        // The length of 0.8 s returns in the check of the clip's starting time.
        set->gallop = Kit::Anim::AnimationClip::Create("gallop", 0.8f, true);
        // Three separate materials, so a test can tell by identity which one a part was given.
        set->coat = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Lit, "Coat");
        set->hair = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Lit, "Hair");
        set->cornea = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Lit, "Cornea");
        HorseModelSet::Override(set);
        if (withJockey) {
            auto jockeys = std::make_shared<JockeyModelSet>();
            // The jockey set has a mesh but no textures, so its riders take the palette texture.
            jockeys->mesh = Kit::Gfx::Mesh::Create("Rider");
            jockeys->mesh->SetVertices({{0, 0, 0}});
            jockeys->gallopPoses = 4;
            JockeyModelSet::Override(jockeys);
        }
    }
    HorseVisual& Make(ModelHorseFactory& factory, int number, bool player) {
        return factory.Create(HorseDefinition(number, "Runner"), HorseColors::For(number), player,
                              horses.Transform(), nullptr);
    }
    void TearDown() override {
        HorseModelSet::Reset();
        JockeyModelSet::Reset();
    }
};

Kit::Gfx::SkinnedMeshRenderer& Skin(HorseVisual& visual, const char* name) {
    // Parts are found by their glTF node names, which loading and building must therefore
    // preserve.
    return *visual.Owner().FindDescendant(name)->GetComponent<Kit::Gfx::SkinnedMeshRenderer>();
}

TEST_F(ModelHorseFactoryTest, WithoutASetRunnersComeFromTheSceneOrThePrimitives) {
    EXPECT_FALSE(ModelHorseFactory::Available());
    Kit::SceneObject& bare = Kit::SceneObject::Create("Presenter");
    // An object without any factory on it yields the simplest runners instead of an error.
    EXPECT_NE(dynamic_cast<PlaceholderHorseFactory*>(&RunnerFactories::Choose(bare)), nullptr);
    Kit::SceneObject& scene = Kit::SceneObject::Create("Race presenter");
    HorseVisualFactory& placed = RunnerFactories::PlaceDefault(scene);
    EXPECT_NE(dynamic_cast<ProceduralHorseFactory*>(&placed), nullptr);
    EXPECT_EQ(&RunnerFactories::Choose(scene), &placed);
    // Placing a second time returns the factory already there and does not add another.
    EXPECT_EQ(&RunnerFactories::PlaceDefault(scene), &placed);
    ModelHorseFactory factory;
    // The factory can exist without a model set, but building a runner then throws.
    EXPECT_THROW(Make(factory, 1, false), std::logic_error);
    Package();
    EXPECT_TRUE(ModelHorseFactory::Available());
    // The scene still holds its procedural factory; an available model set takes precedence over
    // it.
    EXPECT_NE(dynamic_cast<ModelHorseFactory*>(&RunnerFactories::Choose(scene)), nullptr);
}

TEST_F(ModelHorseFactoryTest, RunnerIsTheModelScaledToTheTrackWithCoatJockeyBadgeAndAnchors) {
    Package();
    auto& factory = horses.AddComponent<ModelHorseFactory>();
    HorseVisual& visual = Make(factory, 7, true);
    Kit::SceneObject& root = visual.Owner();
    EXPECT_EQ(root.Name(), "Horse 7 Runner");
    Kit::SceneObject& model = *root.FindDescendant("Model");
    ASSERT_NE(root.FindDescendant("Horse model"), nullptr);
    // The common scale is about 0.113; the runner's own proportions then stretch each axis
    // separately.
    const float a = 3.4f / 30;
    const Vector3 p = HorseVariationSystem::For(7).Proportions;
    EXPECT_NEAR((model.Transform().LocalScale() - Vector3{p.x * a, p.y * a, p.z * a}).Magnitude(), 0, 1e-6f);
    EXPECT_NEAR((model.Transform().LocalPosition() - Vector3{0, 0, 1.8f}).Magnitude(), 0, 1e-6f);

    // Runner 7 is "White": its coat picture (absent here: plain white) and colour on the body.
    auto& body = Skin(visual, "Stallion_Horse_Body");
    // The material is shared by the runners, not copied: what differs between them goes into the
    // property block of the renderer.
    EXPECT_EQ(body.SharedMaterial(), set->coat);
    Kit::Gfx::PropertyBlock block;
    body.GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_BaseColor"), HorseVariationSystem::For(7).Coat);
    EXPECT_EQ(block.GetTexture("_BaseMap"), Kit::Gfx::Texture::White());
    auto& mane = Skin(visual, "Hair_Mane");
    mane.GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_BaseColor"), HorseVariationSystem::For(7).Mane);
    auto& cornea = Skin(visual, "Cornea_L");
    // The eye keeps the set's material as it is: no runner colours, hence no property block, and
    // no shadow.
    EXPECT_EQ(cornea.SharedMaterial(), set->cornea);
    EXPECT_FALSE(cornea.CastShadows());
    EXPECT_TRUE(body.CastShadows());
    EXPECT_FALSE(cornea.HasPropertyBlock());

    Kit::SceneObject* jockey = root.FindDescendant("Jockey");
    ASSERT_NE(jockey, nullptr);
    // The jockey hangs beside the body under the same parent, so both share one coordinate space.
    EXPECT_EQ(jockey->Parent(), body.Owner().Parent());
    auto* motion = jockey->GetComponent<JockeyMotion>();
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->PoseCount(), 4);
    auto* host = root.GetComponent<HorseAnimatorHost>();
    // Jockey, host and movement use one animator, so the rider's pose cannot drift from the
    // horse's stride.
    EXPECT_EQ(motion->Animator(), host->Animator());
    EXPECT_EQ(visual.Movement()->Animator(), host->Animator());
    // Without painted textures the jockey owns its palette texture.
    auto* owned = jockey->GetComponent<OwnedTexture>();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->Texture()->Width(), JockeyModelSet::TextureWidth);

    ASSERT_NE(visual.NumberLabel(), nullptr);
    EXPECT_EQ(visual.NumberLabel()->Owner().Name(), "NumberBadge");
    EXPECT_EQ(visual.NumberLabel()->Text(), "7");
    EXPECT_NEAR(visual.NumberLabel()->Transform().LocalPosition().y, 4.05f, 1e-6f);
    for (const char* disc : {"Mine", "Ring", "Fill"})
        EXPECT_NE(visual.NumberLabel()->Owner().FindDescendant(disc), nullptr);
    ASSERT_NE(visual.PlayerMarker(), nullptr);
    EXPECT_TRUE(visual.LabelFacesCamera());
    EXPECT_NEAR((visual.HeadCamera()->LocalPosition() - Vector3{0, 1.85f, -1.25f}).Magnitude(), 0, 1e-6f);

    // A second runner from the same factory, this time not the player's, so the marker and the
    // badge's "Mine" disc must be absent.
    HorseVisual& other = Make(factory, 3, false);
    EXPECT_EQ(other.PlayerMarker(), nullptr);
    EXPECT_EQ(other.NumberLabel()->Owner().FindDescendant("Mine"), nullptr);
    // Runner 3's clips start 0.11 of their length in.
    auto* animator = other.Owner().FindDescendant("Horse model")->GetComponent<Kit::Anim::Animator>();
    ASSERT_NE(animator, nullptr);
    // 0.11 of the 0.8 s gallop is 0.088 s; different starting points keep the horses from
    // galloping in step.
    EXPECT_NEAR(animator->Mixer().Time(2), 0.8f * 0.11f, 1e-6f);
    // The frame drives the jockey from the horse's gallop.
    HorseFrame frame;
    frame.Speed = 15;
    frame.Energy = 1;
    // The movement has to update the animator first, because ApplyFromAnimator reads the gallop
    // from it.
    visual.Movement()->Apply({0, 0, 0}, Kit::Quaternion::Identity(), frame, 0.1f);
    motion->ApplyFromAnimator();
    float sum = 0;
    for (float w : motion->Weights()) sum += w;
    // The pose weights form a blend: a sum other than 1 would shrink or swell the jockey's mesh.
    EXPECT_NEAR(sum, 1, 1e-5f);
}

TEST_F(ModelHorseFactoryTest, ModelFacingBackwardsIsTurnedAndAModelWithoutTheSpineRacesRiderless) {
    Package("Spine");
    // Set before Make, since the turn is applied while the runner is built.
    set->forwardSign = -1;
    auto& factory = horses.AddComponent<ModelHorseFactory>();
    // The capture must exist before Make, which is when the warning is logged.
    Kit::LogCapture log;
    HorseVisual& visual = Make(factory, 2, false);
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "Jockey: spine bone or horse body not found"));
    EXPECT_EQ(visual.Owner().FindDescendant("Jockey"), nullptr);
    const Kit::Quaternion turn = visual.Owner().FindDescendant("Model")->Transform().LocalRotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(Kit::Quaternion::Dot(turn, Kit::Quaternion::Euler(0, 180, 0))), 1, 1e-5f);
    // Losing the rider must not cost the horse its own animation.
    ASSERT_NE(visual.Movement()->Animator(), nullptr);
}

}  // namespace
