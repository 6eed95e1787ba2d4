// Index: accessors; frame conversion; materials; meshes; skins; clips; instantiation.
#include "kit/anim/Model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "kit/core/Image.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/gfx/SkinnedMeshRenderer.h"

namespace Kit::Anim {
namespace {

// ---- accessors: every element as floats, whatever its stored type ----
std::vector<float> ReadFloats(const tinygltf::Model& m, int accessorIndex, int& components) {
    // On failure the result is empty. The component count is zero too for a bad index or a range
    // outside the buffer, but an accessor without a buffer view keeps its count, so callers test
    // the vector's size as well as the count.
    std::vector<float> out;
    components = 0;
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size())) return out;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessorIndex)];
    components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (a.bufferView < 0 || components <= 0) return out;
    const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    const tinygltf::Buffer& buffer = m.buffers[static_cast<size_t>(view.buffer)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (size <= 0) return out;
    // A byteStride of zero means tightly packed elements: three floats take 12 bytes. In an
    // interleaved buffer with a stride of 32, element 2 begins 64 bytes after start.
    const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(size * components);
    const size_t start = view.byteOffset + a.byteOffset;
    // The last element needs its own bytes, not a whole stride: 3 elements of 12 bytes at stride
    // 32 end at 2 * 32 + 12 = 76. A count of zero is caught first because count - 1 would wrap
    // around.
    if (a.count == 0 ||
        start + stride * (a.count - 1) + static_cast<size_t>(size * components) > buffer.data.size()) {
        components = 0;
        return out;
    }
    out.resize(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i) {
        const uint8_t* e = buffer.data.data() + start + stride * i;
        for (int c = 0; c < components; ++c) {
            const uint8_t* p = e + c * size;
            float v = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    std::memcpy(&v, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = a.normalized ? *p / 255.0f : *p;
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE:
                    // Signed types have one more negative value than positive: -128 / 127 is below
                    // -1, so the result is held at -1.
                    v = a.normalized ? std::max(*reinterpret_cast<const int8_t*>(p) / 127.0f, -1.0f)
                                     : *reinterpret_cast<const int8_t*>(p);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, p, 2);
                    v = a.normalized ? s / 65535.0f : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, p, 2);
                    v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t s;
                    std::memcpy(&s, p, 4);
                    v = static_cast<float>(s);
                    break;
                }
                default:
                    break;
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
        }
    }
    return out;
}

