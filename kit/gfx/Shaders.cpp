/*
 * Holds the shader text for a pipeline that works in linear light from the scene to the last pass.
 * The scene vertex stage converts vertex colours from sRGB, the scene fragment stage shades and
 * fogs, the bloom passes filter the bright parts down and back up, and kComposite grades, tone
 * maps and encodes to sRGB. The scene and shadow stages share kBoneLookup, so both deform a
 * skinned mesh alike. The strings contain no version line, no default float precision and no
 * MAX_BONES value; these must be put in front, with the variant's defines, before compiling.
 */
#include "kit/gfx/Shaders.h"

#include <string>

namespace Kit::Gfx::Shaders {

namespace {
// A skinned vertex's bone, one lookup for the scene and the shadow pass: from the palette texture
// when instanced, else from the uniform array.
const char* const kBoneLookup = R"(#ifdef SKINNED
#ifdef INSTANCED
// Each copy's palette is one row of the palette texture: a bone is four texels, its columns.
uniform highp sampler2D u_bonePalette;
uniform int u_boneRow;
mat4 Bone(float index) {
    int x = int(index) * 4, y = u_boneRow + gl_InstanceID;
    return mat4(texelFetch(u_bonePalette, ivec2(x, y), 0), texelFetch(u_bonePalette, ivec2(x + 1, y), 0),
                texelFetch(u_bonePalette, ivec2(x + 2, y), 0), texelFetch(u_bonePalette, ivec2(x + 3, y), 0));
}
#else
uniform mat4 u_bones[MAX_BONES];
mat4 Bone(float index) { return u_bones[int(index)]; }
#endif
#endif
)";
}  // namespace

