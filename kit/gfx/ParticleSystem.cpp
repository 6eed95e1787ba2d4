#include "kit/gfx/ParticleSystem.h"

#include <algorithm>

#include "kit/core/Time.h"

namespace Kit::Gfx {

ParticleSystem::ParticleSystem() {
    SetSharedMaterial(DefaultMaterial());
    SetCastShadows(false);
    SetReceiveShadows(false);
}

void ParticleSystem::SetMaxParticles(int count) {
    maxParticles_ = std::max(0, count);
    if (static_cast<int>(particles_.size()) > maxParticles_)
        particles_.resize(static_cast<size_t>(maxParticles_));
    // Room for every particle up front, so that emitting never allocates.
    particles_.reserve(static_cast<size_t>(maxParticles_));
}

void ParticleSystem::Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color color) {
    if (static_cast<int>(particles_.size()) >= maxParticles_ || !(lifetime > 0.0f)) return;
    particles_.push_back({position, velocity, size, lifetime, 0.0f, color});
}

void ParticleSystem::Simulate(float seconds) {
    if (!(seconds > 0.0f)) return;
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity += gravity_ * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Update() {
    if (playing_) Simulate(Time::DeltaTime());
}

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
    static const std::shared_ptr<Texture> spot = [] {
        constexpr int kSize = 32;
        std::vector<uint8_t> pixels(kSize * kSize * 4, 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
                const float f = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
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

const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial() {
    static const std::shared_ptr<Material> material = ParticleMaterial(ShaderModel::Particles, "Particles");
    return material;
}

const std::shared_ptr<Material>& ParticleSystem::AdditiveMaterial() {
    static const std::shared_ptr<Material> material =
        ParticleMaterial(ShaderModel::ParticlesAdditive, "Particles Additive");
    return material;
}

Bounds ParticleSystem::WorldBounds() const {
    if (particles_.empty()) return {Transform().Position(), {}};
    Vector3 lo = particles_[0].position, hi = lo;
    float big = 0;
    for (const Particle& p : particles_) {
        lo = Vector3::Min(lo, p.position);
        hi = Vector3::Max(hi, p.position);
        big = std::max(big, p.size);
    }
    const Vector3 pad{big, big, big};
    return Bounds::FromMinMax(lo - pad, hi + pad);
}

void ParticleSystem::Collect(const CameraContext& camera, std::vector<DrawItem>& out) {
    if (particles_.empty() || SharedMaterials().empty()) return;
    const size_t n = particles_.size();
    positions_.resize(n * 4);
    normals_.assign(n * 4, -camera.forward);
    uv_.resize(n * 4);
    colors_.resize(n * 4);
    indices_.resize(n * 6);
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        const float t = p.age / p.lifetime;
        const float half = 0.5f * p.size * Evaluate(sizeKeys_, t);
        const Color c = p.color.WithAlpha(p.color.a * Evaluate(alphaKeys_, t));
        const Vector3 r = camera.right * half, u = camera.up * half;
        positions_[i * 4] = p.position - r - u;
        positions_[i * 4 + 1] = p.position - r + u;
        positions_[i * 4 + 2] = p.position + r + u;
        positions_[i * 4 + 3] = p.position + r - u;
        uv_[i * 4] = {0, 0}, uv_[i * 4 + 1] = {0, 1}, uv_[i * 4 + 2] = {1, 1}, uv_[i * 4 + 3] = {1, 0};
        for (int k = 0; k < 4; ++k) colors_[i * 4 + k] = c;
        const uint32_t b = static_cast<uint32_t>(i * 4);
        const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(quad, quad + 6, indices_.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    mesh_.SetIndexFormat(n * 4 > 65535 ? IndexFormat::UInt32 : IndexFormat::UInt16);
    mesh_.SwapStreams(positions_, normals_, uv_, colors_, indices_, false);
    DrawItem item = MakeItem(&mesh_, 0, Matrix4x4::Identity());
    if (item.material) out.push_back(item);
}

void ParticleSystem::FoldOwnState(StateHash& hash) const {
    // Living particles move every frame; none left, nothing does.
    hash.Add(static_cast<uint64_t>(particles_.size()));
    if (!particles_.empty()) hash.Add(static_cast<uint64_t>(Time::FrameCount()));
}

}  // namespace Kit::Gfx