// ---- the frame: glTF is right-handed; mirroring x makes it left-handed with z still forward ----
Vector3 Mirror(Vector3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x leaves a turn about the x axis as it is and reverses turns about y and z, hence the
// two sign changes.
Quaternion Mirror(Quaternion q) { return {q.x, -q.y, -q.z, q.w}; }
// Negates row 0 and column 0, which is the mirror applied on both sides of the matrix. The corner
// element (0, 0) is negated twice and keeps its sign, so a positive scale along x stays positive.
Matrix4x4 Mirror(const Matrix4x4& m) {
    Matrix4x4 r = m;
    for (int i = 0; i < 4; ++i) {
        r(0, i) = -r(0, i);
        r(i, 0) = -r(i, 0);
    }
    return r;
}
// glTF factors are linear; the kit's material colours are sRGB.
float ToSrgb(float c) {
    c = std::max(0.0f, c);
    // The sRGB curve: a straight piece near black, a power above it. A linear 0.5 becomes about
    // 0.735. Only negatives are cut off, so factors above 1 pass through the same curve. Alpha is
    // not a colour and callers leave it out.
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

// Turns one parsed glTF model into the kit's Model. Read is the entry point and fixes the order:
// nodes and their parents first, since ReadClip names its targets through PathOf, then meshes,
// skins, bind poses and clips. Output arrays keep glTF's own indices, so a node's mesh or skin
// number works unchanged in Model. Both references must outlive the reader.
struct ModelReader {
    const tinygltf::Model& g;
    Model& out;
    std::vector<std::shared_ptr<Gfx::Texture>> textures;  // per glTF texture, made on first use

    // Returns null for an index, source or picture it cannot use, and MaterialAt then leaves that
    // map unset. A finished texture stays in its slot, so materials that name the same index share
    // one.
    std::shared_ptr<Gfx::Texture> TextureAt(int index, bool linear) {
        if (index < 0 || index >= static_cast<int>(g.textures.size())) return nullptr;
        if (textures.empty()) textures.resize(g.textures.size());
        auto& slot = textures[static_cast<size_t>(index)];
        if (slot) return slot;
        const int source = g.textures[static_cast<size_t>(index)].source;
        if (source < 0 || source >= static_cast<int>(g.images.size())) return nullptr;
        const tinygltf::Image& img = g.images[static_cast<size_t>(source)];
        if (img.width <= 0 || img.height <= 0 || img.image.empty() || img.bits != 8) return nullptr;
        std::vector<uint8_t> rgba(static_cast<size_t>(img.width) * img.height * 4, 255);
        const int comp = img.component;
        for (size_t i = 0; i < static_cast<size_t>(img.width) * img.height; ++i)
            for (int c = 0; c < std::min(comp, 4); ++c) rgba[i * 4 + c] = img.image[i * comp + c];
        // Grey pictures repeat their first component: a single 80 becomes 80, 80, 80, 255.
        if (comp == 1 || comp == 2)
            for (size_t i = 0; i < static_cast<size_t>(img.width) * img.height; ++i)
                rgba[i * 4 + 1] = rgba[i * 4 + 2] = rgba[i * 4];
        // Image rows are stored top first; the kit's row 0 is the bottom.
        slot = Gfx::Texture::FromTopDownPixels(img.width, img.height, rgba,
                                               {.mipmaps = true,
                                                .linear = linear,
                                                .filter = Gfx::FilterMode::Trilinear,
                                                .wrap = Gfx::WrapMode::Repeat,
                                                .anisoLevel = 4,
                                                .name = img.name.empty() ? img.uri : img.name});
        return slot;
    }

    std::shared_ptr<Gfx::Material> MaterialAt(int index) {
        // A primitive without a material carries index -1 and gets this default.
        auto material = Gfx::Material::Create(Gfx::ShaderModel::Lit, "Default");
        if (index < 0 || index >= static_cast<int>(g.materials.size())) return material;
        const tinygltf::Material& gm = g.materials[static_cast<size_t>(index)];
        material->SetName(gm.name);
        const auto& pbr = gm.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            material->SetBaseColor({ToSrgb(static_cast<float>(pbr.baseColorFactor[0])),
                                    ToSrgb(static_cast<float>(pbr.baseColorFactor[1])),
                                    ToSrgb(static_cast<float>(pbr.baseColorFactor[2])),
                                    static_cast<float>(pbr.baseColorFactor[3])});
        // Colour maps are loaded as sRGB, the normal map further down as linear, because its
        // texels are directions and not colours.
        if (auto t = TextureAt(pbr.baseColorTexture.index, false)) material->SetBaseMap(t);
        material->SetFloat("_Metallic", static_cast<float>(pbr.metallicFactor));
        // Smoothness runs opposite to glTF's roughness: 0.3 rough is 0.7 smooth.
        material->SetFloat("_Smoothness", 1.0f - static_cast<float>(pbr.roughnessFactor));
        if (auto t = TextureAt(gm.normalTexture.index, true)) {
            material->SetTexture("_BumpMap", t);
            material->SetFloat("_BumpScale", static_cast<float>(gm.normalTexture.scale));
        }
        if (gm.emissiveFactor.size() == 3)
            material->SetColor("_EmissionColor", {ToSrgb(static_cast<float>(gm.emissiveFactor[0])),
                                                  ToSrgb(static_cast<float>(gm.emissiveFactor[1])),
                                                  ToSrgb(static_cast<float>(gm.emissiveFactor[2])), 1});
        if (auto t = TextureAt(gm.emissiveTexture.index, false)) material->SetTexture("_EmissionMap", t);
        if (gm.alphaMode == "BLEND") material->SetTransparent(true);
        if (gm.alphaMode == "MASK") material->SetFloat("_Cutoff", static_cast<float>(gm.alphaCutoff));
        material->SetDoubleSided(gm.doubleSided);
        return material;
    }

    // Joins the triangle primitives of one glTF mesh into a single mesh with shared vertex arrays
    // and one submesh and material for each primitive. An attribute that one primitive lacks is
    // padded with a default, so every array has one entry per vertex and index i means the same
    // vertex in all of them.
    void ReadMesh(const tinygltf::Mesh& gm) {
        auto mesh = Gfx::Mesh::Create(gm.name);
        std::vector<Vector3> positions, normals;
        std::vector<Vector4> tangents;
        std::vector<Vector2> uv;
        std::vector<Color> colors;
        std::vector<Gfx::BoneWeight> weights;
        std::vector<std::vector<uint32_t>> subs;
        std::vector<std::shared_ptr<Gfx::Material>> materials;
        size_t targetCount = 0;
        for (const auto& p : gm.primitives) targetCount = std::max(targetCount, p.targets.size());
        std::vector<Gfx::BlendShape> shapes(targetCount);
        bool anyNormals = false, anyTangents = false, anyUv = false, anyColors = false, anySkin = false;
        for (const tinygltf::Primitive& p : gm.primitives) {
            // Lines, points, strips and fans are left out here, before a submesh or material is
            // added, which keeps those two lists in step. A mode of -1 is an unset one, and glTF's
            // default is triangles.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
            auto attr = [&](const char* name, int& comps) {
                auto it = p.attributes.find(name);
                return it == p.attributes.end() ? std::vector<float>{} : ReadFloats(g, it->second, comps);
            };
            int pc = 0, nc = 0, tc = 0, uc = 0, cc = 0, jc = 0, wc = 0;
            const auto pos = attr("POSITION", pc);
            if (pc != 3) continue;
            // base is the number of vertices already taken from earlier primitives, and shifts
            // this one's indices and morph deltas.
            const size_t n = pos.size() / 3, base = positions.size();
            const auto nrm = attr("NORMAL", nc);
            const auto tan = attr("TANGENT", tc);
            const auto tex = attr("TEXCOORD_0", uc);
            const auto col = attr("COLOR_0", cc);
            const auto joints = attr("JOINTS_0", jc);
            const auto wts = attr("WEIGHTS_0", wc);
            for (size_t i = 0; i < n; ++i) {
                positions.push_back(Mirror(Vector3{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]}));
                normals.push_back(nc == 3 && nrm.size() >= (i + 1) * 3
                                      ? Mirror(Vector3{nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]})
                                      : Vector3::Up());
                // Mirroring flips the tangent frame's handedness.
                tangents.push_back(tc == 4 && tan.size() >= (i + 1) * 4
                                       ? Vector4{-tan[i * 4], tan[i * 4 + 1], tan[i * 4 + 2], -tan[i * 4 + 3]}
                                       : Vector4{1, 0, 0, 1});
                // glTF's v runs down the image; the kit's up.
                uv.push_back(uc == 2 && tex.size() >= (i + 1) * 2 ? Vector2{tex[i * 2], 1.0f - tex[i * 2 + 1]}
                                                                  : Vector2{});
                if (cc >= 3 && col.size() >= (i + 1) * cc)
                    colors.push_back({ToSrgb(col[i * cc]), ToSrgb(col[i * cc + 1]), ToSrgb(col[i * cc + 2]),
                                      cc == 4 ? col[i * cc + 3] : 1.0f});
                else
                    colors.push_back(Color::White());
                Gfx::BoneWeight bw;
                if (jc == 4 && wc == 4 && joints.size() >= (i + 1) * 4 && wts.size() >= (i + 1) * 4) {
                    float sum = 0;
                    for (int k = 0; k < 4; ++k) {
                        bw.bone[k] = static_cast<int>(joints[i * 4 + k]);
                        bw.weight[k] = std::max(0.0f, wts[i * 4 + k]);
                        sum += bw.weight[k];
                    }
                    // Weights are scaled to sum to 1: 0.5, 0.25, 0.25, 0.25 add to 1.25 and become
                    // 0.4, 0.2, 0.2, 0.2. When all are zero the first slot takes everything, which
                    // avoids a division by zero.
                    if (sum > 0)
                        for (float& w : bw.weight) w /= sum;
                    else
                        bw.weight = {1, 0, 0, 0};
                } else {
                    bw.weight = {1, 0, 0, 0};
                }
                weights.push_back(bw);
            }
            // These flags gather over the primitives. After the loop they decide which arrays are
            // handed over, so an array made up of padding alone is not passed off as data from the
            // file.
            anyNormals |= nc == 3, anyTangents |= tc == 4, anyUv |= uc == 2, anyColors |= cc >= 3,
                anySkin |= jc == 4 && wc == 4;
            // Every shape grows with the vertex list, even when this primitive lacks the target.
            // With primitives of 100 and 50 vertices, a shape found only in the first still has
            // 150 entries, the last 50 left at their default.
            for (size_t t = 0; t < shapes.size(); ++t) {
                shapes[t].deltaPositions.resize(base + n);
                shapes[t].deltaNormals.resize(base + n);
                if (t >= p.targets.size()) continue;
                auto find = [&](const char* name, int& comps) {
                    auto it = p.targets[t].find(name);
                    return it == p.targets[t].end() ? std::vector<float>{} : ReadFloats(g, it->second, comps);
                };
                int dpc = 0, dnc = 0;
                const auto dp = find("POSITION", dpc);
                const auto dn = find("NORMAL", dnc);
                for (size_t i = 0; i < n; ++i) {
                    if (dpc == 3 && dp.size() >= (i + 1) * 3)
                        shapes[t].deltaPositions[base + i] =
                            Mirror(Vector3{dp[i * 3], dp[i * 3 + 1], dp[i * 3 + 2]});
                    if (dnc == 3 && dn.size() >= (i + 1) * 3)
                        shapes[t].deltaNormals[base + i] =
                            Mirror(Vector3{dn[i * 3], dn[i * 3 + 1], dn[i * 3 + 2]});
                }
            }
            std::vector<uint32_t> idx;
            // Indices count from the primitive's own first vertex: 5 becomes 105 when base is 100.
            // Without an index accessor the vertices are taken in order, three to a triangle.
            if (p.indices >= 0) {
                int ic = 0;
                for (float f : ReadFloats(g, p.indices, ic))
                    idx.push_back(static_cast<uint32_t>(f) + static_cast<uint32_t>(base));
            } else {
                for (size_t i = 0; i < n; ++i) idx.push_back(static_cast<uint32_t>(base + i));
            }
            // Drops an incomplete last triangle, 8 indices becoming 6, so the swap below stays
            // within the vector.
            idx.resize(idx.size() / 3 * 3);
            for (size_t t = 0; t < idx.size(); t += 3)
                std::swap(idx[t + 1], idx[t + 2]);  // mirrored: turn the winding
            subs.push_back(std::move(idx));
            materials.push_back(MaterialAt(p.material));
        }
        const size_t count = positions.size();
        mesh->SetVertices(std::move(positions));
        if (anyNormals) mesh->SetNormals(std::move(normals));
        if (anyUv) mesh->SetUv(std::move(uv));
        if (anyColors) mesh->SetColors(std::move(colors));
        if (anySkin) mesh->SetBoneWeights(std::move(weights));
        mesh->SetIndexFormat(count > 65535 ? Gfx::IndexFormat::UInt32 : Gfx::IndexFormat::UInt16);
        mesh->SetSubMeshCount(static_cast<int>(std::max<size_t>(1, subs.size())));
        // An index past the end is pulled back to the last vertex: with 150 vertices, 200 becomes
        // 149.
        for (size_t s = 0; s < subs.size(); ++s) {
            for (uint32_t& i : subs[s])
                i = std::min<uint32_t>(i, count ? static_cast<uint32_t>(count - 1) : 0);
            mesh->SetTriangles(std::move(subs[s]), static_cast<int>(s), false);
        }
        mesh->RecalculateBounds();
        if (!anyNormals) mesh->RecalculateNormals();
        // Tangents from the file win. Otherwise they are computed, but only when there is uv,
        // because a tangent follows the direction in which u grows.
        if (anyTangents)
            mesh->SetTangents(std::move(tangents));
        else if (anyUv)
            mesh->RecalculateTangents();
        // Shape names come from the mesh extras, where exporters commonly put them; a shape beyond
        // that list is named by its number, such as Shape3.
        std::vector<std::string> targetNames;
        if (gm.extras.Has("targetNames") && gm.extras.Get("targetNames").IsArray())
            for (size_t t = 0; t < gm.extras.Get("targetNames").ArrayLen(); ++t)
                targetNames.push_back(
                    gm.extras.Get("targetNames").Get(static_cast<int>(t)).Get<std::string>());
        for (size_t t = 0; t < shapes.size(); ++t) {
            shapes[t].name = t < targetNames.size() ? targetNames[t] : "Shape" + std::to_string(t);
            if (shapes[t].deltaPositions.size() == count) mesh->AddBlendShape(std::move(shapes[t]));
        }
        // Pushed even when no primitive was usable, so that mesh numbers in the nodes stay valid,
        // and together with the materials, as Instantiate reads both lists with one index.
        out.meshes_.push_back(mesh);
        out.meshMaterials_.push_back(std::move(materials));
    }

    std::vector<Matrix4x4> BindPoses(const tinygltf::Skin& gs) {
        int comps = 0;
        const auto ibm = ReadFloats(g, gs.inverseBindMatrices, comps);
        // glTF takes missing inverse bind matrices as identity. The result then still has one
        // entry per joint, so a mesh with such a skin counts as having bind poses in Instantiate.
        std::vector<Matrix4x4> poses(gs.joints.size(), Matrix4x4::Identity());
        if (comps == 16)
            for (size_t j = 0; j < poses.size() && (j + 1) * 16 <= ibm.size(); ++j) {
                for (int k = 0; k < 16; ++k)
                    poses[j].m[static_cast<size_t>(k)] = ibm[j * 16 + static_cast<size_t>(k)];
                poses[j] = Mirror(poses[j]);
            }
        return poses;
    }

    void ReadClip(const tinygltf::Animation& ga, size_t index) {
        auto clip =
            AnimationClip::Create(ga.name.empty() ? "Clip" + std::to_string(index) : ga.name, 0.0f, true);
        float length = 0;
        for (const tinygltf::AnimationChannel& ch : ga.channels) {
            if (ch.target_node < 0 || ch.sampler < 0 || ch.sampler >= static_cast<int>(ga.samplers.size()))
                continue;
            const tinygltf::AnimationSampler& s = ga.samplers[static_cast<size_t>(ch.sampler)];
            int ic = 0, oc = 0;
            const auto times = ReadFloats(g, s.input, ic);
            const auto values = ReadFloats(g, s.output, oc);
            if (ic != 1 || times.empty()) continue;
            length = std::max(length, times.back());
            // Cubic splines store in-tangent, value, out-tangent: keep the values.
            const size_t stride = s.interpolation == "CUBICSPLINE" ? 3 : 1;
            // With three stored entries per key, the value is the middle one. For key 2 of a
            // translation, value(2, 0) reads float (2 * 3 + 1) * 3 = 21.
            const size_t offset = stride == 3 ? 1 : 0;
            // The curve is bound to a node by path, so parents must already be set when clips are
            // read.
            const std::string path = out.PathOf(ch.target_node);
            auto value = [&](size_t key, size_t c) {
                return values[(key * stride + offset) * static_cast<size_t>(oc) + c];
            };
            // Counts only keys that have both a time and a full value, which keeps value() within
            // the array: 10 times with 24 floats of translation give 8 keys. The test on oc avoids
            // dividing by zero.
            const size_t keys =
                std::min(times.size(), oc > 0 ? values.size() / (static_cast<size_t>(oc) * stride) : 0);
            // Only translation, rotation and scale make curves. A channel with another path, such
            // as morph weights, adds none, though its times already counted toward the length.
            if (ch.target_path == "translation" && oc == 3) {
                std::vector<Key<Vector3>> k;
                for (size_t i = 0; i < keys; ++i)
                    k.push_back({times[i], Mirror(Vector3{value(i, 0), value(i, 1), value(i, 2)})});
                clip->SetPositionCurve(path, std::move(k));
            } else if (ch.target_path == "rotation" && oc == 4) {
                std::vector<Key<Quaternion>> k;
                for (size_t i = 0; i < keys; ++i)
                    k.push_back(
                        {times[i],
                         Mirror(
                             Quaternion{value(i, 0), value(i, 1), value(i, 2), value(i, 3)}.Normalized())});
                clip->SetRotationCurve(path, std::move(k));
            } else if (ch.target_path == "scale" && oc == 3) {
                // Scale is not mirrored: flipping x before and after a scale along the axes
                // cancels out.
                std::vector<Key<Vector3>> k;
                for (size_t i = 0; i < keys; ++i)
                    k.push_back({times[i], Vector3{value(i, 0), value(i, 1), value(i, 2)}});
                clip->SetScaleCurve(path, std::move(k));
            }
        }
        clip->SetLength(length);
        out.clips_.push_back(clip);
    }

    void Read() {
        out.nodes_.resize(g.nodes.size());
        for (size_t i = 0; i < g.nodes.size(); ++i) {
            const tinygltf::Node& gn = g.nodes[i];
            Model::Node& node = out.nodes_[i];
            // Unnamed nodes get a name from their index, such as Node7, because clip paths and
            // scene objects are built from names.
            node.name = gn.name.empty() ? "Node" + std::to_string(i) : gn.name;
            node.mesh = gn.mesh;
            node.skin = gn.skin;
            // A node has either a matrix or separate parts. The matrix is mirrored first and then
            // taken apart: the last column is the position, the lengths of the first three are the
            // scale, and the z and y columns, made unit length, give the rotation. Columns of
            // length 2, 1 and 1 give a scale of 2, 1, 1.
            if (gn.matrix.size() == 16) {
                Matrix4x4 m;
                for (int k = 0; k < 16; ++k)
                    m.m[static_cast<size_t>(k)] = static_cast<float>(gn.matrix[static_cast<size_t>(k)]);
                m = Mirror(m);
                node.position = {m(0, 3), m(1, 3), m(2, 3)};
                const Vector3 sx{m(0, 0), m(1, 0), m(2, 0)}, sy{m(0, 1), m(1, 1), m(2, 1)},
                    sz{m(0, 2), m(1, 2), m(2, 2)};
                node.scale = {sx.Magnitude(), sy.Magnitude(), sz.Magnitude()};
                node.rotation = Quaternion::LookRotation(sz.Normalized(), sy.Normalized());
            } else {
                if (gn.translation.size() == 3)
                    node.position = Mirror(Vector3{static_cast<float>(gn.translation[0]),
                                                   static_cast<float>(gn.translation[1]),
                                                   static_cast<float>(gn.translation[2])});
                if (gn.rotation.size() == 4)
                    node.rotation = Mirror(
                        Quaternion{static_cast<float>(gn.rotation[0]), static_cast<float>(gn.rotation[1]),
                                   static_cast<float>(gn.rotation[2]), static_cast<float>(gn.rotation[3])}
                            .Normalized());
                if (gn.scale.size() == 3)
                    node.scale = {static_cast<float>(gn.scale[0]), static_cast<float>(gn.scale[1]),
                                  static_cast<float>(gn.scale[2])};
            }
        }
        // Fills in parents from the child lists, after all nodes exist. The first node to list a
        // child keeps it, and a node naming itself is ignored.
        for (size_t i = 0; i < g.nodes.size(); ++i)
            for (int child : g.nodes[i].children)
                if (child >= 0 && child < static_cast<int>(out.nodes_.size()) &&
                    out.nodes_[static_cast<size_t>(child)].parent < 0 && child != static_cast<int>(i))
                    out.nodes_[static_cast<size_t>(child)].parent = static_cast<int>(i);
        for (const auto& gm : g.meshes) ReadMesh(gm);
        for (const auto& gs : g.skins) {
            Model::Skin skin;
            skin.joints = gs.joints;
            skin.skeleton = gs.skeleton;
            out.skins_.push_back(skin);
        }
        // Bind poses live on the mesh: a mesh skinned by one skin takes that skin's.
        for (size_t i = 0; i < g.nodes.size(); ++i) {
            const auto& gn = g.nodes[i];
            if (gn.mesh >= 0 && gn.skin >= 0 && gn.mesh < static_cast<int>(out.meshes_.size()) &&
                gn.skin < static_cast<int>(g.skins.size())) {
                auto& mesh = out.meshes_[static_cast<size_t>(gn.mesh)];
                // When several nodes pair this mesh with different skins, the first one sets the
                // bind poses.
                if (mesh->BindPoses().empty())
                    mesh->SetBindPoses(BindPoses(g.skins[static_cast<size_t>(gn.skin)]));
            }
        }
        for (size_t a = 0; a < g.animations.size(); ++a) ReadClip(g.animations[a], a);
    }
};

