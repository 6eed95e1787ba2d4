// Sea effects: particles (homing coins, sparks, rings, bubbles), fire blazes, rising numbers,
// the full-sea flash and the ambient trickle of bubbles and motes.

#include <cmath>

#include "games/fishing/sea/FishingWorld.h"
#include "games/fishing/sea/SeaMath.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/ParticleSystem.h"
#include "kit/gfx/Sprite.h"

namespace Games::Fishing {

using namespace Sea;

namespace {
// Short-lived effects are started by one call and then aged against Now() by the Step methods
// until their life runs out. Particles are plain records: StepParticles moves them and emits the
// live ones again on each call into emitters shared by picture, order and blend, and ClearEmitters
// is what empties those. Fire clips and rising numbers are scene objects that their Step methods
// destroy at the end. Positions are in sea units with y growing downwards, so rising means
// subtracting from y.
std::string Thousands(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 has
        // seven, so commas fall before i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}
}  // namespace

// Returns a reference into _particles, so finish with it before adding another particle: the
// vector may move its storage. With a null sprite the particle gets no emitter and is aged without
// being drawn, unless the caller sets E afterwards as Burst does.
FishingWorld::Particle& FishingWorld::NewParticle(const SpritePtr& sprite, Vec2 pos, Vec2 vel, float life,
                                                  float size0, float size1, Kit::Color color, bool additive,
                                                  int order) {
    Particle p;
    p.E = EmitterFor({&sprite, 1}, order, additive);
    p.Pos = pos;
    p.Vel = vel;
    p.Life = life;
    p.Size0 = size0;
    p.Size1 = size1;
    p.Color = color;
    p.Born = Now();
    _particles.push_back(p);
    return _particles.back();
}

// Finds or creates the emitter for a first frame, order and blend mode. Only the first frame is
// compared, so the full frame list is fixed by the first request for that key. No frames gives
// null, which StepParticles checks before emitting.
Kit::Gfx::ParticleSystem* FishingWorld::EmitterFor(std::span<const SpritePtr> frames, int order,
                                                   bool additive) {
    if (frames.empty() || !frames[0]) return nullptr;
    const Kit::Gfx::Sprite* key = frames[0].get();
    for (const Emitter& e : _emitters)
        if (e.Key == key && e.Order == order && e.Additive == additive) return e.E;
    auto& o = Kit::SceneObject::Create("effects", _root ? _root : &Owner());
    auto& r = o.AddComponent<Kit::Gfx::ParticleSystem>();
    r.SetSpace(Kit::Gfx::ParticleSpace::Local);
    r.SetPlaying(false);
    r.SetMaxParticles(MaxEffectsPerEmitter);
    r.SetFrames({frames.begin(), frames.end()});
    r.SetSortingOrder(order);
    auto material = additive ? FishingAssets::Additive() : FishingAssets::Alpha();
    // Falls back to the renderer's own material when the assets supply none.
    if (!material)
        material = additive ? Kit::Gfx::SpriteRenderer::AdditiveMaterial()
                            : Kit::Gfx::SpriteRenderer::DefaultMaterial();
    r.SetSharedMaterial(material);
    _emitters.push_back({key, order, additive, &r});
    return &r;
}

void FishingWorld::ClearEmitters() {
    for (const Emitter& e : _emitters) e.E->Clear();
}

// Throws coins outwards that later home in on the target, plus sparks that appear even when there
// are no coins.
void FishingWorld::Burst(Vec2 at, int coins, bool big, Vec2 to) {
    if (!_coin.empty() && coins > 0) {
        for (int i = 0; i < coins; ++i) {
            const Vec2 u = RandomDirection();
            const float v = (big ? 360.0f : 220.0f) * Rand() + 120;
            // No sprite is passed because the coin needs the emitter holding its whole spin
            // animation, set just below.
            Particle& p = NewParticle(nullptr, at, u * v, 0.9f + 0.4f * Rand(), 46, 46, Kit::Color::White(),
                                      false, 270);
            p.E = EmitterFor(_coin, 270, false);
            p.Coin = p.Seek = true;
            p.Target = to;
            // Coins start on different frames so that they do not spin in step; the remainder
            // keeps the index below 8 even if Rand() gave 1.
            p.Frame = static_cast<int>(Rand() * 8) % 8;
        }
    }
    for (int i = 0, n = big ? 14 : 6; i < n; ++i)
        NewParticle(FishingAssets::Fx("spark"), at, RandomDirection() * (80 + 220 * Rand()),
                    0.6f + 0.4f * Rand(), 26, 4, {1, 0.92f, 0.55f, 1}, true);
}

// The clip is handed to _flips, and StepFlips advances its frames over life seconds and then
// destroys it. The early return also guarantees StepFlips at least one frame to index.
void FishingWorld::Blaze(Vec2 at, float size, float life, std::optional<Kit::Color> tint) {
    if (!_fire || _fire->empty()) return;
    SR* r = NewSprite("fire", (*_fire)[0], 256, false);
    r->Owner().Transform().SetLocalPosition(L(at));
    SetAngle(r->Owner(), Rand() * 360);
    r->SetColor(tint.value_or(Kit::Color::White()));
    Fit(r, size);
    _flips.push_back({r, Now(), life, *_fire});
}

// The number needs the glyphs, but the sound, flash and coin burst play without them.
void FishingWorld::ShowWin(Vec2 at, int64_t pay, bool big) {
    if (_glyphs) {
        const float height = big ? 84.0f : 52.0f;
        DigitLabel label(_root, &*_glyphs, "+" + Thousands(pay), height, 290, Kit::Color::White());
        label.Root->Transform().SetLocalPosition(L(at));
        _popups.push_back(
            {std::move(label), Now(), big ? 2.4f : 1.5f, at, big ? 90.0f : 130.0f, height, at, {}});
        // Stepped at once so that the new label has its starting scale and stands clear of the
        // others before it is first drawn.
        StepPopups();
    }
    PlaySound(big ? FishSound::BigWin : FishSound::Catch, big ? 1.0f : 0.8f, 1 + 0.06f * Rand());
    if (big) {
        Flash({1, 0.85f, 0.4f, 1}, 0.45f);
        Burst(at, 26, true, _cannon);
    }
}

void FishingWorld::ShowText(Vec2 at, const std::string& text, float height) {
    if (!_glyphs) return;
    DigitLabel label(_root, &*_glyphs, text, height, 290, Kit::Color::White());
    label.Root->Transform().SetLocalPosition(L(at));
    _popups.push_back({std::move(label), Now(), 2, at, 70, height, at, {}});
    StepPopups();
}

// A size of 100 gives a ring growing from 20 to 180 and a glow growing from 50 to 160. A heavy one
// lasts longer and adds 24 sparks.
void FishingWorld::Explode(Vec2 at, float size, Kit::Color color, bool heavy) {
    NewParticle(FishingAssets::Fx("ring"), at, {}, heavy ? 0.8f : 0.5f, 20, 1.8f * size, color, true, 255);
    NewParticle(FishingAssets::Fx("glow"), at, {}, heavy ? 0.6f : 0.35f, 0.5f * size, 1.6f * size,
                {color.r, color.g, color.b, 0.8f}, true);
    if (!heavy) return;
    for (int i = 0; i < 24; ++i)
        NewParticle(FishingAssets::Fx("spark"), at, RandomDirection() * (160 + 520 * Rand()), 0.7f, 40, 6,
                    color, true);
}

// Replaces a flash already running. The overlay starts clear and StepFlash gives it its strength
// on the next step.
void FishingWorld::Flash(Kit::Color color, float seconds) {
    _flashColor = color;
    _flash = _flashLife = seconds;
    if (_flashRenderer) _flashRenderer->SetColor({color.r, color.g, color.b, 0});
}

// Each kind has its own chance per call, so the density of the trickle follows how often this is
// called.
void FishingWorld::SpawnAmbient() {
    if (Rand() < 0.06f) {
        // Drawn into locals first because C++ leaves the evaluation order of call arguments open;
        // this fixes which draw feeds which value.
        const float r0 = Rand(), r1 = Rand(), r2 = Rand(), r3 = Rand();
        Particle& p =
            NewParticle(FishingAssets::Fx("bubble"), {r0 * _w, _h + 20}, {(r1 - 0.5f) * 20, -(60 + 90 * r2)},
                        6, 12 + 22 * r3, 0, {1, 1, 1, 0.45f}, false, 230);
        p.Fade = 0.5f;
    }
    if (Rand() < 0.16f) {
        const float r0 = Rand(), r1 = Rand(), r2 = Rand(), r3 = Rand(), r4 = Rand();
        Particle& p =
            NewParticle(FishingAssets::Fx("speck"), {r0 * _w, r1 * _h}, {18 + 22 * r2, (r3 - 0.5f) * 14},
                        6 + 4 * r4, 4 + 5 * r4, 3, {0.75f, 1, 0.95f, 0.4f}, true, 8);
        p.Fade = 0.5f;
    }
    if (!_plants.empty() && Rand() < 0.07f) {
        // The remainder guards the index should the float product round up to the size itself.
        const Plant& plant =
            _plants[static_cast<size_t>(Rand() * static_cast<float>(_plants.size())) % _plants.size()];
        if (plant.T) {
            Particle& p = NewParticle(FishingAssets::Fx("bubble"), plant.Base + InsideUnitCircle() * 20,
                                      InsideUnitCircle() * 25, 1.4f + 0.8f * Rand(), 5, 18 + 10 * Rand(),
                                      {1, 1, 1, 0.6f}, false, 9);
            p.Fade = 0.6f;
        }
    }
    if (Rand() < 0.03f) {
        const float r0 = Rand(), r1 = Rand();
        Particle& p = NewParticle(FishingAssets::Fx("flare"), {r0 * _w, r1 * _h}, {}, 0.8f, 8, 30,
                                  {0.85f, 1, 1, 0.55f}, true, 7);
        p.Fade = 0.5f;
    }
}

// Moves, fades and emits each live particle. A particle past its life is dropped simply by not
// being copied down.
void FishingWorld::StepParticles(float dt) {
    const double now = Now();
    // Kept in the order born (the older drawn first), the ended ones closed up in one pass.
    size_t kept = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        const float age = static_cast<float>(now - p.Born);
        const float u = age / p.Life;
        if (u >= 1) {
            // Coins of one burst land close together, so their arrival sounds are kept more than
            // 0.05 seconds apart.
            if (p.Coin && p.Seek && now - _coinSoundAt > 0.05) {
                _coinSoundAt = now;
                PlaySound(FishSound::Coin, 0.35f, 1 + 0.2f * Rand());
            }
            continue;
        }
        int frame = 0;
        if (p.Coin && p.Seek) {
            if (u < 0.35f) {
                p.Pos = p.Pos + p.Vel * dt;
                // The cap stops a step longer than a quarter second from reversing the velocity.
                p.Vel = p.Vel * (1 - std::min(4 * dt, 1.0f));
            } else {
                // The pull is a share of the remaining distance and grows with age: 7.5 * dt at u
                // = 0.35, nearly 14 * dt at the end. Clamping it to 1 prevents overshooting the
                // target.
                p.Pos = p.Pos + (p.Target - p.Pos) * Clamp01((10 * u + 4) * dt);
            }
            frame = p.Frame + static_cast<int>(14 * age);
        } else {
            p.Pos = p.Pos + p.Vel * dt;
        }
        const float size = p.Size0 + (p.Size1 - p.Size0) * Clamp01(u);
        // Full strength for the first 70% of life, then a straight fall to zero: at u = 0.85 half
        // is left.
        const float alpha = (u < 0.7f ? 1 : 1 - (u - 0.7f) / 0.3f) * p.Fade * p.Color.a;
        if (p.E && alpha > 0) p.E->Emit({L(p.Pos), {}, size, 1, 0, p.Color.WithAlpha(alpha), 0, frame});
        if (kept != i) _particles[kept] = p;
        ++kept;
    }
    _particles.resize(kept);
}

void FishingWorld::StepFlips() {
    const double now = Now();
    // Runs backwards so that erasing an entry does not skip the next one.
    for (size_t i = _flips.size(); i-- > 0;) {
        Flip& f = _flips[i];
        const float u = static_cast<float>((now - f.Born) / f.Life);
        if (u >= 1) {
            f.R->Owner().Destroy();
            _flips.erase(_flips.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const size_t n = f.Frames.size();
        // Life is split evenly among the frames: with 10 of them, u = 0.55 shows frame 5.
        f.R->SetSprite(f.Frames[std::min(n - 1, static_cast<size_t>(u * static_cast<float>(n)))]);
    }
}

// Works in two passes: each label is first scaled and raised by its own age, then overlapping ones
// are pushed apart, and only then are positions written to the scene.
void FishingWorld::StepPopups() {
    const double now = Now();
    for (size_t i = _popups.size(); i-- > 0;) {
        Popup& p = _popups[i];
        const float u = static_cast<float>((now - p.Born) / p.Life);
        if (u >= 1 || !p.Label.Root) {
            p.Label.Destroy();
            _popups.erase(_popups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Pops from 0.4 to 1.15 during the first 12% of life, then settles to 1 by 22%.
        const float scale =
            u < 0.12f ? 0.4f + 0.75f * u / 0.12f : 1.15f - 0.15f * Clamp01((u - 0.12f) / 0.1f);
        SetUniformScale(*p.Label.Root, scale);
        p.At = p.Pos - Vec2{0, u * p.Rise};
        // At its largest, so that one growing in does not reach over its neighbour.
        p.Half = Vec2{p.Label.Width, p.Height} * (0.5f * 1.15f);
        p.Label.SetColor({1, 1, 1, u < 0.7f ? 1 : 1 - (u - 0.7f) / 0.3f});
    }
    // Wins shown together stand one over the other, the later above, never on top of each other
    // (they rise at their own speeds, so this holds them apart every frame).
    for (size_t i = 1; i < _popups.size(); ++i) {
        Popup& p = _popups[i];
        // Clearing one label can push this one into another already checked, so the check repeats
        // until nothing moves, at most i times.
        for (size_t pass = 0; pass < i; ++pass) {
            bool moved = false;
            for (size_t j = 0; j < i; ++j) {
                const Popup& q = _popups[j];
                if (std::fabs(p.At.x - q.At.x) >= p.Half.x + q.Half.x ||
                    std::fabs(p.At.y - q.At.y) >= p.Half.y + q.Half.y)
                    continue;
                // The distance that leaves a gap of 4 above q. With both at y = 300 and half
                // heights of 30, the new y is 236, so up is 64.
                const float up = p.At.y - (q.At.y - q.Half.y - p.Half.y - 4);
                // The start moves too, since At is worked out afresh from Pos on the next step and
                // the shift would otherwise be lost.
                p.Pos.y -= up;
                p.At.y -= up;
                moved = true;
            }
            if (!moved) break;
        }
    }
    for (Popup& p : _popups) p.Label.Root->Transform().SetLocalPosition(L(p.At));
}

// Opacity falls in a straight line from 0.55 to zero. The division is reached only after a
// positive duration was set, as Flash gives both values the same number.
void FishingWorld::StepFlash(float dt) {
    if (!_flashRenderer) return;
    if (_flash > 0) {
        _flash -= dt;
        _flashRenderer->SetColor(
            {_flashColor.r, _flashColor.g, _flashColor.b, 0.55f * Clamp01(_flash / _flashLife)});
    } else {
        _flashRenderer->SetColor({1, 1, 1, 0});
    }
}

}  // namespace Games::Fishing