// Defines used: LIT, SKINNED, BILLBOARD, NORMAL_MAP, DETAIL, EMISSION_MAP, SHADOWS, ALPHA_TEXT,
// VERTEX_COLOR, FOG, REFLECTIONS. Attributes are fixed so every mesh binds one way.
const std::string sceneVertex = std::string(R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_boneIndex;
layout(location = 6) in vec4 a_boneWeight;
#ifdef INSTANCED
// One copy of an instanced draw: its model matrix by columns and its linear colours.
layout(location = 9) in vec4 a_model0;
layout(location = 10) in vec4 a_model1;
layout(location = 11) in vec4 a_model2;
layout(location = 12) in vec4 a_model3;
layout(location = 13) in vec4 a_baseColor;
layout(location = 14) in vec4 a_emission;
flat out vec4 v_baseColor;
flat out vec3 v_emission;
#endif

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform vec4 u_baseMapST;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraPos;
)") + kBoneLookup + R"(#ifdef SHADOWS
uniform mat4 u_shadowMatrix;
out vec4 v_shadow;
#endif

out vec3 v_world;
out vec3 v_normal;
out vec4 v_tangent;
out vec2 v_uv;
out vec2 v_rawUv;
out vec4 v_color;

// Colours arrive as sRGB (as artists pick them); shading happens in linear light.
vec3 SrgbToLinear(vec3 c) {
    return mix(c / 12.92, pow((max(c, 0.0) + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}

void main() {
#ifdef INSTANCED
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    mat3 normalMatrix = transpose(inverse(mat3(model)));
    v_baseColor = a_baseColor;
    v_emission = a_emission.rgb;
#else
    mat4 model = u_model;
    mat3 normalMatrix = u_normalMatrix;
#endif
    vec4 position = vec4(a_position, 1.0);
    vec3 normal = a_normal;
    vec3 tangent = a_tangent.xyz;
#ifdef SKINNED
    mat4 skin = Bone(a_boneIndex.x) * a_boneWeight.x + Bone(a_boneIndex.y) * a_boneWeight.y +
                Bone(a_boneIndex.z) * a_boneWeight.z + Bone(a_boneIndex.w) * a_boneWeight.w;
    position = skin * position;
    normal = mat3(skin) * normal;
    tangent = mat3(skin) * tangent;
#endif
    vec4 world = model * position;
#ifdef BILLBOARD
    // The normal carries the corner's offset: x sideways, y up. Upright, turned to the camera.
    vec3 toCamera = u_cameraPos - world.xyz;
    vec3 right = normalize(cross(vec3(0.0, 1.0, 0.0), vec3(toCamera.x, 0.0, toCamera.z) + vec3(1e-5, 0.0, 0.0)));
    world.xyz += -right * a_normal.x + vec3(0.0, a_normal.y, 0.0);
    normal = normalize(vec3(toCamera.x, 0.0, toCamera.z) + vec3(1e-5, 0.0, 0.0));
#else
    normal = normalMatrix * normal;
#endif
    v_world = world.xyz;
    v_normal = normal;
    v_tangent = vec4(mat3(model) * tangent, a_tangent.w);
    v_rawUv = a_uv;
    v_uv = a_uv * u_baseMapST.xy + u_baseMapST.zw;
    v_color = vec4(SrgbToLinear(a_color.rgb), a_color.a);
#ifdef SHADOWS
    v_shadow = u_shadowMatrix * world;
#endif
    gl_Position = u_viewProj * world;
}
)";

// Points into the string above, so it must stay defined after it. Skinning runs before the model
// matrix, because the bones act on mesh-space positions. An instanced copy derives its normal
// matrix from its own model matrix, as the inverse transpose keeps normals perpendicular under
// uneven scale. A billboard moves a_position by the offset held in a_normal, after the model
// matrix, so the model's rotation doesn't tilt the corners; the 1e-5 keeps the direction from
// being zero when the camera is straight above. v_uv has the base map's tiling and offset applied,
// v_rawUv does not, for text and detail maps.
const char* const kSceneVertex = sceneVertex.c_str();

// Clipped pixels are discarded before any lighting is computed. Back faces flip their normal so
// both sides can be lit. The shadow term averages nine depth comparisons: 6 of 9 lit at strength
// 0.5 gives mix(1, 0.667, 0.5), about 0.83, and points outside the map stay lit. Point lights fade
// to exactly zero at their range: at distance 5 of range 10 the factor is (1 - 0.25) squared,
// 0.5625. Linear fog from 10 to 50 leaves 0.75 of the colour at distance 20. ADDITIVE fades to
// black instead, since blending in the fog colour would brighten what lies behind.
const char* const kSceneFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_tangent;
in vec2 v_uv;
in vec2 v_rawUv;
in vec4 v_color;
#ifdef SHADOWS
in vec4 v_shadow;
uniform highp sampler2DShadow u_shadowMap;
uniform float u_shadowStrength;
uniform vec2 u_shadowTexel;
#endif
layout(location = 0) out vec4 o_color;

uniform vec4 u_baseColor;
uniform vec3 u_emission;
#ifdef INSTANCED
flat in vec4 v_baseColor;
flat in vec3 v_emission;
#define BASE_COLOR v_baseColor
#define EMISSION v_emission
#else
#define BASE_COLOR u_baseColor
#define EMISSION u_emission
#endif
uniform sampler2D u_baseMap;
uniform float u_alphaClip;
#ifdef LIT
uniform float u_smoothness;
uniform float u_metallic;
uniform vec3 u_lightDir;      // towards the light
uniform vec3 u_lightColor;    // colour times intensity
uniform vec3 u_ambientSky;
uniform vec3 u_ambientEquator;
uniform vec3 u_ambientGround;
uniform int u_pointCount;
uniform vec4 u_pointPos[4];   // xyz, range
uniform vec3 u_pointColor[4];
#ifdef NORMAL_MAP
uniform sampler2D u_normalMap;
uniform float u_normalScale;
#endif
#ifdef DETAIL
uniform sampler2D u_detailAlbedo;
uniform sampler2D u_detailNormal;
uniform vec4 u_detailST;
uniform float u_detailAlbedoScale;
uniform float u_detailNormalScale;
#endif
#ifdef REFLECTIONS
uniform samplerCube u_reflection;
uniform float u_reflectionMips;
uniform float u_reflectionIntensity;
#endif
#endif
#ifdef EMISSION_MAP
uniform sampler2D u_emissionMap;
#endif
uniform vec3 u_cameraPos;
#ifdef FOG
uniform vec4 u_fog;        // mode (1 linear, 2 exp, 3 exp2), density, start, end
uniform vec3 u_fogColor;
#endif

vec3 UnpackNormal(vec4 texel, float scale) {
    vec3 n = texel.xyz * 2.0 - 1.0;
    n.xy *= scale;
    return normalize(n);
}

void main() {
    vec4 base = BASE_COLOR * texture(u_baseMap, v_uv);
#ifdef ALPHA_TEXT
    base = vec4(BASE_COLOR.rgb * v_color.rgb, BASE_COLOR.a * v_color.a * texture(u_baseMap, v_rawUv).a);
#elif defined(VERTEX_COLOR)
    base *= v_color;
#endif
    if (base.a < u_alphaClip) discard;
    vec3 color = base.rgb;
#ifdef LIT
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
#if defined(NORMAL_MAP) || defined(DETAIL)
    vec3 t = normalize(v_tangent.xyz - n * dot(n, v_tangent.xyz));
    vec3 b = cross(n, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
    vec3 tn = vec3(0.0, 0.0, 1.0);
#ifdef NORMAL_MAP
    tn = UnpackNormal(texture(u_normalMap, v_uv), u_normalScale);
#endif
#ifdef DETAIL
    vec2 duv = v_rawUv * u_detailST.xy + u_detailST.zw;
    vec3 dn = UnpackNormal(texture(u_detailNormal, duv), u_detailNormalScale);
    tn = normalize(vec3(tn.xy + dn.xy, tn.z * dn.z));
    vec3 detail = texture(u_detailAlbedo, duv).rgb * 2.0;
    color *= mix(vec3(1.0), detail, u_detailAlbedoScale);
#endif
    n = normalize(t * tn.x + b * tn.y + n * tn.z);
#endif
    vec3 v = normalize(u_cameraPos - v_world);
    float roughness = clamp(1.0 - u_smoothness, 0.04, 1.0);
    float a2 = roughness * roughness * roughness * roughness;
    vec3 diffuseColor = color * (1.0 - u_metallic);
    vec3 f0 = mix(vec3(0.04), color, u_metallic);

    float shadow = 1.0;
#ifdef SHADOWS
    vec3 sc = v_shadow.xyz / v_shadow.w;
    if (sc.x > 0.0 && sc.x < 1.0 && sc.y > 0.0 && sc.y < 1.0 && sc.z < 1.0) {
        float sum = 0.0;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                sum += texture(u_shadowMap, vec3(sc.xy + vec2(x, y) * u_shadowTexel, sc.z - 0.0015));
        shadow = mix(1.0, sum / 9.0, u_shadowStrength);
    }
#endif
    vec3 lit = vec3(0.0);
    {
        vec3 l = normalize(u_lightDir);
        float ndl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + v);
        float ndh = max(dot(n, h), 0.0);
        float d = ndh * ndh * (a2 - 1.0) + 1.0;
        float specular = a2 / (4.0 * d * d * max(dot(l, h), 0.1) * (roughness + 0.5));
        lit += (diffuseColor + f0 * specular) * u_lightColor * ndl * shadow;
    }
    for (int i = 0; i < 4; ++i) {
        if (i >= u_pointCount) break;
        vec3 toLight = u_pointPos[i].xyz - v_world;
        float dist = length(toLight);
        float range = u_pointPos[i].w;
        float fall = clamp(1.0 - (dist * dist) / (range * range), 0.0, 1.0);
        fall *= fall;
        vec3 l = toLight / max(dist, 1e-4);
        vec3 h = normalize(l + v);
        float ndl = max(dot(n, l), 0.0);
        float ndh = max(dot(n, h), 0.0);
        float d = ndh * ndh * (a2 - 1.0) + 1.0;
        float specular = a2 / (4.0 * d * d * max(dot(l, h), 0.1) * (roughness + 0.5));
        lit += (diffuseColor + f0 * specular) * u_pointColor[i] * ndl * fall;
    }
    float up = n.y;
    vec3 ambient = up >= 0.0 ? mix(u_ambientEquator, u_ambientSky, up) : mix(u_ambientEquator, u_ambientGround, -up);
    lit += ambient * diffuseColor;
#ifdef REFLECTIONS
    vec3 r = reflect(-v, n);
    float fres = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 env = textureLod(u_reflection, r, roughness * u_reflectionMips).rgb * u_reflectionIntensity;
    lit += env * mix(f0, vec3(1.0), fres * (1.0 - roughness));
#endif
    color = lit;
#endif
    color += EMISSION;
#ifdef EMISSION_MAP
    color += texture(u_emissionMap, v_uv).rgb * EMISSION;
#endif
#ifdef FOG
    float dist = length(u_cameraPos - v_world);
    float f = 1.0;
    if (u_fog.x == 1.0) f = clamp((u_fog.w - dist) / max(u_fog.w - u_fog.z, 1e-4), 0.0, 1.0);
    else if (u_fog.x == 2.0) f = exp(-u_fog.y * dist);
    else if (u_fog.x == 3.0) f = exp(-(u_fog.y * dist) * (u_fog.y * dist));
#ifdef ADDITIVE
    color *= f;
#else
    color = mix(u_fogColor, color, f);
#endif
#endif
    o_color = vec4(color, base.a);
}
)";

// Uses the scene shader's attribute locations, bone lookup and order of skin, then model, then
// view-projection, so a caster's shadow has the shape that is drawn. A change to how the scene
// shader places skinned or instanced vertices has to be repeated here, or shadows will come loose
// from their objects. Billboard offsets are not applied.
const std::string shadowVertex = std::string(R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_boneIndex;
layout(location = 6) in vec4 a_boneWeight;
#ifdef INSTANCED
layout(location = 9) in vec4 a_model0;
layout(location = 10) in vec4 a_model1;
layout(location = 11) in vec4 a_model2;
layout(location = 12) in vec4 a_model3;
#endif
uniform mat4 u_model;
uniform mat4 u_viewProj;
)") + kBoneLookup + R"(void main() {
#ifdef INSTANCED
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
#else
    mat4 model = u_model;
#endif
    vec4 position = vec4(a_position, 1.0);
#ifdef SKINNED
    mat4 skin = Bone(a_boneIndex.x) * a_boneWeight.x + Bone(a_boneIndex.y) * a_boneWeight.y +
                Bone(a_boneIndex.z) * a_boneWeight.z + Bone(a_boneIndex.w) * a_boneWeight.w;
    position = skin * position;
#endif
    gl_Position = u_viewProj * (model * position);
}
)";

// The joined text needs a std::string to own it; this pointer stays valid because that string
// lives as long as the program.
const char* const kShadowVertex = shadowVertex.c_str();

// The colour is a constant, as the scene shader compares against depth, which the rasteriser
// writes by itself. Nothing is discarded here, so texture alpha cuts no holes in a shadow.
const char* const kShadowFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Needs no vertex buffer: ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the screen. The direction is the far point minus the near point, which holds for
// perspective and orthographic cameras alike. With z equal to w the sky lands at depth 1, so
// against a buffer cleared to 1 the depth test must accept equal values.
const char* const kSkyVertex = R"(
uniform mat4 u_inverseViewProj;
out vec3 v_dir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = u_inverseViewProj * vec4(p, 1.0, 1.0);
    vec4 near = u_inverseViewProj * vec4(p, -1.0, 1.0);
    v_dir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The direction is normalised per pixel, since interpolating between corners changes its length.
// The square root makes the gradient leave the horizon quickly: at d.y = 0.25 the colour is
// already halfway to the top. The sun's edge is a range of cosines, 0.98 to 0.985 for size 1. Size
// 0 has to skip it, because smoothstep is undefined when its two edges are equal. CUBE replaces
// both gradient and sun, but exposure still applies.
const char* const kSkyFragment = R"(
in vec3 v_dir;
out vec4 o_color;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyGround;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform float u_sunSize;
uniform float u_exposure;
#ifdef CUBE
uniform samplerCube u_cube;
#endif
void main() {
    vec3 d = normalize(v_dir);
#ifdef CUBE
    vec3 c = texture(u_cube, d).rgb;
#else
    vec3 c = d.y >= 0.0 ? mix(u_skyHorizon, u_skyTop, pow(d.y, 0.5)) : mix(u_skyHorizon, u_skyGround, pow(-d.y, 0.35));
    float sun = dot(d, normalize(u_sunDir));
    if (u_sunSize > 0.0) c += u_sunColor * smoothstep(1.0 - u_sunSize * 0.02, 1.0 - u_sunSize * 0.015, sun);
#endif
    o_color = vec4(c * u_exposure, 1.0);
}
)";

// Draws the same oversized triangle from three vertex ids. v_uv runs from 0 to 2 across it, which
// is 0 to 1 over the visible part. A single triangle has no diagonal seam, unlike a quad made of
// two.
const char* const kFullscreenVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Averages four taps half a texel out, then caps the result at 64 so one extreme highlight cannot
// flood the bloom. The knee fades colours in around the threshold instead of cutting them off.
// With threshold 1 the knee is 0.5: brightness 0.5 passes nothing, 1 passes 0.125 of its colour,
// and 2 passes 0.5. The small constants avoid dividing by zero for a black pixel or a zero
// threshold.
const char* const kBloomPrefilter = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;
uniform vec2 u_texel;
uniform float u_threshold;
void main() {
    vec3 c = texture(u_source, v_uv + u_texel * vec2(-0.5, -0.5)).rgb + texture(u_source, v_uv + u_texel * vec2(0.5, -0.5)).rgb +
             texture(u_source, v_uv + u_texel * vec2(-0.5, 0.5)).rgb + texture(u_source, v_uv + u_texel * vec2(0.5, 0.5)).rgb;
    c *= 0.25;
    c = min(c, vec3(64.0));
    float bright = max(c.r, max(c.g, c.b));
    float knee = u_threshold * 0.5;
    float soft = clamp(bright - u_threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-5);
    float contribution = max(soft, bright - u_threshold) / max(bright, 1e-5);
    o_color = vec4(c * contribution, 1.0);
}
)";

