/*
 * Holds the source text of a custom shader's two stages, given directly or read from a pair of
 * text resources, and stamps each object with an id that can key a cache of built programs. No GL
 * call is made here.
 */
#include "kit/gfx/CustomShader.h"

#include "kit/core/Resources.h"

namespace Kit::Gfx {

CustomShader::CustomShader(std::string name, std::string vertex, std::string fragment)
    : name_(std::move(name)), vertex_(std::move(vertex)), fragment_(std::move(fragment)) {
    // Counts up from 1 over the life of the process, so an id is not handed out again after its
    // shader is gone.
    static uint64_t next = 1;
    id_ = next++;
    // A plain text search: a longer name such as u_timeScale also counts as using time.
    usesTime_ = vertex_.find("u_time") != std::string::npos || fragment_.find("u_time") != std::string::npos;
}

std::shared_ptr<CustomShader> CustomShader::Load(std::string_view path) {
    auto vertex = Resources::LoadText(std::string(path) + ".vert");
    auto fragment = Resources::LoadText(std::string(path) + ".frag");
    if (!vertex || !fragment) return nullptr;
    return Create(std::string(path), std::move(*vertex), std::move(*fragment));
}

const char* CustomShader::StandardVertex() {
    return R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform vec4 u_baseMapST;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
out vec3 v_normal;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(u_model) * a_normal;
    v_uv = a_uv * u_baseMapST.xy + u_baseMapST.zw;
    v_color = vec4(SrgbToLinear(a_color.rgb), a_color.a);
    gl_Position = u_viewProj * world;
}
)";
}

}  // namespace Kit::Gfx