namespace {
// A model's pictures go through the kit's decoders, like every other picture.
bool DecodeModelImage(tinygltf::Image* out, const int, std::string* error, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
    // A negative size is raised to zero, since the cast would turn it into a huge length.
    std::optional<Image> image =
        Image::Decode({bytes, static_cast<size_t>(std::max(size, 0))}, 8192LL * 8192);
    if (!image) {
        if (error) *error += "cannot decode image '" + out->name + "'\n";
        return false;
    }
    // tinygltf's rows run top first; the kit's bottom first.
    const size_t row = static_cast<size_t>(image->width) * 4;
    out->image.resize(image->pixels.size());
    // Row y is taken from row height - 1 - y: in a picture of 4 rows, row 0 comes from row 3.
    // TextureAt relies on this order when it builds the texture from top-down pixels.
    for (int y = 0; y < image->height; ++y)
        std::memcpy(out->image.data() + static_cast<size_t>(y) * row,
                    image->pixels.data() + static_cast<size_t>(image->height - 1 - y) * row, row);
    out->width = image->width;
    out->height = image->height;
    out->component = 4;
    out->bits = 8;
    out->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    return true;
}
}  // namespace

std::optional<Model> Model::LoadFile(const std::string& file) {
    tinygltf::TinyGLTF loader;
    // Must be set before loading, as tinygltf decodes pictures while it parses.
    loader.SetImageLoader(DecodeModelImage, nullptr);
    tinygltf::Model g;
    std::string error, warning;
    const bool binary = std::filesystem::path(file).extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&g, &error, &warning, file)
                           : loader.LoadASCIIFromFile(&g, &error, &warning, file);
    if (!ok) {
        Log::Warning("Model: cannot read " + file + ": " + error);
        return std::nullopt;
    }
    Model model;
    model.name_ = std::filesystem::path(file).stem().string();
    ModelReader{g, model, {}}.Read();
    return model;
}

