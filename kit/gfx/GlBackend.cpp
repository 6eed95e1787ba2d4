// Index: program variants; mesh buffers; render targets; property lookup; draw; shadow pass;
// sky; bloom and composite; the frame.
#include "kit/gfx/GlBackend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "kit/core/Log.h"
#include "kit/core/Time.h"
#include "kit/gfx/CubeMap.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/GlProgram.h"
#include "kit/gfx/MeshGpu.h"
#include "kit/gfx/Shaders.h"

namespace Kit::Gfx {

// GL names mean something only in the context that made them. Once that context is gone or
// replaced, the same numbers may name other objects, so they are deleted only while their own
// generation is current.
MeshGpu::~MeshGpu() {
    if (!GlContext::Active() || generation != GlContext::Generation()) return;
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
}

namespace {

// Render targets are sampled bilinearly and never tiled.
void SetLinearClamp() {
    // The minifying filter has to be set: GL's default expects mipmaps, and a texture with a
    // single level would count as incomplete and not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Sizes the bone array of the shaders through MAX_BONES and the width of a palette row.
// DrawInstancer::kMaxPaletteBones has to stay no larger than this, or joined draws would lose the
// bones beyond it.
constexpr int kMaxBones = 60;
// Position 3, normal 3, tangent 4, uv 2, colour 4, bone numbers 4, bone weights 4: 24 floats in
// this order. Upload writes and describes vertices by these offsets, so a change here has to be
// made in both of its tables.
constexpr int kFloatsPerVertex = 24;
// An instance: model matrix (4 columns), linear base colour, linear emission; attributes 9 to 14.
constexpr int kFloatsPerInstance = 24;
// Mesh attributes take locations 0 to 8, so the six of an instance follow at 9 to 14, within the
// 16 that ES 3.0 guarantees.
constexpr GLuint kFirstInstanceAttrib = 9;
constexpr GLuint kInstanceAttribs = 6;
// Units 0 to 6 belong to the samplers set up in SceneProgram; the palette needs one of its own,
// since it stays bound beside them.
constexpr int kPaletteUnit = 7;

// What a warmed state costs the driver to prepare, by kind (the low bits name the program).
constexpr uint64_t kSceneKind = 1ull << 40, kCustomKind = 2ull << 40, kShadowKind = 3ull << 40;
// Kinds start at bit 40, which leaves the bits below free for the program's number. No kind is 0,
// so timedKind can use 0 for "nothing is being timed".
constexpr uint64_t kSkyKind = 4ull << 40, kTargetKind = 5ull << 40;
// The screen-wide passes, each its own state.
constexpr uint64_t kPrefilterPass = 6ull << 40 | 1, kDownPass = 6ull << 40 | 2, kUpPass = 6ull << 40 | 3,
                   kCompositePass = 6ull << 40 | 4, kCompositeBloomPass = 6ull << 40 | 5;

// Features of a scene program. The combined bits are the key of scenePrograms and, through
// Defines, the preprocessor switches of its source. A new bit needs an entry in the table there,
// or two variants would be compiled from the same text.
enum Variant : uint32_t {
    kLit = 1u << 0,
    kSkinned = 1u << 1,
    kBillboard = 1u << 2,
    kNormalMap = 1u << 3,
    kDetail = 1u << 4,
    kEmissionMap = 1u << 5,
    kShadows = 1u << 6,
    kAlphaText = 1u << 7,
    kVertexColor = 1u << 8,
    kFog = 1u << 9,
    kReflections = 1u << 10,
    kAdditive = 1u << 11,
    kInstanced = 1u << 12,
};

// Turns variant bits into the text put before both stages: kLit | kFog = 1 + 512 = 513 yields
// MAX_BONES, LIT and FOG.
std::string Defines(uint32_t v) {
    std::string d = "#define MAX_BONES " + std::to_string(kMaxBones) + "\n";
    const std::pair<uint32_t, const char*> names[] = {{kLit, "LIT"},
                                                      {kSkinned, "SKINNED"},
                                                      {kBillboard, "BILLBOARD"},
                                                      {kNormalMap, "NORMAL_MAP"},
                                                      {kDetail, "DETAIL"},
                                                      {kEmissionMap, "EMISSION_MAP"},
                                                      {kShadows, "SHADOWS"},
                                                      {kAlphaText, "ALPHA_TEXT"},
                                                      {kVertexColor, "VERTEX_COLOR"},
                                                      {kFog, "FOG"},
                                                      {kReflections, "REFLECTIONS"},
                                                      {kAdditive, "ADDITIVE"},
                                                      {kInstanced, "INSTANCED"}};
    for (const auto& [bit, name] : names)
        if (v & bit) d += std::string("#define ") + name + "\n";
    return d;
}

// sRGB colour properties become linear for shading in the HDR target; alpha stays.
float ToLinear(float c) {
    // The sRGB curve has a straight part near black and a power above it: 0.5 becomes about 0.214.
    // Negative input takes the straight part, so pow is not given a negative base. Values above 1
    // are not cut off.
    if (c <= 0.04045f) return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}
Color Linear(Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a}; }

// The HDR target the cameras draw into, with a second, multisampled set of buffers when
// antialiasing is on. An msFbo of 0 means that draws go straight into fbo. The sizes and samples
// are those asked for, so that EnsureScene can tell whether a request has changed.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int width = 0, height = 0, samples = 1;
    // Needs the context that owns the names to be current. Resetting the fields afterwards makes a
    // second call harmless: it finds only zeros.
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (msFbo) glDeleteFramebuffers(1, &msFbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (msColor) glDeleteRenderbuffers(1, &msColor);
        if (msDepth) glDeleteRenderbuffers(1, &msDepth);
        *this = {};
    }
};

// A colour-only target for one level of the bloom chain; it has no depth buffer because those
// passes draw without a depth test.
struct ColorTarget {
    GLuint fbo = 0, color = 0;
    int width = 0, height = 0;
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        *this = {};
    }
    // Remakes the target only when the size changes. That leaves its texture and framebuffer
    // bound, so a caller binds what it needs after this call, not before.
    void Ensure(int w, int h) {
        if (fbo && w == width && h == height) return;
        Release();
        width = w, height = h;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        // Half floats keep values above 1, which the bloom threshold and the exposure work on. In
        // plain ES 3.0, rendering into this format relies on a colour buffer extension.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
        SetLinearClamp();
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    }
};

}  // namespace

// Holds the GL objects and the state of the frame being drawn. RenderFrame sets frame,
// RenderCamera sets view and viewProj, and the draw methods read them from here, so those can run
// only inside RenderFrame. WarmUp takes the same path with a one-pixel scissor, while Admit and
// AdmitTargets decide what is really drawn.
struct GlBackend::Impl {
    RenderStats stats;
    // The context generation that the names below belong to; CheckContext compares it at the start
    // of each frame.
    uint64_t generation = 0;
    std::unordered_map<uint32_t, std::unique_ptr<GlProgram>> scenePrograms;
    std::unordered_map<uint32_t, std::unique_ptr<GlProgram>> shadowPrograms;
    // Keyed by shader id. An entry stays even if its program did not build, so a faulty shader is
    // compiled and reported once per context and not in each frame.
    std::unordered_map<uint64_t, std::unique_ptr<GlProgram>> customPrograms;
    GlProgram sky, prefilter, down, up, composite, compositeBloom;
    // Bound for draws of three vertices without attributes: the sky and the full-screen passes.
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    std::vector<float> instanceScratch;
    // Skin palettes of instanced skinned draws: a row of the texture per copy.
    GLuint paletteTex = 0;
    std::vector<float> paletteScratch;
    std::vector<int> paletteRows;  // row of each instance (-1: none)
    Target scene;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    std::vector<ColorTarget> bloomDown, bloomUp;
    // Borrowed from the caller while RenderFrame runs, null between frames.
    const FrameSetup* frame = nullptr;
    const CameraView* view = nullptr;
    Matrix4x4 viewProj;
    Matrix4x4 shadowMatrix;
    // Set once the shadow map has been drawn in this frame. Until then Draw picks variants without
    // shadows, so a map left from an earlier frame is not sampled.
    bool shadowsReady = false;
    std::vector<float> scratch;
    std::vector<uint32_t> wideScratch;
    std::vector<uint16_t> narrowScratch;
    // Warming: every shader state not met yet drawn once into a single pixel, so that the
    // driver compiles it (llvmpipe compiles each on its first draw, often for 100s of ms) in
    // slices spread over frames instead of in one frame when the scene first shows.
    // A state is admitted only where its expected cost still fits the slice (the first of a slice
    // always is): the last cost met for its kind of program, else the longest met so far.
    using Clock = std::chrono::steady_clock;
    bool warming = false;
    bool warmedOne = false;
    bool counting = false;  // the states met are only counted (their camera's targets wait)
    int cold = 0;           // states met in this call and left for a later one
    Clock::time_point warmUntil;
    // Keys of the states already drawn while warming. A new context has to compile them again, so
    // CheckContext empties the set; the measured costs stay as estimates.
    std::unordered_set<uint64_t> warm;
    std::unordered_map<uint64_t, Clock::duration> costs;  // by kind of program
    Clock::duration longestCost{};
    uint64_t timedKind = 0;  // the kind of the state admitted last, until the next call
    Clock::time_point timedSince;

