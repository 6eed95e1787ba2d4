/*
 * Builds a complete test scene in code and registers it under a name, so that a test can load it
 * and check the pixels. The builder creates the scene objects one after another and writes plain
 * pointers to the ones a test needs into a struct that the caller owns. The texture and mesh
 * helpers work out their data from formulas, so the scene loads no asset files. Positions, colours
 * and angles are tied to the checks in ShowcaseTest, which projects points of this scene to the
 * screen, so moving an object can break a check there.
 */
#include "ShowcaseScene.h"

#include <cmath>

#include "kit/core/Scenes.h"
#include "kit/gfx/RenderSettings.h"

namespace Kit::Gfx::Testing {
namespace {

// Odd cells take `a` and even cells take `b`, starting with `b` at texel (0, 0).
std::shared_ptr<Texture> Checker(int size, int cells, Color32 a, Color32 b) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Multiplying before the integer division gives the cell number. With size 128 and 4
            // cells, texel (40, 10) is in cell 160 / 128 = 1 across and 40 / 128 = 0 up; the sum 1
            // is odd.
            const bool odd = ((x * cells / size) + (y * cells / size)) % 2 != 0;
            const Color32 c = odd ? a : b;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture::FromPixels(
        size, size, pixels,
        {.mipmaps = true, .filter = FilterMode::Trilinear, .wrap = WrapMode::Repeat, .name = "Checker"});
}

// Round bumps as a tangent-space normal map.
std::shared_ptr<Texture> Bumps(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Four tiles fit across the texture, and u and v run from -0.5 up to 0.5 within each.
            // At size 128, x = 40 gives 1.25, then 0.25, then u = -0.25.
            const float u = std::fmod(static_cast<float>(x) / size * 4.0f, 1.0f) - 0.5f;
            const float v = std::fmod(static_cast<float>(y) / size * 4.0f, 1.0f) - 0.5f;
            // The tilt is zero at a tile's centre and grows towards its edge, where u = -0.5 gives
            // x = 0.8 before normalising.
            Vector3 n{-u * 1.6f, -v * 1.6f, 1.0f};
            n = n.Normalized();
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            // Maps each component from -1..1 to 0..255, cutting off the fraction, so a level 0 is
            // stored as 127.
            p[0] = static_cast<uint8_t>((n.x * 0.5f + 0.5f) * 255),
            p[1] = static_cast<uint8_t>((n.y * 0.5f + 0.5f) * 255);
            p[2] = static_cast<uint8_t>((n.z * 0.5f + 0.5f) * 255), p[3] = 255;
        }
    // The texels are directions, not colours, so the texture is marked linear to keep them from
    // being decoded as sRGB.
    return Texture::FromPixels(size, size, pixels,
                               {.mipmaps = true,
                                .linear = true,
                                .filter = FilterMode::Trilinear,
                                .wrap = WrapMode::Repeat,
                                .name = "Bumps"});
}

// A box 0.3 x 2 x 0.3 standing on the origin, its upper half weighted to a second bone at y = 1.
std::shared_ptr<Mesh> ArmMesh() {
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    std::vector<Vector3> positions;
    std::vector<BoneWeight> weights;
    // Split each side into two rows so the bend has a joint.
    auto mesh = Mesh::Create("Arm");
    std::vector<Vector3> normals;
    std::vector<uint32_t> indices;
    // Half the width, because every side is pushed out from the centre line by this much.
    const float h = 0.15f;
    const Vector3 dirs[4] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (int side = 0; side < 4; ++side) {
        const Vector3 n = dirs[side];
        const Vector3 across =
            Vector3::Cross(Vector3::Up(), n);  // along the face, left to right seen from outside
        // Three rows of two make six vertices a side. Sides share no vertices, which lets each
        // keep its own flat normal.
        for (int row = 0; row <= 2; ++row) {
            for (int col = 0; col < 2; ++col) {
                const float y = static_cast<float>(row);
                const Vector3 p = n * h + across * (col == 0 ? -h : h) + Vector3{0, y, 0};
                positions.push_back(p);
                normals.push_back(n);
                BoneWeight w;
                w.bone = {row >= 1 ? 1 : 0, 0, 0, 0};
                w.weight = {1, 0, 0, 0};
                // The joint row follows both bones equally, which replaces the single-bone weight
                // set just above. The bottom row stays fully on bone 0 and the top row on bone 1.
                if (row == 1) w.bone = {0, 1, 0, 0}, w.weight = {0.5f, 0.5f, 0, 0};
                weights.push_back(w);
            }
        }
        const uint32_t base = static_cast<uint32_t>(side * 6);
        for (uint32_t row = 0; row < 2; ++row) {
            // Corners of one quad: a and b on the lower row, d and c above them. Side 2, row 1 has
            // base 12 and so a = 14, b = 15, c = 17, d = 16.
            const uint32_t a = base + row * 2, b = a + 1, c = a + 3, d = a + 2;
            indices.insert(indices.end(), {a, c, b, a, d, c});
        }
    }
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetBoneWeights(weights);
    mesh->SetTriangles(indices);
    // Fix the winding so every face looks out (the builder above is not fussy about order).
    auto tris = mesh->Triangles();
    // A triangle's vertices all lie on one side, so the first one's normal speaks for all three.
    // On side 0 the first triangle's cross product is (0, 0, 0.3) against a normal of (0, 0, -1);
    // the dot product is negative, and swapping two indices turns it round.
    for (size_t t = 0; t < tris.size(); t += 3) {
        const Vector3 face = Vector3::Cross(positions[tris[t + 1]] - positions[tris[t]],
                                            positions[tris[t + 2]] - positions[tris[t]]);
        if (Vector3::Dot(face, normals[tris[t]]) < 0) std::swap(tris[t + 1], tris[t + 2]);
    }
    mesh->SetTriangles(tris);
    // Each bind pose takes a vertex from mesh space into its bone's space at rest. Bone 1 rests at
    // y = 1, so its pose moves points down by 1. The order must match the bone indices in the
    // weights.
    mesh->SetBindPoses({Matrix4x4::Identity(), Matrix4x4::Translate({0, -1, 0})});
    return mesh;
}