std::optional<Model> Model::Load(std::string_view path) {
    // The path is tried as given, then with each extension: robot finds robot.glb before
    // robot.gltf.
    std::optional<std::filesystem::path> file = Resources::Resolve(path);
    if (!file) file = Resources::Resolve(std::string(path) + ".glb");
    if (!file) file = Resources::Resolve(std::string(path) + ".gltf");
    if (!file) return std::nullopt;
    return LoadFile(file->string());
}

std::shared_ptr<AnimationClip> Model::Clip(std::string_view name) const {
    // With duplicate names the first clip in file order wins; null when none matches.
    for (const auto& c : clips_)
        if (c->Name() == name) return c;
    return nullptr;
}

std::string Model::PathOf(int node) const {
    std::string path;
    // Walks from the node up to its top ancestor and puts each name in front, giving Root/Arm/Hand
    // for Hand. The model's own root object, made in Instantiate, is not part of the path. The
    // guard ends the walk after 256 levels, so a loop in the parents cannot hang it.
    for (int i = node, guard = 0; i >= 0 && i < static_cast<int>(nodes_.size()) && guard < 256;
         i = nodes_[static_cast<size_t>(i)].parent, ++guard)
        path = path.empty() ? nodes_[static_cast<size_t>(i)].name
                            : nodes_[static_cast<size_t>(i)].name + "/" + path;
    return path;
}