// The centre counts four times and each diagonal neighbour once. Dividing by the total weight of 8
// keeps an evenly lit area at the same brightness from level to level.
const char* const kBloomDown = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;
uniform vec2 u_texel;
void main() {
    vec3 c = texture(u_source, v_uv).rgb * 4.0;
    c += texture(u_source, v_uv + u_texel * vec2(-1.0, -1.0)).rgb;
    c += texture(u_source, v_uv + u_texel * vec2(1.0, -1.0)).rgb;
    c += texture(u_source, v_uv + u_texel * vec2(-1.0, 1.0)).rgb;
    c += texture(u_source, v_uv + u_texel * vec2(1.0, 1.0)).rgb;
    o_color = vec4(c / 8.0, 1.0);
}
)";

// Blends rather than adds, so the sum does not grow brighter with the number of levels. Scatter 0
// keeps this level's own image and 1 replaces it with the blurred smaller one; values 1 and 3 at
// 0.5 give 2. The render target must be neither input, as reading a texture while drawing to it is
// undefined.
const char* const kBloomUp = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;   // the smaller level
uniform sampler2D u_current;  // this level's downsample
uniform vec2 u_texel;
uniform float u_scatter;
void main() {
    vec3 up = texture(u_source, v_uv + u_texel * vec2(-1.0, 0.0)).rgb + texture(u_source, v_uv + u_texel * vec2(1.0, 0.0)).rgb +
              texture(u_source, v_uv + u_texel * vec2(0.0, -1.0)).rgb + texture(u_source, v_uv + u_texel * vec2(0.0, 1.0)).rgb;
    up *= 0.25;
    o_color = vec4(mix(texture(u_current, v_uv).rgb, up, u_scatter), 1.0);
}
)";

