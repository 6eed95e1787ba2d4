// Index: state; lighting setup; culling; passes; the frame; screenshots and present.
#include "kit/gfx/Graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/Redraw.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/DrawInstancer.h"
#include "kit/gfx/GlBackend.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/PostProcessVolume.h"
#include "kit/gfx/RenderSettings.h"
#include "kit/gfx/Renderer.h"
#include "kit/gfx/SceneState.h"
#include "kit/gfx/SpriteBatcher.h"

namespace Kit::Gfx {
namespace {

// One transparent draw's place in the order (see SortTransparent).
struct TransparentKey {
    int order, queue;
    float depth;
    // Both are 0 unless ties are grouped, so the comparison then falls through to the index.
    uint64_t material, texture;
    // Finds the draw again after the sort, and as the last tie-break gives a fixed order, since
    // std::sort is not stable.
    uint32_t index;
};

// Everything the static methods share. The frame setup and passes outlive the call that builds
// them: the backend is handed references to them and LastPasses exposes the passes.
struct State {
    std::unique_ptr<RenderBackend> backend;
    BackendKind kind = BackendKind::Null;
    Subscription renderHook, presentHook;
    Subscription changed;     // the 3D scene's part of the redraw rule
    uint64_t drawnScene = 0;  // the scene as the last drawn frame showed it (see FoldScene)
    std::function<bool()> coveredQuery;
    bool covered = false;  // this frame, something opaque lies over the whole scene
    std::vector<CameraPass> passes;
    RenderStats empty;
    int width = 1280, height = 720;
    std::optional<std::filesystem::path> screenshot;
    Event<bool> screenshotTaken;
    // One renderer's draws at a time, emptied before each Collect in BuildPass.
    std::vector<DrawItem> scratch;
    // Kept across frames so that a warmed frame allocates nothing.
    std::vector<Camera*> cameras;
    // Trades storage with a pass's transparent list in each SortTransparent.
    std::vector<DrawItem> mergeBuffer;
    std::vector<TransparentKey> sortKeys;
    SpriteBatcher batcher;
    bool batching = true;
    FrameSetup frame;  // kept: its lists keep their room
    DrawInstancer instancer;
    bool instancing = true;
    // WarmUp left states cold: this frame draws no camera (the UI over them still draws).
    bool warming = false;
    // Reflections of the procedural sky when no cube map is set, remade when the sky changes.
    std::shared_ptr<CubeMap> skyReflection;
    // The nine sRGB channels and the exposure that skyReflection was last filled from.
    std::array<float, 10> skyKey{};
};

State& S() {
    static State state;
    return state;
}

// The sRGB decoding curve, with its straight segment near black: 0.5 becomes about 0.214.
float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// The scale applies after decoding, so intensity 2 doubles the light itself: 0.5 gives about
// 0.428. Results may exceed 1, and alpha is left alone.
Color Linear(Color c, float scale = 1.0f) {
    return {ToLinear(c.r) * scale, ToLinear(c.g) * scale, ToLinear(c.b) * scale, c.a};
}

// ---- lighting ----
// The sky's colours as the sky pass draws them (sRGB in the material; defaults as there).
const CubeMap* SkyReflection(const Material* sky) {
    Color top{0.33f, 0.55f, 0.85f, 1}, horizon{0.75f, 0.83f, 0.92f, 1}, ground{0.36f, 0.34f, 0.32f, 1};
    float exposure = 1.0f;
    if (sky) {
        // Each property the material lacks keeps its default, and with no material all four do.
        top = sky->GetColor("_SkyTint").value_or(top);
        horizon = sky->GetColor("_HorizonColor").value_or(horizon);
        ground = sky->GetColor("_GroundColor").value_or(ground);
        exposure = sky->GetFloat("_Exposure").value_or(exposure);
    }
    const std::array<float, 10> key{top.r,     top.g,    top.b,    horizon.r, horizon.g,
                                    horizon.b, ground.r, ground.g, ground.b,  exposure};
    State& s = S();
    // Filling a cube map on the CPU is slow, so it is done again only when one of the ten numbers
    // has changed.
    if (s.skyReflection && s.skyKey == key) return s.skyReflection.get();
    const Color t = Linear(top, exposure), h = Linear(horizon, exposure), g = Linear(ground, exposure);
    if (!s.skyReflection) s.skyReflection = CubeMap::Create(32, true, "Sky Reflection");
    // The root makes the colour leave the horizon quickly: at d.y = 0.25 the blend is already
    // halfway to the top colour. Downwards, -0.25 gives about 62% ground.
    s.skyReflection->Fill([&](Vector3 d) {
        if (d.y >= 0) return Color::LerpUnclamped(h, t, std::sqrt(d.y));
        return Color::LerpUnclamped(h, g, std::pow(-d.y, 0.35f));
    });
    s.skyKey = key;
    return s.skyReflection.get();
}

// Fills `l` anew (its point list keeps its room across frames).
void MakeLighting(const Camera* main, LightingSetup& l) {
    std::vector<LightingSetup::Point> points = std::move(l.points);
    points.clear();
    // Puts back the defaults, so that fog, sun or shadows from the last frame do not linger when
    // this frame sets none.
    l = {};
    l.points = std::move(points);
    const RenderSettingsState& rs = RenderSettings::State();
    const RenderQualityState& q = RenderQuality::State();
    Light* sun = RenderSettings::Sun();
    // The light chosen in the settings counts only while it is active, enabled and directional;
    // otherwise the search below picks one.
    if (sun && !(sun->ActiveAndEnabled() && sun->Type() == LightType::Directional)) sun = nullptr;
    if (!sun) {
        // Takes the first directional light that casts shadows, or the first of all if none does:
        // a pick without shadows gives way to a later one with them.
        for (Light* light : Light::All()) {
            if (light->Type() != LightType::Directional) continue;
            if (!sun || (sun->Shadows() == LightShadows::None && light->Shadows() != LightShadows::None))
                sun = light;
        }
    }
    if (sun) {
        // Points from the scene towards the sun, against the way its light travels.
        l.sunDirection = -sun->Transform().Forward();
        l.sunColor = Linear(sun->GetColor(), sun->Intensity());
        // Shadows also need a main camera, because the shadow box is fitted to its view.
        l.sunShadows = sun->Shadows() != LightShadows::None && q.shadows && q.shadowDistance > 0 && main;
        l.shadowStrength = std::clamp(sun->ShadowStrength(), 0.0f, 1.0f);
    }
    l.shadowResolution = q.shadowResolution;
    if (l.sunShadows) {
        // An orthographic box around the part of the view within the shadow distance.
        const auto& t = main->Transform();
        // Half the shadow distance plus a 15% margin: a distance of 100 gives radius 57.5 around a
        // point 50 ahead of the camera.
        const float radius = q.shadowDistance * 0.5f * 1.15f;
        const Vector3 centre = t.Position() + t.Forward() * (q.shadowDistance * 0.5f);
        const Vector3 travel = -l.sunDirection.Normalized();
        // LookRotation needs an up vector that is not parallel to the view, so a nearly vertical
        // sun uses Forward instead.
        const Vector3 up = std::fabs(travel.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
        const Quaternion rot = Quaternion::LookRotation(travel, up);
        // Three radii back with a far plane at six puts the centre mid-depth, leaving room for
        // casters between the sun and the view. With radius 57.5 the eye sits 172.5 back and the
        // far plane is at 345.
        const Vector3 eye = centre - travel * (radius * 3.0f);
        l.shadowViewProj = Matrix4x4::Orthographic(-radius, radius, -radius, radius, 0.1f, radius * 6.0f) *
                           Matrix4x4::View(eye, rot);
    }
    for (Light* light : Light::All()) {
        // The first four point lights in list order are used, whatever their distance from the
        // camera.
        if (light->Type() != LightType::Point || l.points.size() >= 4) continue;
        l.points.push_back({light->Transform().Position(), std::max(0.01f, light->Range()),
                            Linear(light->GetColor(), light->Intensity())});
    }
    const float ai = rs.ambientIntensity;
    if (rs.ambientMode == AmbientMode::Trilight) {
        l.ambientSky = Linear(rs.ambientSkyColor, ai);
        l.ambientEquator = Linear(rs.ambientEquatorColor, ai);
        l.ambientGround = Linear(rs.ambientGroundColor, ai);
    } else {
        // Modes other than Trilight use one colour from all directions.
        l.ambientSky = l.ambientEquator = l.ambientGround = Linear(rs.ambientLight, ai);
    }
    if (rs.fog) {
        // 1 is linear, 2 exponential, and 3 stands for whatever other mode is set. Without fog the
        // value stays at its default.
        l.fogMode = rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
        l.fogColor = Linear(rs.fogColor);
        l.fogDensity = rs.fogDensity;
        l.fogStart = rs.fogStartDistance;
        l.fogEnd = rs.fogEndDistance;
    }
    l.reflection =
        rs.customReflection && !rs.customReflection->Destroyed() ? rs.customReflection.get() : nullptr;
    // Covers both an unset and a destroyed custom cube map, so the lighting always gets a
    // reflection.
    if (!l.reflection) l.reflection = SkyReflection(rs.skybox.get());
    l.reflectionIntensity = rs.reflectionIntensity;
    l.sky = rs.skybox.get();
}

// ---- culling ----
struct Frustum {
    // Planes face inwards: a point is inside when x*px + y*py + z*pz + w is not negative for all
    // six.
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        auto row = [&](int r) { return Vector4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
        const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vector4 a, Vector4 b, float s) {
            return Vector4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s};
        };
        // Clip space keeps -w <= x <= w, so row 3 plus row 0 is one side and row 3 minus row 0 the
        // other; y and z follow alike. The planes are not normalised, which is fine because both
        // sides of the test in Intersects scale together.
        planes[0] = add(r3, r0, 1), planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1), planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1), planes[5] = add(r3, r2, -1);
    }
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            // The box's reach along the plane's normal. With d = -2 a reach of 3 still touches the
            // inside and is kept, while a reach of 1 is rejected. A box just off a corner can pass
            // although it is out of view, which costs a draw but loses nothing.
            const float r =
                std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (d + r < 0) return false;
        }
        return true;
    }
};

