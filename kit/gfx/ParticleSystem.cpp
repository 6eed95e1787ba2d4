/*
 * Holds the living particles in one array, ages and moves them, and turns them into a single mesh
 * of quads when a camera collects its draws. Emitting appends up to the maximum, simulating
 * removes the expired, and Collect rebuilds the vertex streams from what remains. Those streams
 * are swapped with the mesh's own, so two sets of buffers trade places from one Collect to the
 * next. Frames alter a quad's shape and texture rectangle, while their common texture travels in a
 * property block. The world bounds come from the particles rather than the mesh, so they do not
 * depend on Collect having run.
 */
#include "kit/gfx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "kit/core/Time.h"
#include "kit/gfx/Sprite.h"

namespace Kit::Gfx {

ParticleSystem::ParticleSystem() {
    SetSharedMaterial(DefaultMaterial());
    SetCastShadows(false);
    SetReceiveShadows(false);
}

// Lowering the maximum drops the particles at the end of the array, the latest emitted. A negative
// count becomes 0, after which every Emit is refused.
void ParticleSystem::SetMaxParticles(int count) {
    maxParticles_ = std::max(0, count);
    if (static_cast<int>(particles_.size()) > maxParticles_)
        particles_.resize(static_cast<size_t>(maxParticles_));
    // Room for every particle up front, so that emitting never allocates.
    particles_.reserve(static_cast<size_t>(maxParticles_));
}

void ParticleSystem::Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color color) {
    // The 0.0f is the age; rotation and frame keep their defaults. Whether the particle was
    // accepted is not reported here.
    Emit({position, velocity, size, lifetime, 0.0f, color});
}

bool ParticleSystem::Emit(const Particle& particle) {
    // Written as a negated comparison so that a NaN lifetime is refused along with zero and
    // negative ones. Collect divides by the lifetime and relies on this.
    if (static_cast<int>(particles_.size()) >= maxParticles_ || !(particle.lifetime > 0.0f)) return false;
    particles_.push_back(particle);
    return true;
}

void ParticleSystem::SetFrames(std::vector<std::shared_ptr<Sprite>> frames) {
    frames_ = std::move(frames);
    // Only the first frame's texture is taken, so all frames must be cut from the same one, and
    // the first must not be null.
    const std::shared_ptr<Texture> texture = frames_.empty() ? nullptr : frames_[0]->GetTexture();
    // Emptied first, so that a texture from earlier frames does not linger when the new list is
    // empty or has none.
    textureBlock_ = {};
    if (texture) textureBlock_.SetTexture("_BaseMap", texture);
}

void ParticleSystem::Simulate(float seconds) {
    // Zero, negative and NaN steps change nothing.
    if (!(seconds > 0.0f)) return;
    for (Particle& p : particles_) {
        p.age += seconds;
        // Velocity is updated before position, so the new speed already counts in this step: from
        // rest under a gravity of -10, a step of 0.1 gives velocity -1 and a move of -0.1.
        p.velocity += gravity_ * seconds;
        p.position += p.velocity * seconds;
    }
    // The survivors keep their order, and with it the order in which they draw.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Update() {
    if (playing_) Simulate(Time::DeltaTime());
}

// Keys must be sorted by t. With keys (0, 1) and (1, 0), t = 0.25 gives 0.75. Two keys at the same
// t make a step: the earlier value holds at that t, the later one just after it.
float ParticleSystem::Evaluate(const std::vector<LifeKey>& keys, float t) {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().t) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const LifeKey& a = keys[i - 1];
            const LifeKey& b = keys[i];
            const float span = b.t - a.t;
            return span > 0 ? a.value + (b.value - a.value) * ((t - a.t) / span) : b.value;
        }
    }
    return keys.back().value;
}

namespace {

// A soft round spot: particles look like puffs rather than squares.
std::shared_ptr<Texture> SoftSpot() {
    // Built on the first call and shared from then on by both built-in materials.
    static const std::shared_ptr<Texture> spot = [] {
        constexpr int kSize = 32;
        std::vector<uint8_t> pixels(kSize * kSize * 4, 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // The half samples pixel centres, keeping the spot symmetric: columns 0 and 31
                // give -0.96875 and 0.96875.
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
                const float f = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
                // Only alpha varies; the colour bytes stay 255. Squaring f softens the rim:
                // halfway out f is 0.75 and alpha about 143, and the corners are 0.
                pixels[(static_cast<size_t>(y) * kSize + x) * 4 + 3] = static_cast<uint8_t>(f * f * 255.0f);
            }
        return Texture::FromPixels(kSize, kSize, pixels,
                                   {.mipmaps = true, .filter = FilterMode::Trilinear, .name = "Particle"});
    }();
    return spot;
}

std::shared_ptr<Material> ParticleMaterial(ShaderModel model, const char* name) {
    auto material = Material::Create(model, name);
    material->SetBaseMap(SoftSpot());
    return material;
}

}  // namespace

