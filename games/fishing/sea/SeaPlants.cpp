// Sea plants: a seeded fringe of kelp, grass and anemones along the edges, swaying and bending
// away from passing fish. Every client builds the same fringe for the same sea (seed 7).

#include <cmath>

#include "games/fishing/sea/FishingWorld.h"
#include "games/fishing/sea/SeaMath.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/gfx/Sprite.h"
#include "kit/math/DeterministicMath.h"
#include "kit/math/Mathf.h"

namespace Games::Fishing {

using namespace Sea;

// A fixed list of spots is turned into plants by BuildPlants, which picks a kind, angle and size
// for each from a seeded generator and keeps those PlantFits accepts. A plant is one root object
// with one or three nested parts, and SwayPlants turns those joints and scales the root on each
// call. The random draws are taken in sequence, so adding, removing or reordering one changes the
// plants that follow. The sway uses ordinary trigonometry, since it has no influence on the
// layout.
const std::array<FishingWorld::PlantKind, 5> FishingWorld::PlantKinds = {{
    {"kelp_a", 235, 7, 0.65f, 0.008f},
    {"kelp_b", 220, 8, 0.72f, 0.008f},
    {"grass_a", 155, 5, 0.85f, 0.006f},
    {"grass_b", 145, 6, 0.92f, 0.006f},
    {"anemone_orange", 105, 2.5f, 0.75f, 0.018f},
}};

// Spots are in a 1600 by 900 sea and are rescaled to the real one. Their order matters: the index
// decides the mirroring, and the random sequence runs through them in turn.
const std::array<FishingWorld::Vec2, 18> FishingWorld::PlantSpots = {{
    {65, 38},
    {1535, 38},
    {65, 862},
    {1535, 862},
    {600, 28},
    {1000, 28},
    {600, 872},
    {1000, 872},
    {28, 240},
    {28, 660},
    {1572, 240},
    {1572, 660},
    {245, 38},
    {1355, 38},
    {245, 862},
    {1355, 862},
    {430, 28},
    {1170, 872},
}};

namespace {

// SplitMix64: a fixed algorithm, so the fringe is the same on every platform.
class PlantRandom {
public:
    explicit PlantRandom(uint64_t seed) : state_(seed) {}
    // Relies on unsigned 64-bit arithmetic wrapping round, which C++ defines.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Scales the top 32 bits to 0 up to n - 1 without a division: a draw of half the range with n
    // = 5 gives 2. n must be positive.
    int Below(int n) { return static_cast<int>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32); }
    // Uses 24 bits, as many as a float holds exactly, so the result stays below 1.
    float Fraction() { return static_cast<float>(Next() >> 40) / 16777216.0f; }

private:
    uint64_t state_;
};

}  // namespace

// Measures from the cannon to the nearest point of the box; a cannon inside the box gives zero and
// fails. The fallback 189 is the same sum for CannonSize's default: 330 / 2 + 24.
bool FishingWorld::PlantClearsCannon(float x0, float y0, float x1, float y1, Vec2 cannon) const {
    const float r = Look() && Look()->size > 0 ? CannonSize() * 0.5f + 24 : 189;
    const Vec2 nearest{Clamp(cannon.x, x0, x1), Clamp(cannon.y, y0, y1)};
    return (nearest - cannon).SqrMagnitude() > r * r;
}