// The transparent order: sorting order, queue, then back to front; ties keep the order collected
// unless grouped by material and texture. Sorted as small keys (TransparentKey), then gathered
// into the state's own buffer: moving whole draws through a sort costs more than the rest of the pass.
void SortTransparent(std::vector<DrawItem>& items, bool group) {
    State& s = S();
    const size_t n = items.size();
    if (n < 2) return;
    std::vector<TransparentKey>& keys = s.sortKeys;
    keys.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& d = items[i];
        keys[i] = {d.sortingOrder,
                   d.material->Queue(),
                   d.depth,
                   group ? d.material->Id() : 0,
                   group && d.batchTexture ? d.batchTexture->Id() : 0,
                   static_cast<uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end(), [](const TransparentKey& a, const TransparentKey& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.queue != b.queue) return a.queue < b.queue;
        // Larger depth first, so farther draws lie under nearer ones. Only exactly equal depths go
        // on to the tie-breaks.
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.material != b.material) return a.material < b.material;
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.index < b.index;
    });
    std::vector<DrawItem>& buffer = s.mergeBuffer;
    buffer.resize(n);
    for (size_t i = 0; i < n; ++i) buffer[i] = items[keys[i].index];
    // The old list becomes the buffer for the next sort, so both keep their capacity.
    items.swap(buffer);
}

