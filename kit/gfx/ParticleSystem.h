#pragma once
// ParticleSystem: one renderer drawing all its particles as one dynamic mesh (one draw), emitted
// one by one with a position, velocity, size, lifetime and colour; gravity pulls them, size and
// alpha follow keys over their life (0 at birth, 1 at death). Simulated each frame by Time's delta
// (Update), or by Simulate() directly; an owner that moves its particles itself stops playing and
// emits them anew, as they stand, each frame. Emits beyond the maximum count are dropped. The mesh
// and its streams are kept, so a warmed frame allocates nothing. Particles draw in the order
// emitted; the system as a whole takes its place among the transparent draws by its sorting order
// and depth, like any renderer.

#include <memory>
#include <vector>

#include "kit/gfx/Renderer.h"

namespace Kit::Gfx {

class Sprite;

// A key of a curve over a particle's life: value at normalised age t (0..1).
struct LifeKey {
    float t;
    float value;
};

// World: positions in world space, each particle a square facing the camera (3D dust, sparks).
// Local: positions in the object's own space, each particle flat in the object's x-y plane facing
// -z as a sprite is, turned by its rotation (a flat scene's effects).
enum class ParticleSpace { World, Local };

class ParticleSystem : public Renderer {
public:
    ParticleSystem();

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float size;  // width in units; a frame's height follows its aspect
        float lifetime;
        float age;
        Color color;
        float rotation = 0;  // degrees about the facing axis
        int frame = 0;       // which of the frames it shows (modulo their count)
    };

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
    ParticleSpace Space() const { return space_; }
    void SetSpace(ParticleSpace space) { space_ = space; }
    // The pictures particles show, cut from one texture (its rectangles, aspects and pivots);
    // empty: the material's own map on a centred square.
    void SetFrames(std::vector<std::shared_ptr<Sprite>> frames);
    const std::vector<std::shared_ptr<Sprite>>& Frames() const { return frames_; }

    void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color color);
    // Adds a particle as given, its age included; false when full or without life.
    bool Emit(const Particle& particle);
    // Advances every particle by `seconds` and removes the ones whose life ended.
    void Simulate(float seconds);
    void Clear() { particles_.clear(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }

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
    ParticleSpace space_ = ParticleSpace::World;
    std::vector<std::shared_ptr<Sprite>> frames_;
    PropertyBlock textureBlock_;  // the frames' texture, when there are frames
    Mesh mesh_{"Particles"};
    std::vector<Vector3> positions_, normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
};

}  // namespace Kit::Gfx