// The order matters: bloom is added while the light is still linear, and tone mapping comes before
// ToSrgb, which clamps whatever is still above 1. Contrast pivots on 0.18, so at 50 a value of
// 0.38 becomes 0.48 and 0.18 stays put. Saturation -100 leaves just the luma. Both clamp at zero
// because they can push a channel negative. Neutral scales the three channels by one factor taken
// from the largest, which keeps their ratios: a peak of 1 maps to about 0.85. The output alpha is
// 1 whatever the scene's alpha was.
const char* const kComposite = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_scene;
uniform sampler2D u_bloom;
uniform float u_bloomIntensity;
uniform vec3 u_bloomTint;
uniform float u_exposure;     // linear multiplier
uniform float u_contrast;     // -100..100
uniform float u_saturation;   // -100..100
uniform int u_toneMap;        // 0 none, 1 neutral, 2 ACES
uniform vec3 u_colorFilter;

vec3 Aces(vec3 x) {
    x *= 0.6;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
vec3 Neutral(vec3 x) {
    // Reinhard on luminance keeps hues; identical to the input below 0.6.
    float peak = max(x.r, max(x.g, x.b));
    if (peak <= 0.6) return x;
    float mapped = 0.6 + 0.4 * (1.0 - exp(-(peak - 0.6) / 0.4));
    return x * (mapped / peak);
}
vec3 ToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
    vec4 scene = texture(u_scene, v_uv);
    vec3 c = scene.rgb;
#ifdef BLOOM
    c += texture(u_bloom, v_uv).rgb * u_bloomIntensity * u_bloomTint;
#endif
    c *= u_exposure * u_colorFilter;
    if (u_contrast != 0.0) {
        float k = (u_contrast + 100.0) / 100.0;
        c = max((c - 0.18) * k + 0.18, 0.0);
    }
    if (u_saturation != 0.0) {
        float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
        c = max(mix(vec3(luma), c, (u_saturation + 100.0) / 100.0), 0.0);
    }
    if (u_toneMap == 1) c = Neutral(c);
    else if (u_toneMap == 2) c = Aces(c);
    o_color = vec4(ToSrgb(c), 1.0);
}
)";

}  // namespace Kit::Gfx::Shaders