// Refills `pass` for one camera: culls the renderers, sorts their draws into three lists, orders
// them and then merges. Batching and instancing come last because they work on the lists in their
// final order.
void BuildPass(Camera& camera, bool shadows, float shadowDistance, CameraPass& pass) {
    State& s = S();
    pass.opaque.clear();
    pass.transparent.clear();
    pass.shadowCasters.clear();
    pass.instances.clear();
    pass.view = camera.View();
    const auto& t = camera.Transform();
    const CameraContext ctx{t.Position(), t.Right(), t.Up(), t.Forward()};
    const Frustum frustum(pass.view.projection * pass.view.view);
    const uint32_t mask = camera.CullingMask();
    for (Renderer* r : Renderer::All()) {
        // Layers are bit numbers: layer 5 is drawn when the mask contains 32.
        if (!(mask & (1u << r->Layer()))) continue;
        const Bounds bounds = r->WorldBounds();
        const bool visible = frustum.Intersects(bounds);
        // Measures to the near side of the bounding sphere: a centre 120 away with extents of
        // length 30 counts as 90, within a distance of 100. Casters need not be visible, since
        // their shadows can fall into view.
        const bool caster =
            shadows && r->CastShadows() &&
            (bounds.center - ctx.position).Magnitude() - bounds.extents.Magnitude() < shadowDistance;
        if (!visible && !caster) continue;
        s.scratch.clear();
        r->Collect(ctx, s.scratch);
        // Distance along the view direction to the centre of the bounds. The draws of one renderer
        // share it, so they tie in the sorts.
        const float depth = Vector3::Dot(bounds.center - ctx.position, ctx.forward);
        for (DrawItem& item : s.scratch) {
            item.depth = depth;
            item.bounds = bounds;
            const bool transparent =
                item.material->Queue() >= RenderQueue::Transparent || item.material->Transparent();
            // Transparent draws cast no shadow, even when their renderer does.
            if (caster && !transparent && item.castShadows) pass.shadowCasters.push_back(item);
            if (!visible) continue;
            (transparent ? pass.transparent : pass.opaque).push_back(item);
        }
    }
    // Within a queue, equal materials sit together to save state changes, and nearer draws come
    // first so that the depth test can reject what they hide.
    std::sort(pass.opaque.begin(), pass.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->Queue() != b.material->Queue()) return a.material->Queue() < b.material->Queue();
        if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
        return a.depth < b.depth;
    });
    SortTransparent(pass.transparent, pass.view.groupTies);
    // Called even with batching off; the switch is passed along for the batcher to act on.
    s.batcher.Batch(pass.view, pass.transparent, s.batching);
    if (s.instancing) {
        // The three lists share the pass's one instance list, which was emptied at the top.
        s.instancer.Join(pass.opaque, pass.instances, false);
        s.instancer.Join(pass.transparent, pass.instances, true);
        s.instancer.Join(pass.shadowCasters, pass.instances, false);
    }
}

}  // namespace

