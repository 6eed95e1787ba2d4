/*
 * Turns each runner's speed into puffs in one shared particle system. HoofDustModel gives the rate
 * and the whole number due, HoofDust keeps one fraction per lane, and Emit scatters the puffs
 * behind the runner. Setup has to run before Emit, which does nothing without a particle system or
 * for a lane outside the field.
 */
#include "games/racing/presentation/HoofDust.h"

#include <cmath>

#include "games/racing/venue/ProceduralTextures.h"
#include "kit/core/SceneObject.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {
namespace {

constexpr float Gravity = 9.81f;
constexpr float GravityFactor = -0.02f;  // a slow rise

}  // namespace

// At 11 m/s the rate is 28 * 7 / 14, or 14 a second, and 7 while pulling up.
float HoofDustModel::Rate(float speed, bool pullingUp) {
    if (speed < MinSpeed) return 0;
    const float rate = MaxRate * Kit::Mathf::Clamp01((speed - MinSpeed) / 14);
    return pullingUp ? rate * 0.5f : rate;
}

// At 28 a second and 60 frames a second each call adds about 0.47: two calls give none, the third
// reaches 1.4, returns 1 and keeps 0.4. Without the carry slow rates would never emit.
int32_t HoofDustModel::Count(float rate, float deltaTime, float& carry) {
    carry += rate * deltaTime;
    const float n = std::floor(carry);
    carry -= n;
    return static_cast<int32_t>(n);
}

HoofDust& HoofDust::Create(Kit::SceneObject& parent, const RaceVisualTheme* theme, int32_t horseCount) {
    Kit::SceneObject& object = Kit::SceneObject::Create("Hoof dust", &parent);
    HoofDust& dust = object.AddComponent<HoofDust>();
    dust.Setup(theme, horseCount);
    return dust;
}

// Can be called again: it reuses an existing particle system, empties it and resets the fractions.
// A negative count is treated as no runners.
void HoofDust::Setup(const RaceVisualTheme* theme, int32_t horseCount) {
    const RaceVisualTheme& look = RaceVisualTheme::Or(theme);
    carry_.assign(static_cast<size_t>(horseCount > 0 ? horseCount : 0), 0.0f);
    colour_ = look.dust;

    particles_ = Owner().GetComponent<Kit::Gfx::ParticleSystem>();
    if (!particles_) particles_ = &Owner().AddComponent<Kit::Gfx::ParticleSystem>();
    particles_->SetPlaying(false);
    particles_->Clear();
    particles_->SetMaxParticles(MaxParticles);
    // The two negative signs cancel out, leaving about 0.2 upwards.
    particles_->SetGravity({0, -Gravity * GravityFactor, 0});
    particles_->SetSizeOverLife({{0, 0.5f}, {1, 1.6f}});
    particles_->SetAlphaOverLife({{0, 0}, {0.15f, 1}, {1, 0}});
    particles_->SetCastShadows(false);
    particles_->SetReceiveShadows(false);

    // The theme's material is cloned because the base map is replaced below, which would otherwise
    // change the theme's own.
    if (look.dustMaterial) {
        material_ = look.dustMaterial->Clone("HoofDust (runtime)");
    } else {
        material_ = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Particles, "HoofDust (runtime)");
        material_->SetBlend(Kit::Gfx::BlendMode::Alpha);
        material_->SetQueue(Kit::Gfx::RenderQueue::Transparent);
    }
    material_->SetBaseMap(ProceduralTextures::SoftCircle());
    particles_->SetSharedMaterial(material_);
    particles_->SetPlaying(true);
}

void HoofDust::Emit(int32_t lane, Kit::Vector3 position, Kit::Vector3 forward, float speed, bool pullingUp,
                    float deltaTime) {
    // Written as a negated comparison so that a NaN time step is refused along with zero and
    // negative ones.
    if (lane < 0 || !particles_ || !(deltaTime > 0) || lane >= static_cast<int32_t>(carry_.size())) return;
    const int32_t n = HoofDustModel::Count(HoofDustModel::Rate(speed, pullingUp), deltaTime,
                                           carry_[static_cast<size_t>(lane)]);
    if (n < 1) return;
    const Kit::Vector3 up = Kit::Vector3::Up();
    const Kit::Vector3 side = Kit::Vector3::Cross(up, forward).Normalized();
    for (int32_t i = 0; i < n; ++i) {
        // Five draws per puff in separate statements fix their order; as call arguments their
        // order would be left to the compiler.
        const float r1 = static_cast<float>(random_.NextDouble());
        const float r2 = static_cast<float>(random_.NextDouble());
        const float r3 = static_cast<float>(random_.NextDouble());
        const float r4 = static_cast<float>(random_.NextDouble());
        const float r5 = static_cast<float>(random_.NextDouble());
        // The same value shifts the start and the sideways speed, so puffs drift apart: up to 0.35
        // units and 0.3 units a second to either side.
        const float a = r1 - 0.5f;
        const float back = 0.9f + 0.5f * r2;
        const Kit::Vector3 at = position - forward * back + side * (0.7f * a) + up * 0.12f;
        const Kit::Vector3 velocity = side * (0.6f * a) + up * (0.3f + 0.45f * r3) -
                                      forward * (0.1f * speed) + Kit::Vector3{0.35f, 0, 0.2f};
        particles_->Emit(at, velocity, 0.3f + 0.5f * r4, 0.6f + 0.8f * r5, colour_);
        ++emitted_;
    }
}

}  // namespace Games::HorseRacing