    ~Impl() { Release(); }

    void Release() {
        // Without the owning context the names are abandoned: they went with it, and deleting the
        // same numbers elsewhere could hit another context's objects.
        if (!GlContext::Active() || generation != GlContext::Generation()) {
            scenePrograms.clear();
            shadowPrograms.clear();
            customPrograms.clear();
            return;
        }
        scene.Release();
        for (auto& t : bloomDown) t.Release();
        for (auto& t : bloomUp) t.Release();
        bloomDown.clear();
        bloomUp.clear();
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (paletteTex) glDeleteTextures(1, &paletteTex);
        shadowFbo = shadowTex = emptyVao = instanceVbo = paletteTex = 0;
        scenePrograms.clear();
        shadowPrograms.clear();
        customPrograms.clear();
    }

    // While warming: true to draw a state not yet warm (the first a call, then those whose
    // expected cost fits the time left); false for a warm one, or a cold one left for later.
    // `kind` names the program and passes whose compile the state costs. Outside warming: true.
    bool Admit(uint64_t key, uint64_t kind) {
        if (!warming) return true;
        const Clock::time_point now = Clock::now();
        // The cost of a state is the time from its admission to the next question asked here or in
        // AdmitTargets, a span that covers its build and its draw. It is therefore closed before
        // anything else is decided.
        EndTiming(now);
        if (warm.contains(key)) return false;
        // Counted states are not put into warm, so a later call meets them again. A state used by
        // three draws counts three times: the result says how much is left, not how many distinct
        // states there are.
        if (counting) {
            ++cold;
            return false;
        }
        if (!Fits(kind, now)) return false;
        // Marked before the draw takes place, so later items with the same key in this call are
        // turned away.
        warm.insert(key);
        return true;
    }
    // While warming, making a camera's targets (with their first clear, which touches all their
    // memory) is a step of its own: a software GL spends tens of ms on a large one. The states
    // after it wait for a later call, only counted. True when the targets are there to draw into.
    bool AdmitTargets(int w, int h, int samples) {
        if (!warming) return true;
        const bool sceneMade = scene.fbo && scene.width == w && scene.height == h && scene.samples == samples;
        const int shadow = frame->lighting.sunShadows ? ShadowMapSize() : 0;
        // Ready means that both targets fit: the scene in size and samples, and the shadow map too
        // if the sun casts shadows.
        if (sceneMade && (!shadow || (shadowTex && shadowSize == shadow))) return true;
        const Clock::time_point now = Clock::now();
        EndTiming(now);
        // One call makes one target: the scene first, the shadow map in a later call. Either way
        // counting is switched on below, so the rest of the call draws nothing.
        if (!counting && Fits(kTargetKind, now)) {
            // Clears obey the scissor. With WarmUp's single pixel still set, the clear would touch
            // only that pixel and the cost of the memory would fall on a later frame.
            glDisable(GL_SCISSOR_TEST);
            if (!sceneMade) {
                EnsureScene(w, h, samples);
                for (GLuint fbo : {scene.msFbo, scene.fbo}) {
                    // Without multisampling msFbo is 0, and binding 0 would clear the window
                    // instead.
                    if (!fbo) continue;
                    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                }
            } else {
                EnsureShadowMap(shadow);
                glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            glEnable(GL_SCISSOR_TEST);
        }
        counting = true;
        return false;
    }
    // Whether a state of `kind` may start now (counted as left for later when not); starts its timing.
    bool Fits(uint64_t kind, Clock::time_point now) {
        // The first state of a call starts whatever it costs, so even a budget of 0 makes
        // progress. After that, with 5 ms left, a kind last measured at 8 ms waits while one
        // measured at 2 ms starts.
        if (warmedOne) {
            const auto known = costs.find(kind);
            const Clock::duration expected = known != costs.end() ? known->second : longestCost;
            if (now + expected >= warmUntil) {
                ++cold;
                return false;
            }
        }
        warmedOne = true;
        timedKind = kind, timedSince = now;
        return true;
    }
    void EndTiming(Clock::time_point now) {
        if (!timedKind) return;
        const Clock::duration cost = now - timedSince;
        // The latest measurement replaces the one before, while longestCost only grows and stands
        // in for kinds not measured yet.
        costs[timedKind] = cost;
        longestCost = std::max(longestCost, cost);
        timedKind = 0;
    }
    // One xor-and-multiply step of a hash; the order of the values matters. If two states ever
    // share a key, the second merely counts as warm and is compiled at its first real draw.
    static uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }
    // What of a texture the driver's compiled code depends on: format, sampling (anisotropic or
    // not), power-of-two sides.
    static uint64_t SamplingKey(const Texture* t) {
        // A missing texture gives 1. Real ones have bit 1 set and so give at least 2, which keeps
        // the two cases apart.
        if (!t) return 1;
        // n & (n - 1) clears the lowest set bit, which leaves 0 just for powers of two: 64 & 63 =
        // 0, but 96 & 95 = 64.
        const auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
        // Format has bits 2 and 3, filter 6 and 7, wrap 8 and 9. An enum that grew beyond four
        // values would spill into its neighbour and make different states look alike.
        return 2u | static_cast<uint64_t>(t->Format()) << 2 | static_cast<uint64_t>(t->Linear()) << 4 |
               static_cast<uint64_t>(t->HasMipmaps()) << 5 | static_cast<uint64_t>(t->Filter()) << 6 |
               static_cast<uint64_t>(t->Wrap()) << 8 | static_cast<uint64_t>(pot(t->Width())) << 10 |
               static_cast<uint64_t>(pot(t->Height())) << 11 |
               static_cast<uint64_t>(t->AnisoLevel() > 1) << 12;
    }
    // Describes a draw by what can make the driver compile again: the program, blending, depth and
    // culling, the presence of bone weights, the index width and how its textures are sampled.
    // Colours and matrices are left out, since they are only uniform values.
    static uint64_t StateKey(uint64_t kind, const DrawItem& d) {
        const Material& m = *d.material;
        uint64_t h = Mix(1469598103934665603ull, kind);
        h = Mix(h, static_cast<uint64_t>(m.Blend()) | static_cast<uint64_t>(m.DepthWrite()) << 4 |
                       static_cast<uint64_t>(m.DepthTest()) << 5 |
                       static_cast<uint64_t>(m.DoubleSided()) << 6 |
                       static_cast<uint64_t>(!d.mesh->BoneWeights().empty()) << 7 |
                       static_cast<uint64_t>(d.mesh->GetIndexFormat() == IndexFormat::UInt32) << 8);
        // Tex looks at the blocks before the material, so two draws of one material can have
        // different keys.
        for (const char* slot :
             {"_BaseMap", "_BumpMap", "_DetailAlbedoMap", "_DetailNormalMap", "_EmissionMap"})
            h = Mix(h, SamplingKey(Tex(d, slot)));
        return h;
    }

    int WarmUp(const FrameSetup& f, const std::vector<CameraPass>& passes, double budgetMs) {
        // Without a context nothing is warmed, and the result is 0 as well.
        if (!GlContext::Active()) return 0;
        // Warming runs through the same counters as a real frame, so the figures of the last frame
        // are put aside and restored at the end.
        const RenderStats kept = stats;
        warming = true;
        warmedOne = false;
        counting = false;
        cold = 0;
        warmUntil =
            Clock::now() + std::chrono::microseconds(static_cast<int64_t>(std::max(0.0, budgetMs) * 1000));
        // Draws cut to one pixel still make the driver prepare the whole state, at next to no cost
        // in shading. The scissor also confines the window clear in RenderFrame.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        RenderFrame(f, passes);
        glDisable(GL_SCISSOR_TEST);
        // Closes the timing of the state admitted last, since no later question in this call does
        // it.
        EndTiming(Clock::now());
        warming = false;
        stats = kept;
        return cold;
    }

