/*
 * Checks that a glTF file is read into the kit's own model, mesh, material and clip types, and
 * that an instance of it animates. WriteSample builds a tiny skinned and animated triangle with
 * tinygltf, using AddAccessor to pack the arrays, and writes it into a temporary folder. The tests
 * load that file and compare it with values worked out by hand. Many of these differ from the
 * file's numbers, because loading mirrors x, flips v and converts colours and roughness.
 */
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <fstream>

#include "kit/anim/AnimationMixer.h"
#include "kit/anim/Model.h"
#include "kit/core/Log.h"
#include "kit/gfx/SkinnedMeshRenderer.h"
#include "tests/support/TempDataFolder.h"

namespace Kit::Anim {
namespace {

// Appends the values to buffer 0, describes them with a view and an accessor of their own, and
// returns the accessor's index for meshes, skins and samplers to refer to. T must match
// componentType, since the bytes are copied as they are.
template <typename T>
int AddAccessor(tinygltf::Model& m, const std::vector<T>& data, int componentType, int type) {
    tinygltf::Buffer& buffer = m.buffers[0];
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
    // Counts elements, not numbers: 9 floats as VEC3 give 3, and 32 floats as MAT4 give 2.
    a.count =
        data.size() / static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)));
    if (type == TINYGLTF_TYPE_VEC3 && componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
        a.minValues = {-10, -10, -10};
        a.maxValues = {10, 10, 10};
    }
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size()) - 1;
}

// One triangle in the xy plane facing +z (counter-clockwise seen from +z, as glTF wants),
// skinned to two joints, with a clip that turns the second joint.
std::string WriteSample(const std::filesystem::path& folder) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    // AddAccessor writes into buffers[0], so the buffer has to exist before the first call.
    m.buffers.resize(1);
    const int pos =
        AddAccessor<float>(m, {1, 0, 0, 0, 1, 0, 0, 0, 0}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
    const int nrm =
        AddAccessor<float>(m, {0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
    const int uv =
        AddAccessor<float>(m, {1, 0, 0, 1, 0, 0}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2);
    // Four joint slots per vertex. Vertex 1 uses joint 1, the other two joint 0; the numbers index
    // the skin's joint list, not the nodes.
    const int joints = AddAccessor<uint16_t>(m, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
                                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4);
    // Vertex 1 carries a weight of 2 instead of 1, so that the reader has something to normalise.
    const int weights = AddAccessor<float>(m, {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0},
                                           TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4);
    const int idx =
        AddAccessor<uint16_t>(m, {0, 1, 2}, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR);
    // Inverse bind matrices: joint 0 at the origin, joint 1 at (0, 1, 0).
    const int ibm = AddAccessor<float>(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                                           1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                                       TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4);
    const int times =
        AddAccessor<float>(m, {0.0f, 2.0f}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR);
    // 0 and 90 degrees about +z (glTF's frame).
    const float h = 0.70710678f;
    // Quaternions are stored x, y, z, w and hold the half angle: (0, 0, h, h) has the sine and
    // cosine of 45 degrees and so turns by 90.
    const int rots =
        AddAccessor<float>(m, {0, 0, 0, 1, 0, 0, h, h}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4);

    tinygltf::Primitive prim;
    prim.attributes = {
        {"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}};
    prim.indices = idx;
    prim.material = 0;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.name = "Tri";
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);
    tinygltf::Material mat;
    mat.name = "Red";
    mat.pbrMetallicRoughness.baseColorFactor = {0.21404114, 0.0, 0.0, 1.0};  // linear 0.214 is sRGB 0.5
    // Comes back as a smoothness of 1 - 0.25 = 0.75.
    mat.pbrMetallicRoughness.roughnessFactor = 0.25;
    m.materials.push_back(mat);

    tinygltf::Node body, root, tip, skinned;
    body.name = "Body";
    body.children = {1, 3};
    root.name = "Root";
    root.children = {2};
    tip.name = "Tip";
    tip.translation = {0, 1, 0};
    skinned.name = "Skin";
    skinned.mesh = 0;
    skinned.skin = 0;
    // This order fixes the node numbers: Body 0, Root 1, Tip 2, Skin 3. The children, the skin's
    // joints, the animation's target and the scene all refer to them, so moving a node means
    // changing those too.
    m.nodes = {body, root, tip, skinned};
    tinygltf::Skin skin;
    // Joint 0 is Root and joint 1 is Tip. The second inverse bind matrix moves by (0, -1, 0),
    // undoing Tip's translation of (0, 1, 0).
    skin.joints = {1, 2};
    skin.inverseBindMatrices = ibm;
    m.skins.push_back(skin);
    tinygltf::Animation anim;
    anim.name = "Wave";
    tinygltf::AnimationSampler sampler;
    sampler.input = times;
    sampler.output = rots;
    sampler.interpolation = "LINEAR";
    anim.samplers.push_back(sampler);
    tinygltf::AnimationChannel channel;
    channel.sampler = 0;
    channel.target_node = 2;
    channel.target_path = "rotation";
    anim.channels.push_back(channel);
    m.animations.push_back(anim);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    const std::string file = (folder / "sample.gltf").string();
    tinygltf::TinyGLTF writer;
    // The buffer is embedded and the output is text, so the sample is a single file. A failed
    // write is recorded, but the name is still returned and the caller's check on the loaded model
    // ends the test.
    EXPECT_TRUE(writer.WriteGltfSceneToFile(&m, file, true, true, true, false));
    return file;
}

// Follows the sample's values one by one through loading: node paths, mirrored geometry, texture
// coordinates, weights, material and clip.
TEST(ModelTest, ReadsAGltfIntoTheKitsFrame) {
    TestSupport::TempDataFolder folder;
    const auto model = Model::LoadFile(WriteSample(folder.Path()));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->Nodes().size(), 4u);
    EXPECT_EQ(model->PathOf(2), "Body/Root/Tip");
    ASSERT_EQ(model->Meshes().size(), 1u);
    const auto& mesh = *model->Meshes()[0];
    // Mirrored on x: (1, 0, 0) lands at (-1, 0, 0), and the winding turns so that the face still
    // looks the way its normal says.
    EXPECT_EQ(mesh.Vertices()[0], (Vector3{-1, 0, 0}));
    const auto& p = mesh.Vertices();
    const auto& t = mesh.Triangles();
    // After mirroring, the points are (-1, 0, 0), (0, 1, 0) and (0, 0, 0). In the file's order the
    // cross product has z = -1, against the normal; with two indices swapped it is +1.
    const Vector3 face = Vector3::Cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]);
    EXPECT_GT(Vector3::Dot(face, mesh.Normals()[0]), 0.0f);
    // Vertex 1 has (0, 1) in the file, and v becomes 1 - v.
    EXPECT_EQ(mesh.Uv()[1], (Vector2{0, 0}));                  // glTF v = 1 is the image's bottom
    EXPECT_NEAR(mesh.BoneWeights()[1].weight[0], 1.0f, 1e-6);  // weights normalised
    ASSERT_EQ(mesh.BindPoses().size(), 2u);

    const auto& material = *model->MeshMaterials()[0][0];
    EXPECT_NEAR(material.BaseColor().r, 0.5f, 2e-3);
    EXPECT_NEAR(*material.GetFloat("_Smoothness"), 0.75f, 1e-6);

    const auto clip = model->Clip("Wave");
    ASSERT_TRUE(clip);
    // The length comes from the last key, at 2 s.
    EXPECT_FLOAT_EQ(clip->Length(), 2.0f);
    ASSERT_EQ(clip->Curves().size(), 1u);
    // The curve names its target by the path from the scene's top node, the same path an instance
    // is searched with.
    EXPECT_EQ(clip->Curves()[0].path, "Body/Root/Tip");
}

