// Bullets and nets: shots fly their precomputed paths, wait for the server's verdict, then open
// one net per reported centre and hand the catches on.

#include <cmath>
#include <limits>

#include "games/fishing/sea/FishingWorld.h"
#include "games/fishing/sea/SeaMath.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/ParticleSystem.h"
#include "kit/gfx/Sprite.h"

namespace Games::Fishing {

using namespace Sea;

// Wraps any index into the eight palettes, negatives included: 9 gives 1 and -1 gives 7.
const std::array<Kit::Color, 3>& FishingWorld::ColoursOfSeat(int index) {
    return SeatColours[static_cast<size_t>(((index % 8) + 8) % 8)];
}

std::vector<FishingWorld::Vec2> FishingWorld::BulletPath(Vec2 turret, Vec2 aim, bool bounce) const {
    std::vector<Vec2> path;
    BulletPath(turret, aim, bounce, path);
    return path;
}

// Lays out the whole flight in advance as corner points, reusing the room in path. It starts
// MuzzleReach out from the turret; a straight shot ends at the aim, a bouncing one reflects off
// the sea's edges.
void FishingWorld::BulletPath(Vec2 turret, Vec2 aim, bool bounce, std::vector<Vec2>& path) const {
    Vec2 d = aim - turret;
    // An aim within one unit of the turret has no useful direction, so the shot goes straight up,
    // towards y 0.
    if (d.SqrMagnitude() < 1) d = {0, -1};
    const float len = d.Magnitude();
    d = len > 0.00001f ? d / len : Vec2{0, 0};
    path.clear();
    path.push_back(turret + d * MuzzleReach);
    if (!bounce) {
        path.push_back(aim);
        return;
    }
    const float speed = _cfg ? _cfg->bulletSpeed : 0;
    // A bouncing shot covers four seconds of flight, counted from the turret: speed 900 gives 3600
    // less the muzzle reach. With no config the loop is skipped and the path is a single point.
    float budget = 4 * speed - MuzzleReach;
    Vec2 p = path[0];
    const int maxBounces = std::min(_cfg ? _cfg->maxBounces : 0, MaxReflections);
    int reflections = 0;
    constexpr float Inf = std::numeric_limits<float>::infinity();
    while (budget > 1) {
        // Distance along the unit direction to the wall ahead on each axis. With _w 1600, x 1000
        // and d.x 0.6 it is 1000. An axis without movement never reaches its wall.
        const float tx = d.x > 0 ? (_w - p.x) / d.x : d.x < 0 ? -p.x / d.x : Inf;
        const float ty = d.y > 0 ? (_h - p.y) / d.y : d.y < 0 ? -p.y / d.y : Inf;
        const float m = std::min({tx, ty, budget});
        if (!std::isfinite(m)) break;  // a zero direction goes nowhere
        p = p + d * m;
        path.push_back(p);
        budget -= m;
        // Tested after the leg is added, so two allowed bounces give up to three legs.
        if (budget <= 1 || reflections >= maxBounces) break;
        ++reflections;
        // In an exact corner x turns first; the next leg then has no length and turns y, which
        // uses up a second reflection.
        if (tx <= ty)
            d.x = -d.x;
        else
            d.y = -d.y;
    }
}

float FishingWorld::PathLength(const std::vector<Vec2>& path) {
    float sum = 0;
    for (size_t i = 1; i < path.size(); ++i) sum += (path[i] - path[i - 1]).Magnitude();
    return sum;
}

// Walks the legs, taking each length off d: with legs of 100 and 50, d 120 lies 20 into the
// second. Beyond the end it gives the last point and last direction, and an empty path gives the
// origin.
FishingWorld::Vec2 FishingWorld::PointOnPath(const std::vector<Vec2>& path, float d, Vec2* dir) {
    Vec2 direction{0, 1};
    if (path.size() >= 2) direction = (path[1] - path[0]).Normalized();
    if (path.empty()) {
        if (dir) *dir = direction;
        return {};
    }
    for (size_t i = 1; i < path.size(); ++i) {
        const Vec2 seg = path[i] - path[i - 1];
        const float l = seg.Magnitude();
        // The floor keeps a leg of no length from dividing by zero.
        direction = seg / std::max(l, 0.001f);
        if (d <= l) {
            if (dir) *dir = direction;
            return path[i - 1] + direction * d;
        }
        d -= l;
    }
    if (dir) *dir = direction;
    return path.back();
}

void FishingWorld::Fire(int32_t n, Vec2 aim, int32_t cannonValue, bool locked) {
    if (!_playerSeat) return;
    // Locked shots fly straight to their aim even on a table with rebound.
    NewBullet(n, _cannon, aim, cannonValue, _cfg && _cfg->rebound && !locked, nullptr);
    _recoil = 1;
    if (_muzzle) _muzzle->SetColor(Kit::Color::White());
    PlaySound(FishSound::Shot, 0.7f, (cannonValue > 100 ? 0.83f : 0.95f) + 0.1f * Rand());
}

// Matches the verdict to the player's own shot by number; other seats' bullets are passed over. A
// bullet still flying keeps the result until it stops, and one already waiting is resolved here.
void FishingWorld::OnShotResult(const ShotRes& r) {
    for (auto& b : _bullets) {
        if (b->Owner || b->N != r.n) continue;
        b->Result = r;
        // Travel counts from the turret while Dist counts from the path's start, hence the
        // subtraction. A StopAt already set, as on a straight shot, is kept.
        if (r.ok && r.travel >= 1 && b->StopAt < 0)
            b->StopAt = std::max(0.0f, static_cast<float>(r.travel) - MuzzleReach);
        // A refused shot stops where it is, so the next step makes it arrive.
        if (!r.ok) b->StopAt = std::min(b->Dist, b->Length);
        if (b->Arrived) ResolveBullet(*b);
        return;
    }
}

// Builds a shot and adds it to _bullets; a null owner means the player's own. The reference
// outlasts growth of the list, because each bullet is held by its own pointer.
FishingWorld::Bullet& FishingWorld::NewBullet(int32_t n, Vec2 turret, Vec2 aim, int32_t cannonValue,
                                              bool bounce, Seat* owner) {
    std::unique_ptr<Bullet> bullet;
    if (!_spareBullets.empty()) {
        // An ended shot's record, path room and hidden picture, made new.
        bullet = std::move(_spareBullets.back());
        _spareBullets.pop_back();
        // Path, object and sprite are taken out first, because the reset wipes every field.
        std::vector<Vec2> path = std::move(bullet->Path);
        Kit::SceneObject* t = bullet->T;
        SR* kept = bullet->R;
        *bullet = Bullet{};
        bullet->Path = std::move(path);
        bullet->T = t;
        bullet->R = kept;
    } else {
        bullet = std::make_unique<Bullet>();
    }
    Bullet& b = *bullet;
    BulletPath(turret, aim, bounce, b.Path);
    SpritePtr sprite = FishingAssets::Fx("bullet2");
    if (!sprite) sprite = FishingAssets::Fx("bullet");
    SR* r = b.R;
    if (r) {
        r->SetSprite(sprite);
        r->SetColor(Kit::Color::White());
        SetAngle(r->Owner(), 0);
        r->Owner().SetActive(true);
    } else {
        r = NewSprite("bullet", sprite, OrderBullet, true);
    }
    const float k = owner ? 0.85f : 1;
    const float s = Look() && Look()->bulletSize > 0 ? Look()->bulletSize : 1;
    // Value 160 gives 10 + 46 = 56 before scaling. The value's share stops at 34, reached at 544.
    const float width = k * (std::min(static_cast<float>(cannonValue) / 16, 34.0f) + 46) * s;
    Fit(r, width, 3.2f * width);
    const Seat* drawing = owner ? owner : _playerSeat;
    Vec2 o = turret;
    float m = DrawMuzzle();
    if (drawing) {
        const Kit::Color c = ColoursOfSeat(drawing->Index)[0];
        r->SetColor({c.r, c.g, c.b, k});
        // The picture leaves from the visual cannon, while the path keeps to the turret it was
        // given.
        o = drawing->VisualCannon;
        m = MuzzleOf(*drawing);
    }
    const Vec2 start = o + (aim - o).Normalized() * m;
    r->Owner().Transform().SetLocalPosition(L(start));
    b.T = &r->Owner();
    b.R = r;
    b.N = n;
    b.From = b.Path[0];
    b.To = aim;
    // The gap between the drawn muzzle and the true path, which StepBullets closes during the
    // flight.
    b.DrawOffset = start - b.Path[0];
    b.Start = Now();
    b.Cannon = cannonValue;
    b.Length = PathLength(b.Path);
    b.Owner = owner;
    // The floor lets a shot finish even when the config gives no speed.
    b.Speed = std::max(_cfg ? _cfg->bulletSpeed : 0.0f, 100.0f);
    // Needs Length, so it follows it. Having the stop set already keeps a verdict's travel from
    // moving a straight shot's end.
    if (!bounce) b.StopAt = b.Length;
    _bullets.push_back(std::move(bullet));
    return *_bullets.back();
}

// Moves each bullet, lets it wait for its verdict and retires it. Going backwards keeps the
// remaining indexes right when one is erased.
void FishingWorld::StepBullets(float dt) {
    for (size_t i = _bullets.size(); i-- > 0;) {
        Bullet& b = *_bullets[i];
        if (!b.Arrived) {
            b.Dist += dt * b.Speed;
            const float stop = b.StopAt >= 0 ? std::min(b.StopAt, b.Length) : b.Length;
            if (b.Dist >= stop) {
                b.Dist = stop;
                // The aim gives way to the real stopping point, where a net without reported
                // centres will open.
                b.To = PointOnPath(b.Path, b.Dist);
                b.Arrived = true;
                b.ArrivedAt = Now();
                if (b.T) b.T->SetActive(false);
                if (b.Result) ResolveBullet(b);
            } else {
                b.Dist = std::min(b.Dist, b.Length);
                Vec2 dir;
                const Vec2 p = PointOnPath(b.Path, b.Dist, &dir);
                // The drawn offset fades over the first 180 units, or the whole path if shorter.
                // At 90 units g is 0.5 and half the offset is left; at 45 about 84 percent.
                const float g = Clamp01(b.Dist / std::max(std::min(b.Length, 180.0f), 1.0f));
                if (b.T) {
                    b.T->Transform().SetLocalPosition(
                        L(p + b.DrawOffset * (1 - (3 * g * g - 2 * g * g * g))));
                    SetAngle(*b.T, -std::atan2(dir.x, -dir.y) * Deg);
                }
                if (Rand() < 0.7f) {
                    const Kit::Color c =
                        Rand() < 0.5f ? Kit::Color{1, 0.45f, 0.8f, 0.9f} : Kit::Color{1, 0.85f, 0.45f, 0.9f};
                    NewParticle(FishingAssets::Fx("spark"), p + InsideUnitCircle() * 6, dir * -40, 0.28f, 22,
                                4, c, true, 209);
                }
            }
        } else if (!b.Done && Now() - b.ArrivedAt > 1.4) {
            // After 1.4 seconds without a verdict the net opens anyway. The bullet then leaves the
            // list, so a late verdict finds no match.
            ResolveBullet(b);
        }
        if (b.Done) {
            if (b.T) b.T->SetActive(false);
            _spareBullets.push_back(std::move(_bullets[i]));
            _bullets.erase(_bullets.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Opens the nets and hands out the catches, once per bullet: Done is set first, since both the
// verdict and the step can lead here.
void FishingWorld::ResolveBullet(Bullet& b) {
    if (b.Done) return;
    b.Done = true;
    const Seat* shooter = b.Owner ? b.Owner : _playerSeat;
    // No verdict opens one net at the stop, and reported centres open one each. A verdict without
    // centres opens a net only on a table without rebound.
    if (!b.Result) {
        OpenNet(b.To, b.Cannon, shooter);
    } else if (!b.Result->centers.empty()) {
        for (const CenterDto& c : b.Result->centers)
            OpenNet({static_cast<float>(c.x), static_cast<float>(c.y)}, b.Cannon, shooter);
    } else if (!(_cfg && _cfg->rebound)) {
        OpenNet(b.To, b.Cannon, shooter);
    }
    if (!b.Owner)
        PlaySound(FishSound::Net, 0.6f);
    else if (Rand() < 0.4f)
        PlaySound(FishSound::Net, 0.25f);
    if (!b.Result) return;
    const ShotRes result = *b.Result;  // catches may add bullets' effects; keep our own copy
    // A hit fish may have left the sea since the shot, so missing ids are skipped.
    for (int32_t id : result.hits)
        if (auto it = _fish.find(id); it != _fish.end()) it->second->HitFlash = 1;
    for (const CaughtDto& group : result.caught) {
        if (b.Owner)
            OthersCatch(group, b.Owner);
        else
            Catch(group);
    }
}

// Adds a burst of layered pictures and loose particles in the shooter's colours, or in tier
// colours when there is no shooter.
void FishingWorld::OpenNet(Vec2 at, int32_t cannonValue, const Seat* shooter) {
    const int tier = TierOf(cannonValue);
    const std::span<const Kit::Color> palette =
        shooter ? std::span<const Kit::Color>(ColoursOfSeat(shooter->Index))
                : std::span<const Kit::Color>(BlastColours[static_cast<size_t>(_energy ? 2 : tier)]);
    const size_t n = palette.size();
    // The remainder lets a palette of fewer than three colours repeat; it must hold at least one.
    const Kit::Color c0 = palette[0], c1 = palette[1 % n], c2 = palette[2 % n];
    // Net width, on which the layer sizes are based: radius 100 gives 200, or 280 with _energy.
    const float D = 2 * (_cfg ? _cfg->netRadius : 0) * (_energy ? 1.4f : 1);
    const float spin = Rand() * 360;
    struct Layer {
        const char* picture;
        int order;
        bool additive;
        Kit::Color colour;
        float size, life, start, turn, fadeAt, alpha, delay, ease;
    };
    const Layer layers[] = {
        {"glow", 203, true, Kit::Color::White(), 0.9f, 0.22f, 0.4f, 0, 0.1f, 0.9f, 0, 3},
        {"glow", 200, true, c0, 1.6f, 0.5f, 0.3f, 0, 0.25f, 0.55f, 0, 3},
        {"shock", 201, false, c0, 1.25f, 0.42f, 0.15f, 0, 0.3f, 0.7f, 0, 4},
        {"shock", 201, false, c1, 1.6f, 0.5f, 0.2f, 0, 0.25f, 0.4f, 0.08f, 4},
        {"flare", 202, true, c2, 1.3f, 0.3f, 0.5f, 70, 0.25f, 1, 0, 3},
        {"streaks", 202, true, c1, 1.4f, 0.36f, 0.35f, -30, 0.3f, 0.85f, 0, 3},
        {"ripple", 199, false, {0.85f, 1, 1}, 1.9f, 0.9f, 0.3f, 0, 0.35f, 0.3f, 0.12f, 2},
    };
    const double now = Now();
    for (const Layer& layer : layers) {
        NetFx fx;
        const SpritePtr picture = FishingAssets::Fx(layer.picture);
        fx.E = EmitterFor({&picture, 1}, layer.order, layer.additive);
        fx.At = at;
        fx.Colour = layer.colour;
        fx.Angle = spin;
        // A delayed layer is born in the future; StepNets keeps it undrawn until then.
        fx.Born = now + layer.delay;
        fx.Life = layer.life;
        fx.Spin = layer.turn;
        fx.FadeAt = layer.fadeAt;
        fx.Alpha = layer.alpha;
        fx.Ease = layer.ease;
        fx.Start = layer.start;
        fx.Size = D * layer.size;
        // Shown as it opens until the next frame's step draws it (a delayed layer is not yet shown).
        if (layer.delay <= 0) DrawNet(fx, fx.Size * fx.Start, fx.Alpha);
        _nets.push_back(fx);
    }
    const int sparks = 4 * tier + 14;
    for (int i = 0; i < sparks; ++i) {
        const Kit::Color c = palette[static_cast<size_t>(i) % n];
        // Sparks are spread evenly round the circle, each with a little random turn. Tier 2 sends
        // out 22.
        const float a = 2 * Pi * static_cast<float>(i) / static_cast<float>(sparks) + 0.5f * Rand();
        const float speed = D * (1 + 1.2f * Rand());
        NewParticle(FishingAssets::Fx("spark"), at, Vec2{std::cos(a), std::sin(a)} * speed,
                    0.35f + 0.3f * Rand(), 12 + 2 * static_cast<float>(tier), 2, {c.r, c.g, c.b, 1}, true);
    }
    for (int j = 0; j < tier + 3; ++j) {
        const Kit::Color c = palette[static_cast<size_t>(j + 1) % n];
        const Vec2 u = RandomDirection();
        NewParticle(FishingAssets::Fx("flare"), at + u * (0.3f * D), u * (0.5f * D), 0.5f + 0.3f * Rand(),
                    0.35f * D, 4, {c.r, c.g, c.b, 1}, true);
    }
    for (int j = 0; j < 4; ++j)
        NewParticle(FishingAssets::Fx("bubble"), at + InsideUnitCircle() * (0.3f * D),
                    InsideUnitCircle() * 45, 0.9f + 0.5f * Rand(), 10 + 8 * Rand(), 16, {1, 1, 1, 0.8f},
                    false);
}

// Draws the living layers and closes the gaps left by finished ones in a single pass, keeping
// their order.
void FishingWorld::StepNets(float dt) {
    const double now = Now();
    size_t kept = 0;
    for (size_t i = 0; i < _nets.size(); ++i) {
        NetFx& fx = _nets[i];
        const float u = static_cast<float>((now - fx.Born) / fx.Life);
        if (u >= 1) continue;
        if (u >= 0) {
            // Opens fast and then slows: with Ease 3, half the life gives 0.875, so a layer
            // starting at 0.4 stands at 0.925 of its size.
            const float grow = Clamp01(1 - std::pow(1 - u, fx.Ease));
            fx.Angle += fx.Spin * dt;
            // Alpha holds until FadeAt, then falls evenly to zero: 0.9 with FadeAt 0.1 is 0.45 at
            // u 0.55. FadeAt must stay below 1, as the fade divides by what is left.
            DrawNet(fx, fx.Size * (fx.Start + (1 - fx.Start) * grow),
                    u < fx.FadeAt ? fx.Alpha : fx.Alpha * (1 - (u - fx.FadeAt) / (1 - fx.FadeAt)));
        }
        if (kept != i) _nets[kept] = fx;
        ++kept;
    }
    _nets.resize(kept);
}

// Nets have no scene object of their own, so a layer is emitted anew at each step. A missing
// emitter, or no width or alpha, draws nothing.
void FishingWorld::DrawNet(const NetFx& fx, float width, float alpha) const {
    if (fx.E && alpha > 0 && width > 0)
        fx.E->Emit({L(fx.At), {}, width, 1, 0, fx.Colour.WithAlpha(alpha), fx.Angle});
}

}  // namespace Games::Fishing
