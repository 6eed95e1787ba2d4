/*
 * Builds a small skinned glTF dog in memory, writes it to disk and loads it back through the
 * ordinary model loader. WriteTestDog takes the procedural greyhound's vertices, ties each to one
 * joint and packs all arrays into a single buffer through AddAccessor. TestDogSet loads that file
 * and adds the clip, material and measurements that complete a model set. TestCoatMask is
 * independent of both and paints its pixels directly.
 */
#include "tests/games/dogracing/presentation/TestDogModel.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>

#include "games/dogracing/presentation/DogMeshBuilder.h"
#include "kit/gfx/Material.h"

namespace Games::DogRacing::Testing {
namespace {

// Appends one array to the model's first buffer, which must already exist, and returns the index
// of the accessor describing it.
template <typename T>
int AddAccessor(tinygltf::Model& m, const std::vector<T>& data, int componentType, int type, int target) {
    tinygltf::Buffer& buffer = m.buffers[0];
    // No padding is needed between arrays: the floats and 32-bit indices take 4 bytes each and the
    // joint indices come in groups of 8 bytes, so each offset stays a multiple of 4.
    const size_t offset = buffer.data.size();
    buffer.data.resize(offset + data.size() * sizeof(T));
    std::memcpy(buffer.data.data() + offset, data.data(), data.size() * sizeof(T));
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = data.size() * sizeof(T);
    view.target = target;
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
    a.componentType = componentType;
    a.type = type;
    // The count is in elements, not numbers: 48 floats read as 4 by 4 matrices make 3.
    a.count =
        data.size() / static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)));
    // glTF requires bounds on vertex positions, the only three-component data written here. The
    // box is fixed, not measured from the vertices.
    if (type == TINYGLTF_TYPE_VEC3) {
        a.minValues = {-2, -2, -2};
        a.maxValues = {2, 2, 2};
    }
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size()) - 1;
}

// A joint's name and its rest position in model space. The position is used twice, as the node's
// translation and negated in the inverse bind matrix.
struct Joint {
    const char* name;
    Kit::Vector3 at;
};

}  // namespace