void Build(Showcase& s) {
    RenderSettings::SetAmbientTrilight({0.45f, 0.5f, 0.6f}, {0.35f, 0.35f, 0.35f}, {0.2f, 0.18f, 0.15f});
    RenderQuality::SetShadowDistance(30.0f);
    RenderQuality::SetMsaaSamples(4);

    SceneObject& cam = SceneObject::Create("Main Camera");
    cam.Transform().SetPosition({0, 3.2f, -7.5f});
    cam.Transform().LookAt({0, 0.8f, 0});
    s.camera = &cam.AddComponent<Camera>();
    s.camera->SetClearFlags(ClearMode::Sky);
    s.camera->SetRenderPostProcessing(true);
    s.camera->SetFieldOfView(50);

    SceneObject& sun = SceneObject::Create("Sun");
    // The light travels left, down and away from the camera. From the box centre at height 1.6 it
    // reaches the ground after 1.6 / 1.2 of this vector, near (-2.73, 0, 1.2), where the test
    // looks for the shadow.
    sun.Transform().SetRotation(Quaternion::LookRotation(Vector3{-1, -1.2f, 0.6f}.Normalized()));
    s.sun = &sun.AddComponent<Light>(LightType::Directional);
    s.sun->SetIntensity(2.0f);
    s.sun->SetColor({1.0f, 0.96f, 0.88f});
    s.sun->SetShadows(LightShadows::Soft);

    SceneObject& ground = SceneObject::Create("Ground");
    auto groundMat = Material::Create(ShaderModel::Lit, "Ground");
    groundMat->SetBaseColor({0.55f, 0.6f, 0.5f});
    groundMat->SetFloat("_Smoothness", 0.1f);
    ground.AddComponent<MeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Plane), groundMat);

    SceneObject& box = SceneObject::Create("Box");
    box.Transform().SetPosition({-1.4f, 1.6f, 0.4f});
    box.Transform().SetEulerAngles({15, 35, 0});
    auto boxMat = Material::Create(ShaderModel::Lit, "Box");
    boxMat->SetBaseMap(Checker(128, 4, {200, 60, 50, 255}, {240, 220, 200, 255}));
    boxMat->SetTexture("_BumpMap", Bumps(128));
    boxMat->SetFloat("_BumpScale", 1.0f);
    boxMat->SetFloat("_Smoothness", 0.7f);
    boxMat->SetFloat("_Metallic", 0.1f);
    box.AddComponent<MeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Cube), boxMat);
    s.box = &box;

    SceneObject& armRoot = SceneObject::Create("Arm");
    armRoot.Transform().SetPosition({1.6f, 0, 0.5f});
    SceneObject& bone0 = SceneObject::Create("Bone0", &armRoot);
    SceneObject& bone1 = SceneObject::Create("Bone1", &bone0);
    // Must equal the joint height in the bind pose, or the upper half would come away from the
    // lower.
    bone1.Transform().SetLocalPosition({0, 1, 0});
    // The bend keeps the tip away from where a straight arm would end: a point 0.8 along this bone
    // is at height 1 + 0.8 * cos 60 = 1.4 instead of 1.8.
    bone1.Transform().SetLocalRotation(Quaternion::Euler(0, 0, 60));
    auto armMat = Material::Create(ShaderModel::Lit, "Arm");
    armMat->SetBaseColor({0.2f, 0.45f, 0.9f});
    armMat->SetFloat("_Smoothness", 0.6f);
    s.arm = &armRoot.AddComponent<SkinnedMeshRenderer>(ArmMesh(), armMat);
    // Bone indices in the mesh weights refer to positions in this list.
    s.arm->SetBones({&bone0.Transform(), &bone1.Transform()});
    s.arm->SetRootBone(&bone0.Transform());
    // Leaves room for the bend, which carries the tip about 0.94 to the side.
    s.arm->SetLocalBounds({{0, 1, 0}, {2, 2, 2}});
    s.armTip = &bone1;

    SceneObject& glow = SceneObject::Create("Glow");
    glow.Transform().SetPosition({0.1f, 0.9f, 1.8f});
    glow.Transform().SetLocalScale({0.6f, 0.6f, 0.6f});
    auto glowMat = Material::Create(ShaderModel::Unlit, "Glow");
    glowMat->SetBaseColor({1.0f, 0.55f, 0.2f});
    // Components above 1 give the bloom a strong source to spread; the test compares a pixel
    // beside the sphere with bloom on and off.
    glowMat->SetColor("_EmissionColor", {5.0f, 2.5f, 0.8f});
    glow.AddComponent<MeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Sphere), glowMat)
        .SetCastShadows(false);
    s.glow = &glow;

    SceneObject& sprite = SceneObject::Create("Sprite");
    sprite.Transform().SetPosition({-2.6f, 0.5f, -2.0f});
    std::vector<uint8_t> pixels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The centre falls between texels 31 and 32. The middle of an edge gives about 0.97
            // and is opaque, a corner gives about 1.94 and is clear. Clear texels keep the green,
            // so filtering at the rim brings in no other colour.
            const float dx = (x - 31.5f) / 32.0f, dy = (y - 31.5f) / 32.0f;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = 60, p[1] = 230, p[2] = 120, p[3] = dx * dx + dy * dy < 1.0f ? 255 : 0;
        }
    s.sprite = &sprite.AddComponent<SpriteRenderer>(
        Sprite::Create(Texture::FromPixels(64, 64, pixels), {0.5f, 0.5f}, 64));
    s.sprite->SetSortingOrder(10);

    SceneObject& label = SceneObject::Create("Label");
    label.Transform().SetPosition({0, 2.9f, 1.0f});
    s.label = &label.AddComponent<TextMesh>("KORVESSA");
    s.label->SetFontSize(64);
    s.label->SetCharacterSize(0.12f);
    s.label->SetAnchor(TextAnchor::MiddleCenter);
    s.label->SetAlignment(TextAlignment::Center);
    s.label->SetColor({1.0f, 0.85f, 0.3f});

    SceneObject& dust = SceneObject::Create("Dust");
    s.particles = &dust.AddComponent<ParticleSystem>();
    s.particles->SetSharedMaterial(ParticleSystem::AdditiveMaterial());
    s.particles->SetGravity({0, 0, 0});
    // The ring has to stay put, since the test compares two later frames byte for byte. Zero
    // gravity, zero velocity and the long lifetime serve the same end.
    s.particles->SetPlaying(false);
    for (int i = 0; i < 24; ++i) {
        // The step is 15 degrees in radians, so 24 particles close the circle. Particle 0 is at
        // (3.1, 1.6, -1.5), the point the test samples.
        const float a = static_cast<float>(i) * 0.2617994f;
        s.particles->Emit({2.6f + 0.5f * std::cos(a), 1.6f + 0.5f * std::sin(a), -1.5f}, {}, 0.28f, 100.0f,
                          {0.4f, 0.8f, 1.0f, 0.9f});
    }

    SceneObject& volume = SceneObject::Create("Post");
    s.post = &volume.AddComponent<PostProcessVolume>();
    s.post->SetToneMapping(ToneMapping::Aces);
    s.post->SetBloom(1.0f, 1.2f, 0.7f);
    s.post->SetColorAdjustments(0.3f, 10.0f, 10.0f);
}

}  // namespace

// The builder runs only when the scene is loaded, and until then the pointers in `out` keep their
// old values. The lambda holds `out` by reference, so it must still exist at every load.
void RegisterShowcase(Showcase& out) {
    Scenes::Register("GfxShowcase", [&out] { Build(out); });
}

}  // namespace Kit::Gfx::Testing
