#pragma once
// Model: an artist-made model read from a packaged glTF 2.0 file (.glb or .gltf): a hierarchy of
// named nodes, meshes (one sub-mesh per primitive, blend shapes from morph targets), skins,
// lit materials with their textures, and animation clips whose bone paths run from the model's
// root. glTF's right-handed frame is mirrored on x into the kit's left-handed one, so a model
// facing +z still faces +z. Instantiate() builds scene objects with (skinned) mesh renderers.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/anim/AnimationClip.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Mesh.h"

namespace Kit::Anim {

class Model {
public:
    struct Node {
        std::string name;
        int parent = -1;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
        int mesh = -1;
        int skin = -1;
    };
    struct Skin {
        std::vector<int> joints;  // node indices, one per bind pose
        int skeleton = -1;
    };

    // The packaged model at a resource path (extension optional); none when it is missing or
    // unreadable (a warning says why). The app must run without it.
    static std::optional<Model> Load(std::string_view path);
    // Reads a model file from disk.
    static std::optional<Model> LoadFile(const std::string& file);

    const std::string& Name() const { return name_; }
    const std::vector<Node>& Nodes() const { return nodes_; }
    const std::vector<std::shared_ptr<Gfx::Mesh>>& Meshes() const { return meshes_; }
    // Materials per mesh, one per sub-mesh.
    const std::vector<std::vector<std::shared_ptr<Gfx::Material>>>& MeshMaterials() const {
        return meshMaterials_;
    }
    const std::vector<Skin>& Skins() const { return skins_; }
    const std::vector<std::shared_ptr<AnimationClip>>& Clips() const { return clips_; }
    std::shared_ptr<AnimationClip> Clip(std::string_view name) const;
    // The node's path from the model root ("Armature/Hips").
    std::string PathOf(int node) const;

    // Builds the hierarchy under a new object named after the model.
    SceneObject& Instantiate(SceneObject* parent = nullptr) const;

private:
    std::string name_;
    std::vector<Node> nodes_;
    std::vector<std::shared_ptr<Gfx::Mesh>> meshes_;
    std::vector<std::vector<std::shared_ptr<Gfx::Material>>> meshMaterials_;
    std::vector<Skin> skins_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
    friend struct ModelReader;
};

}  // namespace Kit::Anim