SceneObject& Model::Instantiate(SceneObject* parent) const {
    SceneObject& root = SceneObject::Create(name_, parent);
    std::vector<SceneObject*> objects(nodes_.size(), nullptr);
    // Parents before children, whatever order the file lists them in.
    std::function<SceneObject*(int)> make = [&](int i) -> SceneObject* {
        // An object already made as someone's parent is returned, not made twice.
        if (objects[static_cast<size_t>(i)]) return objects[static_cast<size_t>(i)];
        const Node& n = nodes_[static_cast<size_t>(i)];
        SceneObject* up = n.parent >= 0 ? make(n.parent) : &root;
        SceneObject& o = SceneObject::Create(n.name, up);
        o.Transform().SetLocalPosition(n.position);
        o.Transform().SetLocalRotation(n.rotation);
        o.Transform().SetLocalScale(n.scale);
        objects[static_cast<size_t>(i)] = &o;
        return &o;
    };
    for (size_t i = 0; i < nodes_.size(); ++i) make(static_cast<int>(i));
    // Renderers wait for a second pass because a skin may name any node as a joint, also one later
    // in the list.
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (n.mesh < 0 || n.mesh >= static_cast<int>(meshes_.size())) continue;
        const auto& mesh = meshes_[static_cast<size_t>(n.mesh)];
        const auto& materials = meshMaterials_[static_cast<size_t>(n.mesh)];
        if (n.skin >= 0 && n.skin < static_cast<int>(skins_.size()) && !mesh->BindPoses().empty()) {
            auto& r = objects[i]->AddComponent<Gfx::SkinnedMeshRenderer>(mesh);
            r.SetSharedMaterials(materials);
            std::vector<Kit::Transform*> bones;
            // A joint outside the node list becomes null and is not dropped, because vertex
            // weights and bind poses refer to joints by position in this list.
            for (int j : skins_[static_cast<size_t>(n.skin)].joints)
                bones.push_back(j >= 0 && j < static_cast<int>(objects.size())
                                    ? &objects[static_cast<size_t>(j)]->Transform()
                                    : nullptr);
            r.SetBones(bones);
            // The skin's skeleton node if it names one, else its first joint, else -1 for a skin
            // with no joints.
            const int rootJoint = skins_[static_cast<size_t>(n.skin)].skeleton >= 0
                                      ? skins_[static_cast<size_t>(n.skin)].skeleton
                                      : (bones.empty() ? -1 : skins_[static_cast<size_t>(n.skin)].joints[0]);
            if (rootJoint >= 0 && rootJoint < static_cast<int>(objects.size())) {
                r.SetRootBone(&objects[static_cast<size_t>(rootJoint)]->Transform());
                // Bounds around the root bone: the rest pose's, grown for motion.
                const Gfx::Bounds b = mesh->GetBounds();
                const Matrix4x4 toRoot =
                    objects[static_cast<size_t>(rootJoint)]->Transform().WorldToLocalMatrix();
                Gfx::Bounds local = b.Transformed(toRoot);
                local.extents = local.extents * 1.5f;
                r.SetLocalBounds(local);
            }
        } else {
            auto& r = objects[i]->AddComponent<Gfx::MeshRenderer>(mesh);
            r.SetSharedMaterials(materials);
        }
    }
    return root;
}

}  // namespace Kit::Anim