// One material for every system that keeps the default, so a change made to it shows in all of
// them.
const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial() {
    static const std::shared_ptr<Material> material = ParticleMaterial(ShaderModel::Particles, "Particles");
    return material;
}

const std::shared_ptr<Material>& ParticleSystem::AdditiveMaterial() {
    static const std::shared_ptr<Material> material =
        ParticleMaterial(ShaderModel::ParticlesAdditive, "Particles Additive");
    return material;
}

namespace {

// Where a frame's quad reaches from the particle's position, in widths: x0..x1 across, y0..y1 up,
// and its texture rectangle.
struct FrameShape {
    float x0 = -0.5f, x1 = 0.5f, y0 = -0.5f, y1 = 0.5f;
    Vector2 uv0{0, 0}, uv1{1, 1};
};

// Measures the quad in particle widths with the pivot at the origin. A 64 by 32 rectangle with
// pivot (0.5, 0) has aspect 0.5 and reaches from -0.5 to 0.5 across and 0 to 0.5 up. Without a
// sprite it stays a centred square showing the whole texture.
FrameShape ShapeOf(const Sprite* sprite) {
    FrameShape f;
    if (!sprite) return f;
    const Rect r = sprite->TextureRect();
    const Vector2 pivot = sprite->Pivot();
    const float aspect = r.width > 0 ? r.height / r.width : 1.0f;
    f.x0 = -pivot.x, f.x1 = 1 - pivot.x;
    f.y0 = -pivot.y * aspect, f.y1 = (1 - pivot.y) * aspect;
    const auto& texture = sprite->GetTexture();
    const float tw = texture ? static_cast<float>(texture->Width()) : 1.0f;
    const float th = texture ? static_cast<float>(texture->Height()) : 1.0f;
    // The rectangle is in texture pixels, so dividing by the texture's size brings it to the 0..1
    // range.
    f.uv0 = {r.x / tw, r.y / th};
    f.uv1 = {(r.x + r.width) / tw, (r.y + r.height) / th};
    return f;
}

}  // namespace

// Gives a box that is sure to be large enough rather than tight: the largest particle, the largest
// size key and the farthest quad corner are combined, even if no single particle has all three.
Bounds ParticleSystem::WorldBounds() const {
    if (particles_.empty()) return {Transform().Position(), {}};
    // The farthest a quad reaches from its particle, in widths, whatever its turn.
    float reach = 0.75f;
    // A pivot off the centre lengthens the reach: a square frame with its pivot in a corner
    // reaches 1.41 widths, against 0.71 for a centred one.
    for (const auto& frame : frames_) {
        const FrameShape f = ShapeOf(frame.get());
        reach = std::max(reach,
                         std::sqrt(std::max(f.x0 * f.x0, f.x1 * f.x1) + std::max(f.y0 * f.y0, f.y1 * f.y1)));
    }
    float grow = 1.0f;
    // Keys are joined by straight lines, so no value between them exceeds the largest key.
    for (const LifeKey& k : sizeKeys_) grow = std::max(grow, k.value);
    Vector3 lo = particles_[0].position, hi = lo;
    float big = 0;
    for (const Particle& p : particles_) {
        lo = Vector3::Min(lo, p.position);
        hi = Vector3::Max(hi, p.position);
        big = std::max(big, p.size);
    }
    const float r = big * grow * reach;
    const Bounds local = Bounds::FromMinMax(lo - Vector3{r, r, r}, hi + Vector3{r, r, r});
    return space_ == ParticleSpace::Local ? local.Transformed(Transform().LocalToWorldMatrix()) : local;
}

