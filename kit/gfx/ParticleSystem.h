#pragma once
// ParticleSystem: world-space camera-facing billboard particles emitted one by one with a
// position, velocity, size, lifetime and colour; gravity pulls them, size and alpha follow keys
// over their life (0 at birth, 1 at death). Simulated each frame by Time's delta (Update), or by
// Simulate() directly. Emits beyond the maximum count are dropped.

#include <memory>
#include <vector>

#include "kit/gfx/Renderer.h"

namespace Kit::Gfx {

// A key of a curve over a particle's life: value at normalised age t (0..1).
struct LifeKey {
    float t;
    float value;
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem();

    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count);
    Vector3 Gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity) { gravity_ = gravity; }
    // Multipliers of each particle's size over its life (empty: 1 throughout).
    void SetSizeOverLife(std::vector<LifeKey> keys) { sizeKeys_ = std::move(keys); }
    // Multipliers of each particle's alpha over its life (empty: 1 throughout).
    void SetAlphaOverLife(std::vector<LifeKey> keys) { alphaKeys_ = std::move(keys); }
    bool Playing() const { return playing_; }
    void SetPlaying(bool playing) { playing_ = playing; }

    void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color color);
    // Advances every particle by `seconds` and removes the ones whose life ended.
    void Simulate(float seconds);
    void Clear() { particles_.clear(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float size;
        float lifetime;
        float age;
        Color color;
    };
    const std::vector<Particle>& Particles() const { return particles_; }

    // Evaluates keys at t (linear between keys, held beyond the ends).
    static float Evaluate(const std::vector<LifeKey>& keys, float t);
    static const std::shared_ptr<Material>& DefaultMaterial();
    static const std::shared_ptr<Material>& AdditiveMaterial();

    Bounds WorldBounds() const override;
    void Collect(const CameraContext& camera, std::vector<DrawItem>& out) override;

protected:
    void Update() override;
    void FoldOwnState(StateHash& hash) const override;

private:
    int maxParticles_ = 1000;
    Vector3 gravity_{0, -9.81f, 0};
    std::vector<LifeKey> sizeKeys_, alphaKeys_;
    std::vector<Particle> particles_;
    bool playing_ = true;
    Mesh mesh_{"Particles"};
    std::vector<Vector3> positions_, normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
};

}  // namespace Kit::Gfx