    // A new context: every GL name held is stale.
    void CheckContext() {
        if (generation == GlContext::Generation()) return;
        warm.clear();
        scenePrograms.clear();
        shadowPrograms.clear();
        customPrograms.clear();
        // Overwritten, not released: the names belong to a context that no longer exists, and a
        // delete call would go to the new one.
        scene = {};
        bloomDown.clear();
        bloomUp.clear();
        shadowFbo = shadowTex = emptyVao = instanceVbo = paletteTex = 0;
        shadowSize = 0;
        generation = GlContext::Generation();
        // The fixed programs are built at once for a new context. Scene, shadow and custom
        // programs wait for the first draw that needs them.
        sky.Build(Shaders::kSkyVertex, Shaders::kSkyFragment);
        prefilter.Build(Shaders::kFullscreenVertex, Shaders::kBloomPrefilter);
        down.Build(Shaders::kFullscreenVertex, Shaders::kBloomDown);
        up.Build(Shaders::kFullscreenVertex, Shaders::kBloomUp);
        composite.Build(Shaders::kFullscreenVertex, Shaders::kComposite);
        // Same source as the plain composite; the define alone makes it the version that adds
        // bloom.
        compositeBloom.Build(Shaders::kFullscreenVertex, Shaders::kComposite, "#define BLOOM\n");
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);
        glGenTextures(1, &paletteTex);
        glBindTexture(GL_TEXTURE_2D, paletteTex);
        // The texture holds matrices, so texels must not be mixed with their neighbours. Besides,
        // ES 3.0 does not filter 32-bit float textures without an extension.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    GlProgram& SceneProgram(uint32_t variant) {
        auto& slot = scenePrograms[variant];
        // Reached only for a combination not met before in this context; the compile then happens
        // in the middle of the frame unless WarmUp came first.
        if (!slot) {
            slot = std::make_unique<GlProgram>();
            slot->Build(Shaders::kSceneVertex, Shaders::kSceneFragment, Defines(variant));
            slot->Use();
            // Sampler units are stored in the program, so setting them once after the build is
            // enough. The numbers have to match the units that Draw binds to. Samplers of
            // different types must not share a unit either, which GL rejects at draw time; this is
            // why the shadow map and the cube map have their own.
            const std::pair<const char*, int> units[] = {
                {"u_baseMap", 0},     {"u_normalMap", 1}, {"u_detailAlbedo", 2}, {"u_detailNormal", 3},
                {"u_emissionMap", 4}, {"u_shadowMap", 5}, {"u_reflection", 6}};
            for (const auto& [name, unit] : units) {
                // A variant that does not use a sampler has no location for it.
                const int loc = slot->Uniform(name);
                if (loc >= 0) glUniform1i(loc, unit);
            }
        }
        return *slot;
    }

    GlProgram& ShadowProgram(bool skinned, bool instanced) {
        // Only skinning and instancing change the shadow program, so at most four are built
        // whatever the materials are.
        const uint32_t variant = (skinned ? kSkinned : 0u) | (instanced ? kInstanced : 0u);
        auto& slot = shadowPrograms[variant];
        if (!slot) {
            slot = std::make_unique<GlProgram>();
            slot->Build(Shaders::kShadowVertex, Shaders::kShadowFragment, Defines(variant));
        }
        return *slot;
    }

    // ---- instances: one buffer a pass, each instanced draw reads its own range ----
    void UploadInstances(const std::vector<InstanceData>& instances) {
        // Called once per camera, before the shadow and scene draws, which read their ranges
        // through instanceFirst.
        if (instances.empty()) return;
        instanceScratch.resize(instances.size() * kFloatsPerInstance);
        float* out = instanceScratch.data();
        for (const InstanceData& instance : instances) {
            std::copy(instance.model.m.begin(), instance.model.m.end(), out);
            const Color base = Linear(instance.baseColor), emission = Linear(instance.emission);
            // The matrix fills floats 0 to 15, these colours 16 to 23. The last 1 only pads
            // emission to a full vec4. Colours are made linear here, as Draw does for a single
            // item.
            const float colours[8] = {base.r, base.g, base.b, base.a, emission.r, emission.g, emission.b, 1};
            std::copy(colours, colours + 8, out + 16);
            out += kFloatsPerInstance;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // New storage for each upload lets the driver keep the old contents for draws of an
        // earlier camera that are still queued.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch.size() * sizeof(float)),
                     instanceScratch.data(), GL_STREAM_DRAW);
        // Rows go only to copies with bones: skinned, plain, skinned, skinned gives 0, -1, 1, 2.
        // They rise with the instance number, so the copies of one skinned draw lie in successive
        // rows and the draw needs to know just its first.
        paletteRows.assign(instances.size(), -1);
        int rows = 0;
        for (size_t i = 0; i < instances.size(); ++i)
            if (instances[i].bones) paletteRows[i] = rows++;
        if (rows == 0) return;
        // 60 matrices of 16 floats are 960 floats, or 240 RGBA texels: four texels a matrix, one
        // for each column.
        constexpr size_t kRowFloats = static_cast<size_t>(kMaxBones) * 16;
        paletteScratch.assign(static_cast<size_t>(rows) * kRowFloats, 0.0f);
        for (size_t i = 0; i < instances.size(); ++i) {
            if (!instances[i].bones) continue;
            float* row = &paletteScratch[static_cast<size_t>(paletteRows[i]) * kRowFloats];
            const auto& bones = *instances[i].bones;
            // Bones beyond the row are dropped, as they would run into the next copy's row; a
            // shorter palette leaves zeros behind it.
            for (size_t b = 0; b < bones.size() && b < static_cast<size_t>(kMaxBones); ++b)
                std::copy(bones[b].m.begin(), bones[b].m.end(), row + b * 16);
        }
        // Uploading on the palette's own unit leaves the texture bound to unit 0 alone.
        glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
        glBindTexture(GL_TEXTURE_2D, paletteTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kMaxBones * 4, rows, 0, GL_RGBA, GL_FLOAT,
                     paletteScratch.data());
        glActiveTexture(GL_TEXTURE0);
    }

    // Points an instanced skinned draw at its rows of the palette texture.
    void BindPalette(GlProgram& p, const DrawItem& d) {
        glActiveTexture(GL_TEXTURE0 + kPaletteUnit);
        glBindTexture(GL_TEXTURE_2D, paletteTex);
        glActiveTexture(GL_TEXTURE0);
        // The unit is set with each draw, because the table in SceneProgram does not list the
        // palette and shadow programs have no such table.
        if (int loc = p.Uniform("u_bonePalette"); loc >= 0) glUniform1i(loc, kPaletteUnit);
        // Falls back to row 0 for a first instance outside the list or without bones, so that the
        // shader is not given a negative row.
        const int row = d.instanceFirst < paletteRows.size() ? paletteRows[d.instanceFirst] : 0;
        if (int loc = p.Uniform("u_boneRow"); loc >= 0) glUniform1i(loc, std::max(row, 0));
    }

    // ---- mesh buffers ----
    MeshGpu* Upload(const Mesh& mesh) {
        MeshGpu* gpu = mesh.Gpu();
        // Names from an earlier context are useless, so the mesh gets a new set. The old MeshGpu
        // can be dropped without a GL call: its destructor sees that the generation differs.
        if (!gpu || gpu->generation != GlContext::Generation()) {
            auto fresh = std::make_unique<MeshGpu>();
            fresh->generation = GlContext::Generation();
            glGenVertexArrays(1, &fresh->vao);
            glGenBuffers(1, &fresh->vbo);
            glGenBuffers(1, &fresh->ibo);
            // Only the cached GL side of the mesh is replaced, which is why drawing can take a
            // const mesh.
            const_cast<Mesh&>(mesh).SetGpu(std::move(fresh));
            gpu = mesh.Gpu();
        }
        // The version is the one sign of a change. Vertex data altered without a new version would
        // keep being drawn in its old form.
        if (gpu->version == mesh.Version()) return gpu;
        gpu->version = mesh.Version();
        const size_t n = static_cast<size_t>(mesh.VertexCount());
        // Meshes with data streams (sprite batches) carry two more vec4 per vertex.
        const auto& d0 = mesh.Data0();
        const auto& d1 = mesh.Data1();
        // One stream is enough to choose the wide layout: 32 floats (128 bytes) a vertex in place
        // of 24 (96 bytes).
        const bool data = !d0.empty() || !d1.empty();
        const int floats = data ? kFloatsPerVertex + 8 : kFloatsPerVertex;
        // Zeros are the default for what the mesh lacks: normals, uvs and data streams that are
        // absent or too short need no branch of their own below.
        scratch.assign(n * static_cast<size_t>(floats), 0.0f);
        const auto& pos = mesh.Vertices();
        const auto& nrm = mesh.Normals();
        const auto& tan = mesh.Tangents();
        const auto& uv = mesh.Uv();
        const auto& col = mesh.Colors();
        const auto& bw = mesh.BoneWeights();
        for (size_t i = 0; i < n; ++i) {
            float* v = &scratch[i * static_cast<size_t>(floats)];
            v[0] = pos[i].x, v[1] = pos[i].y, v[2] = pos[i].z;
            if (i < nrm.size()) v[3] = nrm[i].x, v[4] = nrm[i].y, v[5] = nrm[i].z;
            // Without a tangent the vertex gets (1, 0, 0, 1), a unit direction and not a zero one,
            // which could not be normalised.
            if (i < tan.size())
                v[6] = tan[i].x, v[7] = tan[i].y, v[8] = tan[i].z, v[9] = tan[i].w;
            else
                v[6] = 1, v[9] = 1;
            if (i < uv.size()) v[10] = uv[i].x, v[11] = uv[i].y;
            // White is neutral when multiplied. Draw can therefore ask for vertex colours in each
            // scene variant, whether or not the mesh has them.
            if (i < col.size())
                v[12] = col[i].r, v[13] = col[i].g, v[14] = col[i].b, v[15] = col[i].a;
            else
                v[12] = v[13] = v[14] = v[15] = 1;
            if (i < bw.size()) {
                for (int k = 0; k < 4; ++k) {
                    // The numbers index a uniform array of kMaxBones entries, and an index outside
                    // it would be undefined in the shader.
                    v[16 + k] = static_cast<float>(std::clamp(bw[i].bone[k], 0, kMaxBones - 1));
                    v[20 + k] = bw[i].weight[k];
                }
            } else {
                // The zeros already name bone 0; a weight of 1 makes the vertex follow it fully.
                // With weights of 0 it would collapse into a single point when skinned.
                v[20] = 1;
            }
            if (data) {
                if (i < d0.size()) v[24] = d0[i].x, v[25] = d0[i].y, v[26] = d0[i].z, v[27] = d0[i].w;
                if (i < d1.size()) v[28] = d1[i].x, v[29] = d1[i].y, v[30] = d1[i].z, v[31] = d1[i].w;
            }
        }
        // The vertex array records the attribute pointers and the index buffer, so it is bound
        // before either is set.
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        // From the third upload on, the buffer is declared dynamic: a mesh that keeps changing is
        // treated differently from one filled once.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                     gpu->uploads++ > 1 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        const GLsizei stride = floats * static_cast<GLsizei>(sizeof(float));
        // Component count and offset in floats for locations 0 to 8; it has to agree with the
        // v[...] writes above. Location 4, the colour, is {4, 12}: four floats starting at byte
        // 48.
        const std::pair<int, int> attribs[] = {{3, 0},  {3, 3},  {4, 6},  {2, 10}, {4, 12},
                                               {4, 16}, {4, 20}, {4, 24}, {4, 28}};
        for (GLuint a = 0; a < 9; ++a) {
            // The same vertex array may have carried data streams in an earlier version. Left
            // enabled, these two would read with a layout that no longer exists.
            if (a >= 7 && !data) {
                glDisableVertexAttribArray(a);
                continue;
            }
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(
                a, attribs[a].first, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void*>(static_cast<uintptr_t>(attribs[a].second * sizeof(float))));
        }
        // Every sub-mesh's indices in one buffer, in order (scratch kept: batches upload every frame).
        const bool wide = mesh.GetIndexFormat() == IndexFormat::UInt32;
        gpu->subOffsets.clear();
        gpu->subCounts.clear();
        std::vector<uint32_t>& wideIdx = wideScratch;
        std::vector<uint16_t>& narrowIdx = narrowScratch;
        wideIdx.clear();
        narrowIdx.clear();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const auto& tris = mesh.Triangles(s);
            // Offsets are in bytes, as glDrawElements wants them: after 300 indices the next
            // sub-mesh starts at 600 when narrow, at 1200 when wide.
            gpu->subOffsets.push_back(wide ? wideIdx.size() * 4 : narrowIdx.size() * 2);
            gpu->subCounts.push_back(tris.size());
            for (uint32_t i : tris) {
                if (wide)
                    wideIdx.push_back(i);
                else
                    narrowIdx.push_back(static_cast<uint16_t>(i));
            }
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
        if (wide)
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(wideIdx.size() * 4), wideIdx.data(),
                         GL_STATIC_DRAW);
        else
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrowIdx.size() * 2),
                         narrowIdx.data(), GL_STATIC_DRAW);
        gpu->wide = wide;
        // Unbound so that a later index buffer binding elsewhere is not recorded in this mesh's
        // vertex array.
        glBindVertexArray(0);
        return gpu;
    }

    void DrawMesh(const Mesh& mesh, int subMesh, uint32_t instanceFirst = 0, uint32_t instanceCount = 0) {
        // Buffers are brought up to date at the moment of drawing, so a mesh that is not drawn is
        // not uploaded.
        MeshGpu* gpu = Upload(mesh);
        // A sub-mesh number outside the mesh draws nothing.
        if (subMesh < 0 || static_cast<size_t>(subMesh) >= gpu->subCounts.size()) return;
        glBindVertexArray(gpu->vao);
        const GLsizei count = static_cast<GLsizei>(gpu->subCounts[subMesh]);
        const GLenum type = gpu->wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // With an index buffer bound, GL reads this pointer as a byte offset into it.
        const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(gpu->subOffsets[subMesh]));
        if (instanceCount == 0) {
            glDrawElements(GL_TRIANGLES, count, type, offset);
            return;
        }
        // The instance attributes live in the mesh's vertex array only for this draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const GLsizei stride = kFloatsPerInstance * static_cast<GLsizei>(sizeof(float));
        // ES 3.0 has no argument for the first instance, so the range is picked by moving the
        // pointers: a stride of 24 * 4 = 96 bytes puts instance 10 at byte 960.
        const uintptr_t base = static_cast<uintptr_t>(instanceFirst) * static_cast<uintptr_t>(stride);
        for (GLuint a = 0; a < kInstanceAttribs; ++a) {
            glEnableVertexAttribArray(kFirstInstanceAttrib + a);
            glVertexAttribPointer(kFirstInstanceAttrib + a, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
            // A divisor of 1 moves these attributes on once per copy; with 0 they would advance
            // with each vertex.
            glVertexAttribDivisor(kFirstInstanceAttrib + a, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, count, type, offset, static_cast<GLsizei>(instanceCount));
        // Left enabled, they would stay in the mesh's vertex array and a later plain draw would
        // still fetch from the instance buffer.
        for (GLuint a = 0; a < kInstanceAttribs; ++a) glDisableVertexAttribArray(kFirstInstanceAttrib + a);
    }

    // ---- targets ----
    void EnsureScene(int w, int h, int samples) {
        // One target serves the cameras in turn and is kept while size and samples stay the same.
        // Cameras that differ in size within a frame make it anew each time.
        if (scene.fbo && scene.width == w && scene.height == h && scene.samples == samples) return;
        scene.Release();
        scene.width = w, scene.height = h, scene.samples = samples;
        glGenTextures(1, &scene.color);
        glBindTexture(GL_TEXTURE_2D, scene.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
        SetLinearClamp();
        glGenRenderbuffers(1, &scene.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, scene.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &scene.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scene.depth);
        if (samples > 1) {
            GLint maxSamples = 1;
            glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
            // The driver's limit goes into a local only. If scene.samples held it, a request for 8
            // on hardware with 4 would differ from the stored value and rebuild the target in each
            // frame.
            const int s = std::min(samples, static_cast<int>(maxSamples));
            glGenRenderbuffers(1, &scene.msColor);
            glBindRenderbuffer(GL_RENDERBUFFER, scene.msColor);
            // Same format as the texture it is resolved into, because ES 3.0 refuses a multisample
            // blit between different formats.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA16F, w, h);
            glGenRenderbuffers(1, &scene.msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, scene.msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
            glGenFramebuffers(1, &scene.msFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, scene.msFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene.msColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      scene.msDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Warning("GlBackend: multisampling unavailable, drawing without it");
                glDeleteFramebuffers(1, &scene.msFbo);
                // With msFbo at 0, RenderCamera draws into the plain framebuffer and FinishBase
                // skips the resolve. The two renderbuffers stay until the next Release.
                scene.msFbo = 0;
            }
        }
    }

    void EnsureShadowMap(int size) {
        if (shadowTex && shadowSize == size) return;
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        shadowSize = size;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        SetLinearClamp();
        // Makes a lookup return the result of comparing a reference depth with the stored one. It
        // is also needed for the linear filter: in ES 3.0 a depth texture filtered without a
        // compare mode is incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so colour output and reading are turned off. The setting
        // is kept in the framebuffer object and need not be repeated.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }

    // ---- properties: sub-mesh block, renderer block, material ----
    static std::optional<float> Float(const DrawItem& d, const std::string& name) {
        if (d.subBlock)
            if (auto v = d.subBlock->GetFloat(name)) return v;
        if (d.block)
            if (auto v = d.block->GetFloat(name)) return v;
        return d.material->GetFloat(name);
    }
    static std::optional<Vector4> Vec(const DrawItem& d, const std::string& name) {
        if (d.subBlock)
            if (auto v = d.subBlock->GetVector(name)) return v;
        if (d.block)
            if (auto v = d.block->GetVector(name)) return v;
        return d.material->GetVector(name);
    }
    static Texture* Tex(const DrawItem& d, const std::string& name) {
        // The first source that has the name decides, in the same order as for floats and vectors.
        // The result is a plain pointer, so the block or material has to keep the texture alive
        // during the draw.
        if (d.subBlock && d.subBlock->HasTexture(name)) return d.subBlock->GetTexture(name).get();
        if (d.block && d.block->HasTexture(name)) return d.block->GetTexture(name).get();
        return d.material->GetTexture(name).get();
    }
    static Color Col(const DrawItem& d, const std::string& name, Color fallback) {
        auto v = Vec(d, name);
        return v ? Color{v->x, v->y, v->z, v->w} : fallback;
    }

    static void Bind(int unit, Texture* texture, Texture* fallback) {
        if (!texture || texture->Destroyed()) texture = fallback;
        // A first upload binds on the active unit: make that this unit, not the one bound before.
        glActiveTexture(GL_TEXTURE0 + unit);
        const GLuint name = texture->GlName();
        glBindTexture(GL_TEXTURE_2D, name);
    }

    // The setters below pass over names the program does not have. Draw can thus set its uniforms
    // without asking which of them a variant kept. Matrices go up untransposed, as their columns
    // already lie one after another.
    void SetMat4(GlProgram& p, const char* name, const Matrix4x4& m) {
        const int loc = p.Uniform(name);
        if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m.data());
    }
    void Set3(GlProgram& p, const char* name, Vector3 v) {
        const int loc = p.Uniform(name);
        if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
    }
    void SetColor3(GlProgram& p, const char* name, Color c) {
        const int loc = p.Uniform(name);
        if (loc >= 0) glUniform3f(loc, c.r, c.g, c.b);
    }
    void Set1(GlProgram& p, const char* name, float v) {
        const int loc = p.Uniform(name);
        if (loc >= 0) glUniform1f(loc, v);
    }

    void ApplyMaterialState(const Material& m) {
        if (m.Blend() == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // With a source alpha of 0.25, additive blending adds a quarter of the source to what
            // is there, while normal blending also reduces that to three quarters. Additive draws
            // leave the target's alpha alone; normal ones build up coverage in it.
            if (m.Blend() == BlendMode::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDepthMask(m.DepthWrite() ? GL_TRUE : GL_FALSE);
        if (m.DepthTest()) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so a second draw over the same surface with the same positions
            // is not rejected.
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        if (m.DoubleSided())
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    }

    // ---- a material with its own shader ----
    void DrawCustom(const DrawItem& d, const DrawItem* previous) {
        const Material& m = *d.material;
        const auto& shader = m.Shader();
        if (!shader) return;
        // The reference stays valid while this draw runs, and a new entry starts out null.
        auto& slot = customPrograms[shader->Id()];
        if (!slot) {
            slot = std::make_unique<GlProgram>();
            // The same curve as ToLinear, for use in custom stages. Both branches are computed and
            // step chooses per channel; max keeps negative input away from pow.
            static const char* prelude = R"(
vec3 SrgbToLinear(vec3 c) {
    return mix(c / 12.92, pow((max(c, 0.0) + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
)";
            if (!slot->Build(shader->Vertex(), shader->Fragment(), prelude))
                Log::Warning("GlBackend: custom shader " + shader->Name() + " does not build");
        }
        GlProgram& p = *slot;
        // The slot is filled even after a failed build, so later draws of this shader end here
        // without compiling again.
        if (!p.Valid()) return;
        // The id sits above bit 20 and bit 19 is set, so the number cannot equal a scene variant,
        // whose bits end at 12.
        if (warming && !Admit(StateKey(shader->Id() << 20 | 1u << 19, d), kCustomKind | shader->Id())) return;
        p.Use();
        CountDraw(stats, d, previous);
        ApplyMaterialState(m);
        SetMat4(p, "u_model", d.model);
        SetMat4(p, "u_viewProj", viewProj);
        Set3(p, "u_cameraPos", view->position);
        Set1(p, "u_time", static_cast<float>(Time::ScaledTime()));
        // Tiling in x and y, offset in z and w; (1, 1, 0, 0) leaves the uvs unchanged.
        const Vector4 st = Vec(d, "_BaseMap_ST").value_or(Vector4{1, 1, 0, 0});
        if (int loc = p.Uniform("u_baseMapST"); loc >= 0) glUniform4f(loc, st.x, st.y, st.z, st.w);
        const Color base = Linear(Col(d, "_BaseColor", Color::White()));
        if (int loc = p.Uniform("u_baseColor"); loc >= 0) glUniform4f(loc, base.r, base.g, base.b, base.a);
        Bind(0, Tex(d, "_BaseMap"), Texture::White().get());
        if (int loc = p.Uniform("u_baseMap"); loc >= 0) glUniform1i(loc, 0);
        // Named properties: the material's, then the renderer's block, then the sub-mesh's.
        int unit = 1;
        // Goes from the general to the specific, so a later source overwrites a uniform set by an
        // earlier one. The outcome is the same as in Float and Vec, which search the other way
        // round and stop at the first hit.
        for (const MaterialProperties* props :
             {static_cast<const MaterialProperties*>(&m), static_cast<const MaterialProperties*>(d.block),
              static_cast<const MaterialProperties*>(d.subBlock)}) {
            if (!props) continue;
            for (const auto& [name, value] : props->Floats())
                if (int loc = p.Uniform(name); loc >= 0) glUniform1f(loc, value);
            for (const auto& [name, v] : props->Vectors())
                if (int loc = p.Uniform(name); loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
            for (const auto& [name, texture] : props->Textures()) {
                const int loc = p.Uniform(name);
                // Unit 0 holds the base map, which leaves 1 to 7 for named textures. A texture
                // given by both the material and a block takes two of the seven, with the sampler
                // pointing at the later one.
                if (loc < 0 || unit > 7) continue;
                Bind(unit, texture.get(), Texture::White().get());
                glUniform1i(loc, unit);
                ++unit;
            }
        }
        // Drawn without an instance range: DrawInstancer does not join draws whose material has a
        // custom shader.
        DrawMesh(*d.mesh, d.subMesh);
        glActiveTexture(GL_TEXTURE0);
    }

    // ---- one draw ----
    void Draw(const DrawItem& d, const DrawItem* previous) {
        if (!d.mesh || !d.material || d.mesh->VertexCount() == 0) return;
        if (d.material->Model() == ShaderModel::Custom) {
            DrawCustom(d, previous);
            return;
        }
        const Material& m = *d.material;
        const LightingSetup& light = frame->lighting;
        // Builds the variant from what this draw really uses, so a draw without a normal map does
        // not pay for one in its shader.
        uint32_t variant = kVertexColor;
        const ShaderModel model = m.Model();
        const bool lit = model == ShaderModel::Lit || model == ShaderModel::Billboard;
        if (lit) {
            variant |= kLit;
            if (Tex(d, "_BumpMap")) variant |= kNormalMap;
            if (Tex(d, "_DetailAlbedoMap") || Tex(d, "_DetailNormalMap")) variant |= kDetail;
            // Needs a map drawn in this frame as well as the item's wish; with sun shadows off,
            // shadowsReady stays false.
            if (d.receiveShadows && shadowsReady) variant |= kShadows;
            if (light.reflection && light.reflection->GlName()) variant |= kReflections;
        }
        if (Tex(d, "_EmissionMap")) variant |= kEmissionMap;
        if (model == ShaderModel::Billboard) variant |= kBillboard;
        if (model == ShaderModel::WorldText) variant |= kAlphaText;
        if (d.bones && !d.bones->empty()) variant |= kSkinned;
        if (m.Blend() == BlendMode::Additive) variant |= kAdditive;
        if (d.instanceCount > 0) variant |= kInstanced;
        // Sprites are left out of the fog whatever its mode.
        const bool sprite = model == ShaderModel::Sprite || model == ShaderModel::SpriteAdditive;
        if (light.fogMode != 0 && !sprite) variant |= kFog;

        // Asked before SceneProgram, so that a postponed state is not compiled now and an admitted
        // one has its compile inside the timed span.
        if (warming && !Admit(StateKey(variant, d), kSceneKind | variant)) return;
        GlProgram& p = SceneProgram(variant);
        if (!p.Valid()) return;
        p.Use();
        CountDraw(stats, d, previous);

        ApplyMaterialState(m);

        SetMat4(p, "u_model", d.model);
        SetMat4(p, "u_viewProj", viewProj);
        {
            // Normals need the inverse transpose to stay at right angles to a surface under uneven
            // scale: a scale of (2, 1, 1) multiplies a normal's x by 0.5.
            const Matrix4x4 inv = d.model.Inverse();
            float nm[9];
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) nm[c * 3 + r] = inv(c, r);  // transpose of the inverse
            const int loc = p.Uniform("u_normalMatrix");
            if (loc >= 0) glUniformMatrix3fv(loc, 1, GL_FALSE, nm);
        }
        // Joined copies each have their own pose and read it from the palette texture; a single
        // draw sends its bones as a uniform array.
        if ((variant & kSkinned) && (variant & kInstanced)) {
            BindPalette(p, d);
        } else if (variant & kSkinned) {
            const int loc = p.Uniform("u_bones[0]");
            const int count = std::min(static_cast<int>(d.bones->size()), kMaxBones);
            // The bones go up in one call starting from the first, which relies on Matrix4x4 being
            // exactly 16 floats with nothing in between.
            if (loc >= 0) glUniformMatrix4fv(loc, count, GL_FALSE, (*d.bones)[0].m.data());
        }
        Set3(p, "u_cameraPos", view->position);
        Set3(p, "u_cameraRight", view->right);

        const Vector4 st = Vec(d, "_BaseMap_ST").value_or(Vector4{1, 1, 0, 0});
        if (int loc = p.Uniform("u_baseMapST"); loc >= 0) glUniform4f(loc, st.x, st.y, st.z, st.w);
        const Color base = Linear(Col(d, "_BaseColor", Color::White()));
        if (int loc = p.Uniform("u_baseColor"); loc >= 0) glUniform4f(loc, base.r, base.g, base.b, base.a);
        // Billboards cut out at 0.5 unless the material says otherwise. For the other models -1
        // lies below the range of alpha.
        Set1(p, "u_alphaClip", Float(d, "_Cutoff").value_or(model == ShaderModel::Billboard ? 0.5f : -1.0f));
        SetColor3(p, "u_emission", Linear(Col(d, "_EmissionColor", Color::Black())));
        // White stands in for a missing base map, so the base colour comes through unchanged.
        Bind(0, Tex(d, "_BaseMap"), Texture::White().get());
        if (variant & kEmissionMap) Bind(4, Tex(d, "_EmissionMap"), Texture::White().get());

        if (lit) {
            Set1(p, "u_smoothness", Float(d, "_Smoothness").value_or(0.5f));
            Set1(p, "u_metallic", Float(d, "_Metallic").value_or(0.0f));
            // Normalised here, so the setup may give a direction of another length.
            Set3(p, "u_lightDir", light.sunDirection.Normalized());
            SetColor3(p, "u_lightColor", light.sunColor);
            SetColor3(p, "u_ambientSky", light.ambientSky);
            SetColor3(p, "u_ambientEquator", light.ambientEquator);
            SetColor3(p, "u_ambientGround", light.ambientGround);
            // The first four point lights of the list are used and the others ignored, so their
            // order decides which ones a scene shows.
            const int points = std::min<int>(4, static_cast<int>(light.points.size()));
            if (int loc = p.Uniform("u_pointCount"); loc >= 0) glUniform1i(loc, points);
            for (int i = 0; i < points; ++i) {
                const auto& pl = light.points[i];
                const std::string idx = "[" + std::to_string(i) + "]";
                // The range travels in w beside the position.
                if (int loc = p.Uniform("u_pointPos" + idx); loc >= 0)
                    glUniform4f(loc, pl.position.x, pl.position.y, pl.position.z, pl.range);
                if (int loc = p.Uniform("u_pointColor" + idx); loc >= 0)
                    glUniform3f(loc, pl.color.r, pl.color.g, pl.color.b);
            }
            if (variant & kNormalMap) {
                Bind(1, Tex(d, "_BumpMap"), Texture::White().get());
                Set1(p, "u_normalScale", Float(d, "_BumpScale").value_or(1.0f));
            }
            if (variant & kDetail) {
                Bind(2, Tex(d, "_DetailAlbedoMap"), Texture::White().get());
                Bind(3, Tex(d, "_DetailNormalMap"), nullptr);
                const Vector4 dst = Vec(d, "_DetailAlbedoMap_ST").value_or(Vector4{1, 1, 0, 0});
                if (int loc = p.Uniform("u_detailST"); loc >= 0) glUniform4f(loc, dst.x, dst.y, dst.z, dst.w);
                Set1(p, "u_detailAlbedoScale",
                     Tex(d, "_DetailAlbedoMap") ? Float(d, "_DetailAlbedoMapScale").value_or(1.0f) : 0.0f);
                Set1(p, "u_detailNormalScale",
                     Tex(d, "_DetailNormalMap") ? Float(d, "_DetailNormalMapScale").value_or(1.0f) : 0.0f);
            }
            if (variant & kShadows) {
                // Bound directly, not through Bind, because the shadow map is no Texture object.
                // Unit 5 is the one SceneProgram gave to u_shadowMap.
                glActiveTexture(GL_TEXTURE5);
                glBindTexture(GL_TEXTURE_2D, shadowTex);
                SetMat4(p, "u_shadowMatrix", shadowMatrix);
                Set1(p, "u_shadowStrength", light.shadowStrength);
                // The size of one shadow map texel in texture coordinates: 1 / 2048 for a map of
                // 2048.
                if (int loc = p.Uniform("u_shadowTexel"); loc >= 0)
                    glUniform2f(loc, 1.0f / static_cast<float>(shadowSize),
                                1.0f / static_cast<float>(shadowSize));
            }
            if (variant & kReflections) {
                glActiveTexture(GL_TEXTURE6);
                // A cube map has its own binding point, so unit 6 is used with that target and not
                // with the 2D one.
                glBindTexture(GL_TEXTURE_CUBE_MAP, light.reflection->GlName());
                Set1(p, "u_reflectionMips", static_cast<float>(light.reflection->MipCount()));
                Set1(p, "u_reflectionIntensity", light.reflectionIntensity);
            }
        }
        if (variant & kFog) {
            if (int loc = p.Uniform("u_fog"); loc >= 0)
                glUniform4f(loc, static_cast<float>(light.fogMode), light.fogDensity, light.fogStart,
                            light.fogEnd);
            SetColor3(p, "u_fogColor", light.fogColor);
        }
        DrawMesh(*d.mesh, d.subMesh, d.instanceFirst, d.instanceCount);
        // Upload and target code binds textures on whichever unit is active, so each draw hands
        // back unit 0.
        glActiveTexture(GL_TEXTURE0);
    }

    // ---- shadows ----
    int ShadowMapSize() const { return std::clamp(frame->lighting.shadowResolution, 256, 4096); }
    void RenderShadows(const CameraPass& pass) {
        const LightingSetup& light = frame->lighting;
        // Cleared before the early return, so that turning sun shadows off also takes them out of
        // the scene variants.
        shadowsReady = false;
        if (!light.sunShadows) return;
        EnsureShadowMap(ShadowMapSize());
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        // A clear obeys the depth mask, and a draw before this may have switched it off; without
        // this line the old depths could remain.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths away from the light, by a part that grows with the slope and a
        // constant part, so that lit surfaces do not shadow themselves in stripes.
        glPolygonOffset(1.5f, 2.0f);
        glDisable(GL_CULL_FACE);  // thin and open meshes cast too
        for (const DrawItem& d : pass.shadowCasters) {
            if (!d.mesh || d.mesh->VertexCount() == 0) continue;
            const bool skinned = d.bones && !d.bones->empty();
            // Skinned is bit 1 and instanced bit 0: a joined skinned draw is 3, a plain one 0. The
            // key below adds only bone weights and index width, since blending, culling and
            // textures do not vary in this pass.
            const uint64_t program = static_cast<uint64_t>(skinned) << 1 | (d.instanceCount > 0 ? 1u : 0u);
            if (warming &&
                !Admit(Mix(2u << 20 | program,
                           static_cast<uint64_t>(!d.mesh->BoneWeights().empty()) << 1 |
                               static_cast<uint64_t>(d.mesh->GetIndexFormat() == IndexFormat::UInt32)),
                       kShadowKind | program))
                continue;
            GlProgram& p = ShadowProgram(skinned, d.instanceCount > 0);
            if (!p.Valid()) continue;
            p.Use();
            SetMat4(p, "u_model", d.model);
            // The light's matrix takes the place of the camera's, which is still needed in
            // viewProj for the scene.
            SetMat4(p, "u_viewProj", light.shadowViewProj);
            if (skinned && d.instanceCount > 0) {
                BindPalette(p, d);
            } else if (skinned) {
                const int loc = p.Uniform("u_bones[0]");
                if (loc >= 0)
                    glUniformMatrix4fv(loc, std::min(static_cast<int>(d.bones->size()), kMaxBones), GL_FALSE,
                                       (*d.bones)[0].m.data());
            }
            DrawMesh(*d.mesh, d.subMesh, d.instanceFirst, d.instanceCount);
            ++stats.shadowDraws;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // Moves clip coordinates from -1..1 to the 0..1 of texture coordinates and stored depth:
        // -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
        Matrix4x4 bias = Matrix4x4::Identity();
        bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
        bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
        shadowMatrix = bias * light.shadowViewProj;
        // Also set when no caster was drawn: the cleared map holds the farthest depth, which
        // leaves everything lit.
        shadowsReady = true;
    }

    // ---- sky ----
    void DrawSky(const CameraView& v) {
        // The key is a plain number because the sky has only one state. Outside warming Admit lets
        // it through.
        if (!sky.Valid() || !Admit(3u << 20, kSkyKind)) return;
        const LightingSetup& light = frame->lighting;
        sky.Use();
        SetMat4(sky, "u_inverseViewProj", viewProj.Inverse());
        // Used when there is no sky material, and singly for the properties a material does not
        // define.
        Color top{0.33f, 0.55f, 0.85f, 1}, horizon{0.75f, 0.83f, 0.92f, 1}, ground{0.36f, 0.34f, 0.32f, 1};
        float sunSize = 0.04f, exposure = 1.0f;
        if (const Material* m = light.sky) {
            top = m->GetColor("_SkyTint").value_or(top);
            horizon = m->GetColor("_HorizonColor").value_or(horizon);
            ground = m->GetColor("_GroundColor").value_or(ground);
            sunSize = m->GetFloat("_SunSize").value_or(sunSize);
            exposure = m->GetFloat("_Exposure").value_or(exposure);
        }
        SetColor3(sky, "u_skyTop", Linear(top));
        SetColor3(sky, "u_skyHorizon", Linear(horizon));
        SetColor3(sky, "u_skyGround", Linear(ground));
        Set3(sky, "u_sunDir", light.sunDirection.Normalized());
        SetColor3(sky, "u_sunColor", light.sunColor);
        Set1(sky, "u_sunSize", sunSize);
        Set1(sky, "u_exposure", exposure);
        (void)v;
        // The sky is tested against the depths of the opaque draws but writes none itself, so it
        // does not hide the transparent draws that follow. These settings also replace whatever
        // the last material left.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        ++stats.stateChanges;
    }

    // Draws three vertices without attributes. Program, target, viewport and textures have to be
    // set by the caller.
    void FullscreenPass() {
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // ---- bloom and composite ----
    GLuint Bloom(const PostSettings& post, GLuint source, int w, int h) {
        // The level count follows the shorter side: for 1920 by 1080, log2(1080) is about 10, less
        // 3 is 7, cut to 6. A 64 by 64 target gets 6 - 3 = 3 levels, and tiny ones still get 1.
        const int levels =
            std::clamp(static_cast<int>(std::log2(static_cast<float>(std::min(w, h)))) - 3, 1, 6);
        bloomDown.resize(levels);
        bloomUp.resize(levels);
        // Each level halves the one before, starting at half the source: 960 by 540, then 480 by
        // 270 and so on. The lower bound of 1 keeps a narrow target from reaching size 0.
        int bw = std::max(1, w / 2), bh = std::max(1, h / 2);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        for (int i = 0; i < levels; ++i) {
            bloomDown[i].Ensure(bw, bh);
            bloomUp[i].Ensure(bw, bh);
            glBindFramebuffer(GL_FRAMEBUFFER, bloomDown[i].fbo);
            glViewport(0, 0, bw, bh);
            // The first level reads the scene and takes out what is bright enough; the others only
            // shrink the level before them.
            GlProgram& p = i == 0 ? prefilter : down;
            const uint64_t pass = i == 0 ? kPrefilterPass : kDownPass;
            // A skipped pass still has to halve the size, or the remaining levels would be made at
            // the wrong one.
            if (!Admit(pass, pass)) {
                bw = std::max(1, bw / 2), bh = std::max(1, bh / 2);
                continue;
            }
            p.Use();
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, i == 0 ? source : bloomDown[i - 1].color);
            const int sw = i == 0 ? w : bloomDown[i - 1].width, sh = i == 0 ? h : bloomDown[i - 1].height;
            // The step is one texel of the texture being read, not of the target being written.
            if (int loc = p.Uniform("u_texel"); loc >= 0) glUniform2f(loc, 1.0f / sw, 1.0f / sh);
            if (int loc = p.Uniform("u_source"); loc >= 0) glUniform1i(loc, 0);
            // The threshold is given as an sRGB value and compared with linear light, so 0.5
            // becomes about 0.214. The shrinking program gets the call too, where a missing
            // uniform is passed over.
            Set1(p, "u_threshold", std::max(0.0f, ToLinear(post.bloomThreshold)));
            FullscreenPass();
            bw = std::max(1, bw / 2), bh = std::max(1, bh / 2);
        }
        // The way back up starts from the smallest level. Each step combines the result so far
        // with the shrunken image one size larger and writes to bloomUp, since a texture must not
        // be read while it is drawn into. With a single level the loop does not run and that level
        // is the result.
        GLuint smaller = bloomDown[levels - 1].color;
        up.Use();
        if (int loc = up.Uniform("u_source"); loc >= 0) glUniform1i(loc, 0);
        if (int loc = up.Uniform("u_current"); loc >= 0) glUniform1i(loc, 1);
        Set1(up, "u_scatter", std::clamp(post.bloomScatter, 0.0f, 1.0f));
        for (int i = levels - 2; i >= 0; --i) {
            if (!Admit(kUpPass, kUpPass)) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, bloomUp[i].fbo);
            glViewport(0, 0, bloomUp[i].width, bloomUp[i].height);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, smaller);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, bloomDown[i].color);
            const int sw = i + 1 < levels ? bloomDown[i + 1].width : bloomDown[i].width;
            const int sh = i + 1 < levels ? bloomDown[i + 1].height : bloomDown[i].height;
            if (int loc = up.Uniform("u_texel"); loc >= 0) glUniform2f(loc, 0.5f / sw, 0.5f / sh);
            FullscreenPass();
            // The output becomes the input of the next, larger step. The last one has half the
            // scene's size and is what Composite receives.
            smaller = bloomUp[i].color;
        }
        glActiveTexture(GL_TEXTURE0);
        return smaller;
    }

    void Composite(const CameraView& v, bool post, GLuint bloom) {
        const PostSettings& s = frame->post;
        const bool withBloom = post && bloom != 0;
        // A bloom of 0 means there is none; the plain program then saves the second texture
        // lookup.
        GlProgram& p = withBloom ? compositeBloom : composite;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const int W = frame->width, H = frame->height;
        // The viewport is given in fractions of the window: x = 0.5 of 1280 starts at pixel 640.
        // The scene target may be smaller because of the render scale and is stretched to fit by
        // its linear filter.
        glViewport(static_cast<GLint>(v.viewport.x * W), static_cast<GLint>(v.viewport.y * H),
                   static_cast<GLsizei>(v.viewport.width * W), static_cast<GLsizei>(v.viewport.height * H));
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        p.Use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene.color);
        if (int loc = p.Uniform("u_scene"); loc >= 0) glUniform1i(loc, 0);
        if (withBloom) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, bloom);
            if (int loc = p.Uniform("u_bloom"); loc >= 0) glUniform1i(loc, 1);
            Set1(p, "u_bloomIntensity", s.bloomIntensity);
            SetColor3(p, "u_bloomTint", s.bloomTint);
        }
        // Exposure is given in stops: +1 doubles the light, -1 halves it. Without post-processing
        // neutral values are sent, since the pass is still needed to bring the scene into the
        // window.
        Set1(p, "u_exposure", post ? std::exp2(s.postExposure) : 1.0f);
        Set1(p, "u_contrast", post ? std::clamp(s.contrast, -100.0f, 100.0f) : 0.0f);
        Set1(p, "u_saturation", post ? std::clamp(s.saturation, -100.0f, 100.0f) : 0.0f);
        SetColor3(p, "u_colorFilter", post ? s.colorFilter : Color::White());
        if (int loc = p.Uniform("u_toneMap"); loc >= 0) glUniform1i(loc, post ? s.toneMapping : 0);
        FullscreenPass();
        glActiveTexture(GL_TEXTURE0);
    }

    // ---- the frame ----
    void RenderCamera(const CameraPass& pass, bool first) {
        const CameraView& v = pass.view;
        view = &v;
        // The view is applied first, then the projection. The value is kept for the draws of this
        // camera and for the inverse that the sky uses.
        viewProj = v.projection * v.view;
        UploadInstances(pass.instances);
        // An overlay draws into its base camera's target and makes no shadows of its own, so this
        // part is for base cameras.
        if (!v.overlay) {
            // A window 1280 wide at a render scale of 0.75 gives 960. At least one pixel is kept,
            // as a target cannot be empty.
            const int vw =
                std::max(1, static_cast<int>(v.viewport.width * frame->width * frame->renderScale));
            const int vh =
                std::max(1, static_cast<int>(v.viewport.height * frame->height * frame->renderScale));
            if (AdmitTargets(vw, vh, frame->msaa)) {
                EnsureScene(vw, vh, frame->msaa);
                // The map is drawn with the first camera's casters and used again by later ones,
                // unless it is not ready yet.
                if (first || !shadowsReady) RenderShadows(pass);
            }
        }
        // Bound only now, because making targets and drawing shadows change both the framebuffer
        // and the viewport.
        glBindFramebuffer(GL_FRAMEBUFFER, scene.msFbo ? scene.msFbo : scene.fbo);
        glViewport(0, 0, scene.width, scene.height);
        // The sky or a transparent draw of the camera before may have left depth writes off, and
        // the clears below would then skip the depth.
        glDepthMask(GL_TRUE);
        if (counting) {
            // only counting: nothing is drawn
        } else if (v.overlay) {
            // The base camera's colour stays and its depth goes, so the overlay lies on top
            // however near the base's objects are.
            glClear(GL_DEPTH_BUFFER_BIT);
        } else {
            const Color bg = Linear(v.background);
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            // Depth and stencil are cleared for each base camera, even with ClearMode::Nothing;
            // the mode only decides about the colour.
            GLbitfield mask = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
            if (v.clear != ClearMode::DepthOnly && v.clear != ClearMode::Nothing) mask |= GL_COLOR_BUFFER_BIT;
            glClear(mask);
        }
        // Front faces wind clockwise here, contrary to GL's default. It is set for each camera
        // because RenderFrame ends with the default again.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        const DrawItem* previous = nullptr;
        for (const DrawItem& d : pass.opaque) {
            Draw(d, previous);
            previous = &d;
        }
        // Between the two lists on purpose: opaque draws have already filled the depth buffer, and
        // transparent ones need the sky behind them to blend with.
        if (v.clear == ClearMode::Sky && !v.overlay) DrawSky(v);
        // The sky has changed program and state, so the first transparent draw has no predecessor
        // to be compared with.
        previous = nullptr;
        for (const DrawItem& d : pass.transparent) {
            Draw(d, previous);
            previous = &d;
        }
    }

    // Brings a base camera, with the overlays stacked on it, to the window: resolve, bloom,
    // composite. It waits until the next base camera or the end of the frame, so that overlays are
    // in the target before post-processing.
    void FinishBase(const CameraView& base) {
        const bool post = base.postProcess && frame->post.enabled;
        const bool withBloom = post && frame->post.bloom && frame->post.bloomIntensity > 0.0f;
        const uint64_t composing = withBloom ? kCompositeBloomPass : kCompositePass;
        // Mirrors the passes admitted below without touching GL, since the targets may not be
        // there. A pass added to the drawing path has to be added here as well to be counted.
        if (counting) {
            if (withBloom)
                for (uint64_t pass : {kPrefilterPass, kDownPass, kUpPass}) Admit(pass, pass);
            Admit(composing, composing);
            return;
        }
        if (scene.msFbo) {
            // A multisampled buffer cannot be sampled by the later passes, so its samples are
            // first averaged into scene.color. GL requires equal rectangles for this, so no
            // scaling happens here.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.fbo);
            glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, scene.width, scene.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        GLuint bloom = 0;
        if (withBloom) bloom = Bloom(frame->post, scene.color, scene.width, scene.height);
        if (Admit(composing, composing)) Composite(base, post, bloom);
    }

    // Each condition rules out something a clear cannot show: an overlay, draws, a sky,
    // post-processing that would alter the colour, or a viewport that leaves part of the window
    // free.
    bool PlainColour(const CameraPass& pass) const {
        const CameraView& v = pass.view;
        return !v.overlay && pass.opaque.empty() && pass.transparent.empty() &&
               v.clear == ClearMode::SolidColor && !(v.postProcess && frame->post.enabled) &&
               v.viewport.x == 0 && v.viewport.y == 0 && v.viewport.width == 1 && v.viewport.height == 1;
    }

    void RenderFrame(const FrameSetup& f, const std::vector<CameraPass>& passes) {
        // Reset before the context is checked, so without a context the figures read zero and not
        // those of an older frame.
        stats = {};
        if (!GlContext::Active()) return;
        CheckContext();
        frame = &f;
        shadowsReady = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, f.width, f.height);
        glDepthMask(GL_TRUE);
        // A lone camera with nothing to draw shows only its colour: the frame is cleared to it,
        // without a scene target, a resolve and a full-screen composite.
        const bool plain = passes.size() == 1 && PlainColour(passes[0]);
        // The plain colour goes to the window as it is, without Linear, because it does not pass
        // through the linear HDR target. Otherwise black fills what no camera covers.
        const Color bg = plain ? passes[0].view.background : Color(0, 0, 0, 1);
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (plain) ++stats.cameras;
        const CameraView* base = nullptr;
        for (size_t i = 0; i < passes.size() && !plain; ++i) {
            const CameraPass& pass = passes[i];
            if (pass.view.overlay && !base) continue;  // nothing to stack on
            if (!pass.view.overlay) {
                // The cameras share one scene target, so the previous base has to reach the window
                // before this one clears it.
                if (base) FinishBase(*base);
                base = &pass.view;
            }
            ++stats.cameras;
            RenderCamera(pass, i == 0);
        }
        // The last base camera has no successor to finish it, so that is done here.
        if (base) FinishBase(*base);
        // Leave a plain state for whoever draws next (the UI).
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, f.width, f.height);
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glFrontFace(GL_CCW);
        glActiveTexture(GL_TEXTURE0);
        // The caller's setup need not outlive this call, so the pointer is not kept.
        frame = nullptr;
    }
};

GlBackend::GlBackend() : impl_(std::make_unique<Impl>()) {}
// Defined where Impl is complete; destroying it releases the GL objects if their context is still
// current.
GlBackend::~GlBackend() = default;
void GlBackend::RenderFrame(const FrameSetup& frame, const std::vector<CameraPass>& passes) {
    impl_->RenderFrame(frame, passes);
}
// Figures of the last RenderFrame; WarmUp leaves them unchanged.
const RenderStats& GlBackend::Stats() const { return impl_->stats; }
int GlBackend::WarmUp(const FrameSetup& frame, const std::vector<CameraPass>& passes, double budgetMs) {
    return impl_->WarmUp(frame, passes, budgetMs);
}

}  // namespace Kit::Gfx