// Rebuilds the whole mesh for this camera, since world-space quads are laid out along its right
// and up axes.
void ParticleSystem::Collect(const CameraContext& camera, std::vector<DrawItem>& out) {
    if (particles_.empty() || SharedMaterials().empty()) return;
    const size_t n = particles_.size();
    const bool local = space_ == ParticleSpace::Local;
    // After the last swap these vectors hold an older frame's data, perhaps of another length, so
    // they are resized and every entry is written again.
    positions_.resize(n * 4);
    normals_.assign(n * 4, local ? Vector3{0, 0, -1} : -camera.forward);
    uv_.resize(n * 4);
    colors_.resize(n * 4);
    indices_.resize(n * 6);
    const size_t frames = frames_.size();
    // The shape of the last frame asked for, kept while particles ask for the same one.
    size_t shaped = SIZE_MAX;
    FrameShape f = ShapeOf(nullptr);
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        if (frames > 0) {
            // The remainder of a negative number is negative in C++, hence the second step: with 4
            // frames, -1 becomes 3 and 5 becomes 1.
            const size_t k = static_cast<size_t>(
                ((p.frame % static_cast<int>(frames)) + static_cast<int>(frames)) % static_cast<int>(frames));
            if (k != shaped) f = ShapeOf(frames_[k].get()), shaped = k;
        }
        const float t = p.age / p.lifetime;
        const float width = p.size * Evaluate(sizeKeys_, t);
        const Color c = p.color.WithAlpha(p.color.a * Evaluate(alphaKeys_, t));
        Vector3 right = camera.right * width, up = camera.up * width;
        // Rotation applies to local particles only; in world space it is ignored.
        if (local) {
            // Turned about the facing axis as a transform's z angle turns a sprite.
            const float a = p.rotation * 0.017453292f;
            const float cs = std::cos(a) * width, sn = std::sin(a) * width;
            // At 90 degrees and width 2, right is (0, 2, 0) and up is (-2, 0, 0).
            right = {cs, sn, 0};
            up = {-sn, cs, 0};
        }
        // Corners run lower left, upper left, upper right, lower right. The UVs below follow the
        // same order, and the two triangles share the diagonal from the first to the third.
        positions_[i * 4] = p.position + right * f.x0 + up * f.y0;
        positions_[i * 4 + 1] = p.position + right * f.x0 + up * f.y1;
        positions_[i * 4 + 2] = p.position + right * f.x1 + up * f.y1;
        positions_[i * 4 + 3] = p.position + right * f.x1 + up * f.y0;
        uv_[i * 4] = f.uv0, uv_[i * 4 + 1] = {f.uv0.x, f.uv1.y}, uv_[i * 4 + 2] = f.uv1,
                uv_[i * 4 + 3] = {f.uv1.x, f.uv0.y};
        for (int k = 0; k < 4; ++k) colors_[i * 4 + k] = c;
        const uint32_t b = static_cast<uint32_t>(i * 4);
        const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(quad, quad + 6, indices_.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    // Wide indices before a mesh grows past them, narrow ones only once it has shrunk.
    const bool wide = n * 4 > 65535;
    // SwapStreams throws on an index above 65535 while the mesh is 16-bit, so widening has to come
    // before it.
    if (wide) mesh_.SetIndexFormat(IndexFormat::UInt32);
    // The mesh's own bounds are skipped, as WorldBounds does not use them.
    mesh_.SwapStreams(positions_, normals_, uv_, colors_, indices_, false);
    // SetIndexFormat checks the indices the mesh holds, so narrowing before the swap could throw
    // on the previous, larger set.
    if (!wide && mesh_.GetIndexFormat() != IndexFormat::UInt16) mesh_.SetIndexFormat(IndexFormat::UInt16);
    // World-space positions are final already, hence the identity matrix.
    DrawItem item = MakeItem(&mesh_, 0, local ? Transform().LocalToWorldMatrix() : Matrix4x4::Identity());
    if (!item.material) return;
    if (!textureBlock_.Empty()) {
        // The frames' texture reaches the material as a sprite's does: through the renderer's
        // block unless that block names a base map of its own.
        if (!item.block)
            item.block = &textureBlock_;
        else if (!item.block->HasTexture("_BaseMap"))
            item.subBlock = &textureBlock_;
    }
    // The item may point at textureBlock_, so this system must outlive its use.
    out.push_back(item);
}

void ParticleSystem::FoldOwnState(StateHash& hash) const {
    // Living particles move every frame; none left, nothing does.
    hash.Add(static_cast<uint64_t>(particles_.size()));
    // The frame number makes the hash differ between frames even when playing is off, since an
    // owner may be moving the particles itself.
    if (!particles_.empty()) hash.Add(static_cast<uint64_t>(Time::FrameCount()));
}

}  // namespace Kit::Gfx