std::string WriteTestDog(const std::filesystem::path& folder, bool withSpine) {
    const auto& source = DogMeshBuilder::Shared();
    std::vector<Joint> joints = {{"DEF-spine.003", {0, 0.62f, -0.36f}}, {"DEF-spine.011", {0, 0.83f, 0.52f}}};
    // The spine joint goes last so that the tail stays 0 and the head 1 in both variants. Without
    // it the body's vertices fall back to joint 0.
    if (withSpine) joints.push_back({"DEF-spine.007", {0, 0.62f, -0.12f}});
    const uint16_t body = withSpine ? 2 : 0;

    std::vector<float> positions, uvs;
    std::vector<uint16_t> jointIndices;
    std::vector<float> weights;
    for (const Kit::Vector3& v : source->Vertices()) {
        positions.insert(positions.end(), {v.x, v.y, v.z});
        // The texture is projected straight down, ignoring height, so back and belly share the
        // same texels. A nose at z 0.82 gets v 0.992, just inside the texture.
        uvs.insert(uvs.end(), {0.5f + v.x, 0.5f + v.z * 0.6f});
        // Head and tail follow their bones; the rest rides the body.
        const uint16_t joint = v.z > 0.5f ? 1 : (v.z < -0.36f ? 0 : body);
        // glTF stores four joints per vertex. Only the first has weight, so each vertex follows
        // one joint rigidly: z 0.6 goes to the head, z -0.5 to the tail and z 0.1 to the body.
        jointIndices.insert(jointIndices.end(), {joint, 0, 0, 0});
        weights.insert(weights.end(), {1, 0, 0, 0});
    }
    std::vector<uint32_t> indices;
    // The three parts index the same vertex list, so their triangles can be joined without
    // shifting any index.
    for (int s : {DogMeshBuilder::Coat, DogMeshBuilder::Dark, DogMeshBuilder::Muzzle}) {
        const auto& t = source->Triangles(s);
        indices.insert(indices.end(), t.begin(), t.end());
    }
    std::vector<float> inverseBinds;
    // Matrices are stored column by column, so the translation sits in the last four numbers. For
    // the joint at 0, 0.62, -0.36 it is 0, -0.62, 0.36, which cancels the node's translation and
    // leaves the mesh unchanged at rest.
    for (const Joint& j : joints)
        inverseBinds.insert(inverseBinds.end(),
                            {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -j.at.x, -j.at.y, -j.at.z, 1});

    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.resize(1);
    constexpr int Array = TINYGLTF_TARGET_ARRAY_BUFFER, Elements = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
    tinygltf::Primitive prim;
    prim.attributes = {
        {"POSITION", AddAccessor(m, positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, Array)},
        {"TEXCOORD_0", AddAccessor(m, uvs, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, Array)},
        {"JOINTS_0",
         AddAccessor(m, jointIndices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, Array)},
        {"WEIGHTS_0", AddAccessor(m, weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, Array)}};
    prim.indices =
        AddAccessor(m, indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, Elements);
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);

    // Node 0 is the root, node 1 carries the mesh, and joint i is node 2 + i.
    std::vector<tinygltf::Node> nodes(2 + joints.size());
    nodes[0].name = "Armature";
    nodes[1].name = "DogBody";
    nodes[1].mesh = 0;
    nodes[1].skin = 0;
    nodes[0].children.push_back(1);
    tinygltf::Skin skin;
    for (size_t i = 0; i < joints.size(); ++i) {
        tinygltf::Node& node = nodes[2 + i];
        node.name = joints[i].name;
        node.translation = {joints[i].at.x, joints[i].at.y, joints[i].at.z};
        // The joints are siblings under a root without a transform, so their model space positions
        // serve directly as translations. Nesting them would need offsets relative to the parent.
        nodes[0].children.push_back(static_cast<int>(2 + i));
        // This order must match both the joint indices in the vertices and the inverse bind
        // matrices.
        skin.joints.push_back(static_cast<int>(2 + i));
    }
    skin.inverseBindMatrices =
        AddAccessor(m, inverseBinds, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 0);
    m.nodes = nodes;
    m.skins.push_back(skin);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    // Each variant has its own file name, so both can be written to one folder.
    const std::string file = (folder / (withSpine ? "dog.gltf" : "dog-without-spine.gltf")).string();
    tinygltf::TinyGLTF writer;
    // The flags embed the buffer and write text rather than binary, so the model is one
    // self-contained file.
    EXPECT_TRUE(writer.WriteGltfSceneToFile(&m, file, true, true, true, false));
    return file;
}

std::shared_ptr<DogModelSet> TestDogSet(const std::filesystem::path& folder, bool withSpine) {
    auto model = Kit::Anim::Model::LoadFile(WriteTestDog(folder, withSpine));
    EXPECT_TRUE(model);
    // The failed expectation is already recorded, and returning null avoids moving from a model
    // that did not load.
    if (!model) return nullptr;
    auto set = std::make_shared<DogModelSet>();
    set->model = std::make_shared<const Kit::Anim::Model>(std::move(*model));
    set->run = Kit::Anim::AnimationClip::Create("run", 0.4f, true);
    set->coat = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Lit, "Dog coat");
    // Length and nose position are set by hand, not measured from the loaded model, so a change to
    // the procedural greyhound's shape has to be carried over here.
    set->modelLength = 1.62f;
    set->noseZ = 0.82f;
    return set;
}

Kit::Image TestCoatMask() {
    Kit::Image mask;
    mask.width = mask.height = 64;
    mask.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = mask.Pixel(x, y);
            // Bands are 8 rows high: rows 0 to 7 hold 40, rows 8 to 15 hold 255, and so on. With
            // the test dog's v of 0.5 + 0.6 z, one band covers about 0.21 units of its length.
            p[0] = (y / 8) % 2 ? 255 : 40;                    // stripes along the body
            // The value runs from 150 at x 0 to exactly 255 at x 63, so it fits a byte.
            p[1] = static_cast<uint8_t>(150 + x * 105 / 63);  // lighter toward one flank
            p[2] = 0;
            p[3] = 255;
        }
    return mask;
}

}  // namespace Games::DogRacing::Testing