void Graphics::Start(BackendKind kind) {
    State& s = S();
    // Falls back before the kind is stored, so Kind() reports the renderer really in use.
    if (kind == BackendKind::Gl && !GlContext::Active()) {
        Log::Warning("Graphics: no GL context, using the null renderer");
        kind = BackendKind::Null;
    }
    s.kind = kind;
    if (kind == BackendKind::Gl)
        s.backend = std::make_unique<GlBackend>();
    else
        s.backend = std::make_unique<NullBackend>();
    // The subscriptions live in the state, so the hooks stay connected until Reset drops them.
    s.renderHook = FrameHooks::At(FrameStage::Render).Subscribe([] { RenderFrame(); });
    s.presentHook = FrameHooks::At(FrameStage::Present).Subscribe([] { Present(); });
    // The scene has news when what its cameras would show folds to another number than at the
    // last drawn frame (the frame after the last camera went too, to clear its picture away).
    // Under something opaque that covers the whole screen it shows nothing, and is not drawn.
    s.changed = Redraw::Changed().Subscribe([](bool& changed) {
        State& st = S();
        // Stored rather than asked again, so BuildFrame and SceneCovered go by the answer given
        // here.
        st.covered = st.coveredQuery && st.coveredQuery();
        if (st.covered) {
            st.drawnScene = 0;  // uncovered, it is drawn again
            return;
        }
        Camera::AllCameras(st.cameras);
        const uint64_t scene = FoldScene(st.cameras);
        // The |= keeps a redraw that another subscriber already asked for. A pending screenshot
        // forces a frame even when the scene stands still.
        changed |= scene != st.drawnScene || st.screenshot.has_value();
        st.drawnScene = scene;
    });
}

bool Graphics::Started() { return S().backend != nullptr; }

void Graphics::SetCoveredQuery(std::function<bool()> covered) { S().coveredQuery = std::move(covered); }
bool Graphics::SceneCovered() { return S().covered; }
BackendKind Graphics::Kind() { return S().kind; }

namespace {
// The frame's setup and every camera's pass, as the frame would draw them now.
// `hidden`: build the cameras' passes even under a cover (warming readies what is not shown yet).
bool BuildFrame(bool hidden = false) {
    State& s = S();
    if (!s.backend) return false;
    Camera::AllCameras(s.cameras);
    if (s.covered && !hidden) s.cameras.clear();  // nothing of it would show
    const std::vector<Camera*>& cameras = s.cameras;
    // The first base camera is the main one: the shadow box follows it, and its pass alone
    // collects shadow casters. It stays null when there is none.
    Camera* main = nullptr;
    for (Camera* c : cameras)
        if (c->RenderType() == CameraType::Base) {
            main = c;
            break;
        }
    FrameSetup& frame = s.frame;
    frame.width = Graphics::ScreenWidth();
    frame.height = Graphics::ScreenHeight();
    frame.renderScale = RenderQuality::RenderScale();
    frame.msaa = RenderQuality::MsaaSamples();
    // Has to precede the passes, because sunShadows decides whether they gather casters.
    MakeLighting(main, frame.lighting);
    frame.post = PostProcessVolume::Current();
    // Resizing keeps the surviving passes and the room in their lists.
    s.passes.resize(cameras.size());
    // The passes share one batcher, so it starts the frame once, before the first of them.
    s.batcher.BeginFrame();
    for (size_t i = 0; i < cameras.size(); ++i)
        BuildPass(*cameras[i], frame.lighting.sunShadows && cameras[i] == main,
                  RenderQuality::ShadowDistance(), s.passes[i]);
    return true;
}
}  // namespace

