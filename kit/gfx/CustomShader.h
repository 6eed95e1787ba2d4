#pragma once
// CustomShader: GLSL ES 3.00 stages a material may bring instead of a built-in model (a sea with
// caustics, swimming fish). The renderer puts "#version 300 es", precision and a prelude in front
// of both stages, and provides:
//   attributes  a_position (vec3), a_normal, a_tangent (vec4), a_uv (vec2), a_color (vec4, sRGB)
//               at locations 0 to 4, a_data0 and a_data1 (vec4) at 7 and 8
//   uniforms    u_model, u_viewProj (mat4), u_cameraPos (vec3), u_time (float, seconds),
//               u_baseColor (vec4, linear), u_baseMap (sampler2D), u_baseMapST (vec4)
//   prelude     vec3 SrgbToLinear(vec3)
// and sets every float and vector property of the material, the renderer's block and the
// sub-mesh block as a uniform of the same name ("_Swim" -> uniform vec4 _Swim;), and every
// texture property as a sampler2D of that name. The fragment stage writes `out vec4 o_color` in
// linear light; blending follows the material's blend mode.
// Blended sprites with a custom shader are always drawn through a sprite batch (SpriteBatcher):
// there a_position is in world space and u_model the identity, a_tangent.xyz is the direction in
// which u grows, one local unit long (the sprite's scale is in it), cross(a_normal, a_tangent.xyz)
// times a_tangent.w the direction in which v grows, and a_data0/a_data1 the renderer's vertex data.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Kit::Gfx {

class CustomShader {
public:
    CustomShader(std::string name, std::string vertex, std::string fragment);
    static std::shared_ptr<CustomShader> Create(std::string name, std::string vertex, std::string fragment) {
        return std::make_shared<CustomShader>(std::move(name), std::move(vertex), std::move(fragment));
    }
    // The packaged stages `path` + ".vert" and `path` + ".frag" (text resources); nullptr when
    // either is missing.
    static std::shared_ptr<CustomShader> Load(std::string_view path);

    const std::string& Name() const { return name_; }
    const std::string& Vertex() const { return vertex_; }
    const std::string& Fragment() const { return fragment_; }
    uint64_t Id() const { return id_; }
    // Whether a stage reads u_time: what it draws then changes every frame.
    bool UsesTime() const { return usesTime_; }

    // A vertex stage that passes v_uv (tiled by u_baseMapST), v_color (linear), v_world and
    // v_normal: custom fragment stages can pair with it.
    static const char* StandardVertex();

private:
    std::string name_, vertex_, fragment_;
    uint64_t id_;
    bool usesTime_ = false;
};

}  // namespace Kit::Gfx
