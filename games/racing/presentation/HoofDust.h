#pragma once
// Puffs of dust kicked up behind running runners: one world-space particle system for the whole
// field, fed only by explicit Emit calls at a rate that follows each runner's speed. Its jitter
// comes from its own seeded generator, never from the race's streams. Once warmed it allocates
// nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/SeededRandom.h"
#include "kit/core/Component.h"
#include "kit/gfx/ParticleSystem.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class HoofDustModel {
public:
    static constexpr float MinSpeed = 4;  // m/s
    static constexpr float MaxRate = 28;  // particles per second

    // Full from 18 m/s, half while pulling up.
    static float Rate(float speed, bool pullingUp);
    // Whole particles owed now; the fraction stays in carry.
    static int32_t Count(float rate, float deltaTime, float& carry);
};

class HoofDust : public Kit::Component {
public:
    static constexpr int32_t MaxParticles = 1200;
    static constexpr int32_t Seed = 7;

    // A child "Hoof dust" of parent, set up.
    static HoofDust& Create(Kit::SceneObject& parent, const RaceVisualTheme* theme, int32_t horseCount);
    void Setup(const RaceVisualTheme* theme, int32_t horseCount);

    // deltaTime in race seconds; forward is the runner's facing.
    void Emit(int32_t lane, Kit::Vector3 position, Kit::Vector3 forward, float speed, bool pullingUp,
              float deltaTime);

    Kit::Gfx::ParticleSystem* Particles() const { return particles_; }
    int32_t EmittedTotal() const { return emitted_; }
    int32_t AliveParticles() const { return particles_ ? particles_->ParticleCount() : 0; }
    const std::shared_ptr<Kit::Gfx::Material>& Material() const { return material_; }
    float Carry(int32_t lane) const { return carry_[static_cast<size_t>(lane)]; }

private:
    Kit::Gfx::ParticleSystem* particles_ = nullptr;
    std::vector<float> carry_;
    SeededRandom random_{Seed};
    Kit::Color colour_{1, 1, 1, 1};
    int32_t emitted_ = 0;
    std::shared_ptr<Kit::Gfx::Material> material_;
};

}  // namespace Games::HorseRacing