void Graphics::RenderFrame() {
    State& s = S();
    // The exchange clears the flag, so one WarmUp that left work over holds back a single frame.
    // The setup built by that WarmUp is used for it, without any camera.
    if (std::exchange(s.warming, false) && s.backend) {
        // The scene's first real frame would stop for every state left: it waits for them.
        s.passes.clear();
        s.backend->RenderFrame(s.frame, s.passes);
        Redraw::Request();  // and draws once they are ready
        return;
    }
    if (BuildFrame()) s.backend->RenderFrame(s.frame, s.passes);
}

// Returns how many states are still cold, so it can be called again until it gives 0. It also
// returns 0 when there is no GL backend and nothing to ready.
int Graphics::WarmUp(double budgetMs) {
    State& s = S();
    if (!s.backend || !s.backend->IsGl() || !BuildFrame(true)) return 0;
    // The passes were built even under a cover, so a scene can be readied before it is revealed.
    const int cold = s.backend->WarmUp(s.frame, s.passes, budgetMs);
    s.warming = cold > 0;
    return cold;
}

const RenderStats& Graphics::Stats() { return S().backend ? S().backend->Stats() : S().empty; }
const std::vector<CameraPass>& Graphics::LastPasses() { return S().passes; }
void Graphics::SetSpriteBatching(bool on) { S().batching = on; }
bool Graphics::SpriteBatching() { return S().batching; }
void Graphics::SetInstancing(bool on) { S().instancing = on; }
bool Graphics::Instancing() { return S().instancing; }

// A live context's drawable size wins; the stored size serves when there is no context.
int Graphics::ScreenWidth() { return GlContext::Active() ? GlContext::Width() : S().width; }
int Graphics::ScreenHeight() { return GlContext::Active() ? GlContext::Height() : S().height; }
void Graphics::SetScreenSize(int width, int height) {
    // Compares before storing, and with the clamped size, so asking for 0 when the width is
    // already 1 requests nothing.
    if (ScreenWidth() != std::max(1, width) || ScreenHeight() != std::max(1, height)) Redraw::Request();
    S().width = std::max(1, width);
    S().height = std::max(1, height);
    if (GlContext::Active()) GlContext::SetSize(width, height);
}

// Moves the pixels out without copying them; rows stay in ReadFrame's order, bottom first. Without
// a context the image is empty.
Image Graphics::CaptureFrame() {
    FramePixels frame = GlContext::ReadFrame();
    Image image;
    image.width = frame.width;
    image.height = frame.height;
    image.pixels = std::move(frame.rgba);
    return image;
}

void Graphics::RequestScreenshot(std::filesystem::path path) {
    // Present takes the picture. A second request before then replaces the first path.
    S().screenshot = std::move(path);
    Redraw::RequestPicture();  // the frame that takes it draws
}
Event<bool>& Graphics::ScreenshotTaken() { return S().screenshotTaken; }

void Graphics::Present() {
    State& s = S();
    if (s.screenshot) {
        // The request is cleared before the event is raised, so a listener may ask for another
        // screenshot without losing it.
        const auto path = *std::exchange(s.screenshot, std::nullopt);
        const Image image = CaptureFrame();
        const bool ok = !image.Empty() && image.WritePng(path);
        if (ok)
            Log::Info("Graphics: screenshot written to " + path.string());
        else
            Log::Error("Graphics: screenshot failed: " + path.string());
        // Raised on failure too, with false, so whoever waits for the screenshot hears the
        // outcome.
        s.screenshotTaken.Raise(ok);
    }
    GlContext::Present();
}

void Graphics::Reset() {
    State& s = S();
    // The hooks go before the backend, so no frame callback is left connected when it is
    // destroyed.
    s.renderHook.Reset();
    s.presentHook.Reset();
    s.changed.Reset();
    s.drawnScene = 0;
    s.coveredQuery = nullptr;
    s.covered = false;
    s.backend.reset();
    s.kind = BackendKind::Null;
    s.passes.clear();
    s.width = 1280, s.height = 720;
    s.screenshot.reset();
    s.screenshotTaken.Clear();
    s.skyReflection.reset();
    s.skyKey = {};
    s.batching = true;
    s.instancing = true;
}

KIT_STATIC_RESET(Graphics::Reset);

}  // namespace Kit::Gfx