// Plays the clip on an instance and checks both the joint's transform and the skinned vertices
// that follow from it.
TEST(ModelTest, InstancesAnimateThroughTheMixer) {
    TestSupport::TempDataFolder folder;
    const auto model = Model::LoadFile(WriteSample(folder.Path()));
    ASSERT_TRUE(model);
    SceneObject& root = model->Instantiate();
    SceneObject* skinObject = root.FindDescendant("Skin");
    ASSERT_NE(skinObject, nullptr);
    auto* skin = skinObject->GetComponent<Gfx::SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->Bones().size(), 2u);

    AnimationMixer mixer(root);
    // The first input gets index 0, which SetTime uses below.
    mixer.AddInput(model->Clip("Wave"), 1.0f);
    mixer.SetTime(0, 1.0);  // half way: 45 degrees (2.0 would wrap to the start of the loop)
    mixer.Evaluate();
    // The tip vertex (0, 1, 0) sits on joint 1 at its origin: turning it keeps it in place; the
    // turn itself is mirrored: half of +90 about glTF's z is -45 about the kit's z.
    const auto* tip = root.FindDescendant("Tip");
    // Euler angles are read back in the range 0 to 360, so -45 shows as 315.
    EXPECT_NEAR(tip->Transform().LocalEulerAngles().z, 315.0f, 0.1f);
    const auto world = skin->BakeWorldPositions();
    // The bind pose has to take the vertex to the joint's origin before the turn. Without that
    // step it would end near (0.71, 1.71, 0).
    EXPECT_TRUE(Vector3::ApproxEqual(world[1], {0, 1, 0}, 1e-4f));
}

// A name that leads nowhere and a file that is not JSON both give an empty result, and the failure
// is reported through the log. The capture is opened before the loads so that it sees their
// messages.
TEST(ModelTest, AMissingOrBrokenModelIsNone) {
    TestSupport::TempDataFolder folder;
    LogCapture log;
    EXPECT_FALSE(Model::Load("HorseModel/NoSuchModel"));
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(folder.Path() / "bad.gltf") << "{ not json";
    EXPECT_FALSE(Model::LoadFile((folder.Path() / "bad.gltf").string()));
    EXPECT_TRUE(log.Contains("Model: cannot read"));
}

}  // namespace
}  // namespace Kit::Anim