// Tests one box around every position the plant can sway to, so a plant accepted here needs no
// checks while moving.
bool FishingWorld::PlantFits(Vec2 at, float turn, float height, float aspect) const {
    // The extra 3% leaves room for the breathing in SwayPlants, at most 1.8% for the kinds listed.
    const float w = 1.03f * height * aspect, h = 1.03f * height;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // Wider than the 25 degrees SwayPlants allows to either side.
    for (int step = -30; step <= 30; ++step) {
        const float th = (turn + static_cast<float>(step)) / Deg;
        // Deterministic trigonometry: the fringe must match on every client.
        const float c = Kit::Deterministic::Cos(th), s = Kit::Deterministic::Sin(th);
        for (float f : {-w / 2, w / 2})
            for (float g : {0.0f, h}) {
                // The base is centred on the spot. Turn 0 points up, 90 left, -90 right and 180
                // down.
                const float x = at.x + f * c - g * s, y = at.y - f * s - g * c;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    x0 -= 2, y0 -= 2, x1 += 2, y1 += 2;
    // Keeps the middle of the sea open: on 1600 by 900, x from 368 to 1232 and y from 252 to 648.
    if (x1 > 0.23f * _w && x0 < 0.77f * _w && y1 > 0.28f * _h && y0 < 0.72f * _h) return false;
    if (_cfg && !_cfg->seats.empty()) {
        for (const SeatPosDto& seat : _cfg->seats)
            if (!PlantClearsCannon(x0, y0, x1, y1, {seat.x, seat.y})) return false;
        return true;
    }
    return PlantClearsCannon(x0, y0, x1, y1, _cannon);
}

void FishingWorld::ReleasePlants() {
    for (Plant& p : _plants)
        if (p.T) p.T->Destroy();
    _plants.clear();
    _plantSlices.clear();
}

// Can be called again at any time, as it releases the old fringe first. A spot is left empty when
// its picture is missing or no acceptable size fits.
void FishingWorld::BuildPlants() {
    ReleasePlants();
    if (!_root) return;
    PlantRandom random(7);
    const float s = std::min(_w / 1600, _h / 900);
    const int n = static_cast<int>(PlantKinds.size());
    int prev = -1;
    for (size_t i = 0; i < PlantSpots.size() && _plants.size() < 20; ++i) {
        int k = (random.Below(n) + 5 * static_cast<int>(i)) % n;
        // Avoids the same kind on two successive spots.
        if (k == prev) k = (prev + 1) % n;
        prev = k;
        const PlantKind& kind = PlantKinds[static_cast<size_t>(k)];
        SpritePtr sprite = FishingAssets::Picture("Sea/Plants/" + kind.Name, Vec2{0.5f, 0});
        if (!sprite) continue;
        const Vec2 spot = PlantSpots[i];
        const Vec2 u{spot.x / 1600, spot.y / 900};
        const Vec2 at{u.x * _w, u.y * _h};
        const Vec2 l{std::min(u.x, 1 - u.x), std::min(u.y, 1 - u.y)};
        // Grows inwards from the nearer edge, compared as fractions of the sea. Spot (600, 28)
        // gives 0.375 against 0.031, so it hangs from the top at 180.
        const float rest = l.x > l.y ? (u.y < 0.5f ? 180.0f : 0.0f) : (u.x < 0.5f ? -90.0f : 90.0f);
        const float d1 = random.Fraction(), d2 = random.Fraction();
        const float turn = rest + 24 * d1 - 12;
        float height = kind.Height * (0.86f + 0.25f * d2) * s;
        const Kit::Rect px = sprite->TextureRect();
        const float aspect = px.width / px.height;
        bool fits = PlantFits(at, turn, height, aspect);
        // Shrinks by 14% a try. The 45% floor below usually ends it sooner: from a start of 0.86,
        // four shrinks leave 0.47 and a fifth 0.40, which is rejected.
        for (int tries = 0; tries < 7 && !fits; ++tries) {
            height *= 0.86f;
            fits = PlantFits(at, turn, height, aspect);
        }
        if (height < 0.45f * kind.Height * s || !fits) continue;
        Plant plant;
        plant.T = &Kit::SceneObject::Create("plant-" + kind.Name, _root);
        plant.T->Transform().SetLocalPosition(L(at));
        SetAngle(*plant.T, turn);
        // Sprites have 100 pixels to the unit, so a 400 pixel picture that should stand 200 high
        // is scaled by 50.
        SetUniformScale(*plant.T, height / (px.height / 100));
        std::vector<SpritePtr> parts;
        std::vector<float> partHeights;
        // Tall pictures are cut in three so that they can curve; the others turn as one piece.
        if (px.height >= 1.4f * px.width && px.height >= 96) {
            const int ph = static_cast<int>(px.height);
            for (int j = 0; j < 3; ++j) {
                // Integer bounds make the slices meet exactly: 100 pixels split at 33 and 66, the
                // last slice taking the spare one.
                const int r0 = ph * j / 3, r1 = ph * (j + 1) / 3;
                auto slice = Kit::Gfx::Sprite::Create(
                    sprite->GetTexture(),
                    Kit::Rect(px.x, px.y + static_cast<float>(r0), px.width, static_cast<float>(r1 - r0)),
                    {0.5f, 0}, 100);
                _plantSlices.push_back(slice);
                parts.push_back(slice);
                partHeights.push_back(static_cast<float>(r1 - r0));
            }
        } else {
            parts.push_back(sprite);
            partHeights.push_back(px.height);
        }
        Kit::SceneObject* parent = plant.T;
        for (size_t j = 0; j < parts.size(); ++j) {
            SR* r = NewSprite("plant-part", parts[j], -195, false);
            r->SetFlipX(i % 2 == 0);
            // Each part hangs on the one before, at its far end, so a joint's turn carries
            // everything beyond it.
            r->Owner().SetParent(parent, false);
            r->Owner().Transform().SetLocalPosition({0, j == 0 ? 0.0f : partHeights[j - 1] / 100, 0});
            plant.Joints.push_back(&r->Owner());
            parent = &r->Owner();
        }
        plant.Turn = turn;
        plant.Base = at;
        plant.Height = height;
        plant.Scale = plant.T->Transform().LocalScale();
        plant.Phase = 2 * Pi * random.Fraction();
        plant.Speed = kind.Speed * (0.85f + 0.3f * random.Fraction());
        plant.Amp = kind.Amp * (0.85f + 0.25f * random.Fraction());
        plant.Breathe = kind.Breathe;
        plant.Kind = kind.Name;
        plant.Mirrored = i % 2 == 0;
        _plants.push_back(std::move(plant));
    }
}

void FishingWorld::SwayPlants() {
    const float t = static_cast<float>(Now());
    // A long frame is capped so that the push does not jump.
    const float dt = std::min(Kit::Time::DeltaTime(), 0.05f);
    for (Plant& p : _plants) {
        if (!p.T) continue;
        const float a = p.Turn / Deg;
        const float s = std::sin(a), c = std::cos(a);
        const Vec2 m = p.Base - Vec2{s, c} * (p.Height / 2);
        float target = 0;
        for (const auto& [id, v] : _fish) {
            if (v->Dying) continue;
            const Vec2 d = v->Pos - m;
            // Taller plants and larger fish react from further away, with the fish's share capped
            // at 90.
            const float reach = 0.55f * p.Height + std::min(0.3f * v->Size, 90.0f);
            const float dist = d.Magnitude();
            // Signed by the side the fish is on, so the plant leans away from it. A fish of size
            // 200 at half reach and 30 or more to the side adds 2.5 degrees.
            if (dist < reach)
                target +=
                    (1 - dist / reach) * Clamp01(v->Size / 200) * Clamp((c * d.x - s * d.y) / 30, -1, 1) * 5;
        }
        target = Clamp(target, -5, 5);
        p.Push = Kit::Mathf::SmoothDamp(p.Push, target, p.PushVelocity, 0.65f, dt, 12);
        // The first wave depends on position, so neighbours swell nearly together; the other two
        // use the plant's own phase.
        const float angle =
            Clamp(p.Push + p.Amp * (0.6f * std::sin(0.27f * t + 2.4f * p.Base.x / _w + 1.7f * p.Base.y / _h) +
                                    std::sin(p.Speed * t + p.Phase) +
                                    0.5f * std::sin(0.37f * p.Speed * t + 2 * p.Phase)),
                  -25, 25);
        // The weights add up to 1, so the tip reaches the full angle while the base moves least:
        // 20 degrees become 4, 7 and 9. BuildPlants makes one or three joints, which fits this
        // table.
        static constexpr float Weights[3] = {0.2f, 0.35f, 0.45f};
        for (size_t j = 0; j < p.Joints.size(); ++j)
            SetAngle(*p.Joints[j], angle * (p.Joints.size() == 1 ? 1 : Weights[j]));
        const float breathe = 1 + p.Breathe * std::sin(1.6f * p.Speed * t + p.Phase);
        // Scaled from the stored Scale, not the current one, so that the breathing does not build
        // up.
        p.T->Transform().SetLocalScale({p.Scale.x * breathe, p.Scale.y * breathe, p.Scale.z * breathe});
    }
}

}  // namespace Games::Fishing
