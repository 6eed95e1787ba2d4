// The sea's core: static tables, Init and its teardown, Clear, table state, and the frame's order.

#include "games/fishing/sea/FishingWorld.h"

#include <cmath>

#include "games/fishing/sea/SeaMath.h"
#include "kit/core/Random.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/ParticleSystem.h"
#include "kit/gfx/Sprite.h"
#include "kit/gfx/Texture.h"

namespace Games::Fishing {

using namespace Sea;
using Kit::Color;
using Kit::Gfx::SpriteRenderer;

const std::array<std::array<Color, 3>, 8> FishingWorld::SeatColours = {{
    {{{1, 0.8f, 0.25f}, {1, 0.55f, 0.12f}, {1, 0.96f, 0.65f}}},
    {{{0.85f, 0.92f, 1}, {0.6f, 0.7f, 0.9f}, {1, 1, 1}}},
    {{{0.2f, 0.95f, 0.9f}, {0.1f, 0.7f, 0.75f}, {0.75f, 1, 1}}},
    {{{0.3f, 1, 0.45f}, {0.1f, 0.75f, 0.3f}, {0.8f, 1, 0.8f}}},
    {{{0.3f, 0.6f, 1}, {0.15f, 0.35f, 1}, {0.75f, 0.88f, 1}}},
    {{{0.8f, 0.4f, 1}, {0.6f, 0.2f, 0.95f}, {0.95f, 0.8f, 1}}},
    {{{1, 0.3f, 0.35f}, {0.85f, 0.1f, 0.2f}, {1, 0.8f, 0.8f}}},
    {{{1, 0.55f, 0.25f}, {0.85f, 0.35f, 0.12f}, {1, 0.85f, 0.65f}}},
}};

// The rows differ in length (five colours in the last, three in the others), so an index must be
// drawn from the row's own size.
const std::array<std::vector<Color>, 4> FishingWorld::BlastColours = {{
    {{0.25f, 0.95f, 1}, {0.35f, 0.6f, 1}, {0.8f, 1, 1}},
    {{0.85f, 0.4f, 1}, {1, 0.45f, 0.85f}, {0.6f, 0.55f, 1}},
    {{1, 0.78f, 0.25f}, {1, 0.5f, 0.2f}, {1, 0.95f, 0.6f}},
    {{1, 0.35f, 0.4f}, {1, 0.85f, 0.25f}, {0.35f, 1, 0.55f}, {0.35f, 0.75f, 1}, {0.85f, 0.45f, 1}},
}};

FishingWorld::FishingWorld() : _serverMs([] { return 0.0; }) { _plants.reserve(20); }

FishingWorld::~FishingWorld() = default;

void FishingWorld::OnDestroy() {
    // The scene objects went first with the owner's children: forget them, touch none.
    _plants.clear();
    _plantSlices.clear();
    _fish.clear();
    _bullets.clear();
    _spareBullets.clear();
    _nets.clear();
    _particles.clear();
    _emitters.clear();
    _popups.clear();
    _flips.clear();
    _seats.clear();
    _playerSeat = nullptr;
    _windowLabel.reset();
    // A null root stops a later Update at its first line and makes ScreenPointOf hand its point
    // back unchanged.
    _root = nullptr;
}

float FishingWorld::Rand() const { return Kit::Random::Value(); }

FishingWorld::Vec2 FishingWorld::RandomDirection() const {
    const float a = Rand() * 2 * Pi;
    return {std::cos(a), std::sin(a)};
}

FishingWorld::Vec2 FishingWorld::InsideUnitCircle() const {
    // A disc's area grows with the square of its radius, so the root spreads the points evenly; a
    // plain Rand() would crowd the centre. A draw of 0.25 gives radius 0.5, and a quarter of the
    // draws land within that half-radius circle, which is a quarter of the area.
    const float r = std::sqrt(Rand());
    return RandomDirection() * r;
}

// Without an audio object nothing is raised on `Played` either, so listeners hear just what was
// handed to the audio.
void FishingWorld::PlaySound(FishSound sound, float volume, float pitch) const {
    if (!_audio) return;
    _audio->Play(sound, volume, pitch);
    Played.Raise(sound, volume, pitch);
}

// The sea runs on two clocks: this local one drives the cannon's pulse, the lock mark and the
// rays, while `_serverMs`, in milliseconds, drives the fish and the freeze tint. Their values must
// not be mixed.
double FishingWorld::Now() const { return Kit::Time::ScaledTime(); }

// Init calls this before each build, the first included, so it has to cope with null pointers and
// empty lists.
void FishingWorld::TearDown() {
    // Everything a build made goes, so a second entry never leaves ghost cannons or labels.
    Clear();
    ReleasePlants();
    // A spare bullet still holds its hidden scene object, so both lists need the same treatment.
    for (auto* list : {&_bullets, &_spareBullets}) {
        for (auto& b : *list)
            if (b->T) b->T->Destroy();
        list->clear();
    }
    // Nets and particles point at emitters without owning them, so they go before the emitters are
    // destroyed.
    _nets.clear();
    _particles.clear();
    for (const Emitter& e : _emitters) e.E->Owner().Destroy();
    _emitters.clear();
    _popups.clear();
    _flips.clear();
    // The masks hang from the owner, not from `_root`, so destroying the root below would leave
    // them behind.
    for (SR*& m : _masks) {
        if (m) ObjectOf(m).Destroy();
        m = nullptr;
    }
    if (_root) _root->Destroy();
    _root = nullptr;
    _sea = _freezeTint = _flashRenderer = nullptr;
    _cannonBase = _cannonBody = _cannonGlow = _ionRing = _muzzle = _lockMark = nullptr;
    _cannonPivot = nullptr;
    _rays.clear();
    _aimDots.clear();
    _windowLabel.reset();
    _windowValue = -1;
    // Bullets carry a raw pointer to the seat that fired them, and `_playerSeat` is another. The
    // bullets are gone by now, and the player's pointer is reset together with the list.
    _seats.clear();
    _playerSeat = nullptr;
}

// The config is copied, but the camera and audio are kept as raw pointers and must outlive their
// use here. Either may be null: the sea then leaves the camera setup out or stays silent.
void FishingWorld::Init(const ConfigDto& cfg, Kit::Gfx::Camera* camera, FishingAudio* audio,
                        std::function<double()> serverMs) {
    TearDown();
    _cfg = cfg;
    _cam = camera;
    _audio = audio;
    // Calling an empty std::function throws, and Update calls this one each frame, so an empty
    // argument becomes a clock that stays at zero.
    _serverMs = serverMs ? std::move(serverMs) : std::function<double()>([] { return 0.0; });
    _startedAt = Now();
    // The size must be set before anything is placed, because L centres the scene on it: on a 1600
    // by 900 table, sea point (0, 0) becomes (-800, 450) and (1600, 900) becomes (800, -450).
    _w = cfg.world.w;
    _h = cfg.world.h;
    _cannon = {cfg.world.cannon.x, cfg.world.cannon.y};

    if (_cam) {
        _cam->SetOrthographic(true);
        // Every layer of the sea has its own sorting order: within one, sprites of a picture
        // may be drawn together.
        _cam->SetGroupTies(true);
        _cam->Owner().Transform().SetLocalPosition({0, 0, -10});
        _cam->Owner().Transform().SetLocalEulerAngles({0, 0, 0});
        _cam->SetClearFlags(Kit::Gfx::ClearMode::SolidColor);
        _cam->SetBackgroundColor({0.06f, 0.02f, 0.03f, 1});
    }

    // Reset first, so that a rebuild without the digits picture leaves Glyphs() null instead of
    // keeping the earlier set.
    _glyphs.reset();
    if (auto digits = FishingAssets::Texture("Fx/digits")) {
        DigitLabel::Glyphs glyphs;
        // The cells stand in one row, each 64 wide and 88 high. The last, number 13, spans x 832
        // to 896, so the picture must be at least that wide.
        for (int i = 0; i < 14; ++i)
            glyphs.push_back(FishingAssets::Keep(
                Kit::Gfx::Sprite::Create(digits, Kit::Rect(64.0f * i, 0, 64, 88), {0.5f, 0.5f}, 100)));
        _glyphs = std::move(glyphs);
    }
    _coin = FishingAssets::CoinFrames();
    _fire.reset();
    // The size test covers four columns and two rows of 256. A smaller picture leaves `_fire`
    // empty, so no frame is cut from outside it.
    if (auto fire = FishingAssets::Texture("Fx/fire");
        fire && fire->Width() >= 1024 && fire->Height() >= 512) {
        std::vector<SpritePtr> frames;
        const float h = static_cast<float>(fire->Height());
        // Rows are counted back from the height. With a height of 512, frame 0 starts at (0, 256),
        // and frame 5, in column 1 of the second row, starts at (256, 0).
        for (int i = 0; i < 8; ++i)
            frames.push_back(FishingAssets::Keep(Kit::Gfx::Sprite::Create(
                fire, Kit::Rect(256.0f * (i % 4), h - 256.0f * (i / 4 + 1), 256, 256), {0.5f, 0.5f}, 100)));
        _fire = std::move(frames);
    }

    _root = &Kit::SceneObject::Create("sea", &Owner());

    auto leather = FishingAssets::Texture("Table/leather");
    if (leather) leather->SetWrap(Kit::Gfx::WrapMode::Repeat);
    for (int i = 0; i < 4; ++i) {
        auto& o = Kit::SceneObject::Create("leather" + std::to_string(i), &Owner());
        auto& r = o.AddComponent<SpriteRenderer>();
        if (leather) {
            r.SetSprite(Kit::Gfx::Sprite::Create(leather, {0.5f, 0.5f}, 100));
            r.SetDrawMode(Kit::Gfx::SpriteDrawMode::Tiled);
        }
        if (auto m = FishingAssets::Alpha()) r.SetSharedMaterial(m);
        // This is the highest of the sorting orders, so the leather covers even the freeze tint
        // and the flash.
        r.SetSortingOrder(OrderMask);
        r.SetColor({0.8f, 0.8f, 0.8f, 1});
        _masks[static_cast<size_t>(i)] = &r;
    }

    auto& floor = Kit::SceneObject::Create("floor", _root);
    _sea = &floor.AddComponent<SpriteRenderer>();
    // The view and screen bounds start as the whole table, replacing those of an earlier build,
    // and are set before SeaPicture runs.
    _vx0 = _vy0 = _sx0 = _sy0 = 0;
    _vx1 = _sx1 = _w;
    _vy1 = _sy1 = _h;
    SeaPicture();
    _plateTint = ThemeColour(cfg.theme.plate);
    if (auto sea = FishingAssets::SeaMaterial()) {
        const Color tint = ThemeColour(cfg.theme.sea);
        sea->SetFloat("_Aspect", _w / _h);
        // The tint is raised by 5%, alpha included, so a channel at 1 goes in as 1.05.
        sea->SetColor("_Tint", {tint.r * 1.05f, tint.g * 1.05f, tint.b * 1.05f, tint.a * 1.05f});
        sea->SetFloat("_Vignette", 0.06f);
        sea->SetFloat("_Caustic", 0.7f);
        _sea->SetSharedMaterial(sea);
    } else if (auto alpha = FishingAssets::Alpha()) {
        _sea->SetSharedMaterial(alpha);
    }
    _sea->SetSortingOrder(OrderSea);

    for (int i = 0; i < 4; ++i) {
        SR* ray = NewSprite("ray", FishingAssets::Fx("ray"), OrderRays, true);
        ray->Owner().SetParent(_root, false);
        ray->SetColor({0.7f, 0.95f, 1, 0.07f});
        _rays.push_back(ray);
    }

    BuildPlants();

    auto under = [](SR* r, Kit::SceneObject* parent) {
        r->Owner().SetParent(parent, false);
        return r;
    };
    // The tint and the flash are built once at alpha 0 and later only recoloured. They reach well
    // past the table: 1.7 times 1600 by 900 is 2720 by 1530.
    _freezeTint = under(NewSprite("freeze", FishingAssets::Fx("glow"), OrderOverlay, false), _root);
    Fit(_freezeTint, 1.7f * _w, 1.7f * _h);
    _freezeTint->SetColor({0.45f, 0.8f, 1, 0});
    _flashRenderer = under(NewSprite("flash", FishingAssets::Fx("glow"), OrderOverlay + 1, true), _root);
    Fit(_flashRenderer, 1.9f * _w, 1.9f * _h);
    _flashRenderer->SetColor({1, 1, 1, 0});

    // The glow, body, muzzle flash and ion ring are children of this pivot, so turning it turns
    // them together. The base hangs from `_root` and stays still.
    _cannonPivot = &Kit::SceneObject::Create("cannon", _root);
    _cannonPivot->Transform().SetLocalPosition(L(_cannon));
    _cannonGlow = under(NewSprite("energy", FishingAssets::Fx("glow"), 219, true), _cannonPivot);
    Fit(_cannonGlow, 420);
    _cannonGlow->SetColor({1, 0.7f, 0.2f, 0});
    // A missing look, or one whose size is zero or less, falls back to 330.
    const float size = Look() && Look()->size > 0 ? Look()->size : 330;
    _cannonBase = under(NewSprite("base", FishingAssets::CannonBase(0, 0.297f), 219, false), _root);
    FitCannon(_cannonBase, size);
    _cannonBase->Owner().SetActive(false);
    SpritePtr turret = FishingAssets::CannonTurret(0, 0.297f);
    if (!turret) turret = FishingAssets::Cannon(2);
    _cannonBody = under(NewSprite("body", turret, OrderCannon, false), _cannonPivot);
    FitCannon(_cannonBody, size);
    _muzzle = under(NewSprite("muzzle", FishingAssets::Fx("muzzle"), 221, true), _cannonPivot);
    Fit(_muzzle, Look() ? std::max(Look()->flash, 1.0f) : 170);
    _muzzle->SetColor({1, 1, 1, 0});
    _ionRing = under(NewSprite("ion", FishingAssets::Fx("ionring"), 222, true), _cannonPivot);
    Fit(_ionRing, 230);
    _ionRing->SetColor({0.7f, 0.9f, 1, 0});

    BuildStations();

    _lockMark = under(NewSprite("lock", FishingAssets::Fx("ring"), 255, true), _root);
    _lockMark->SetColor({1, 0.3f, 0.2f, 0});
    // StepAimDots spaces the dots by the size of this list, so changing the count here respaces
    // them without further edits.
    for (int i = 0; i < 14; ++i) {
        SR* dot = under(NewSprite("dot", FishingAssets::Fx("speck"), 245, true), _root);
        dot->SetColor({1, 1, 1, 0});
        _aimDots.push_back(dot);
    }
}

// The ids are copied first because RemoveFish changes `_fish`, and erasing the entry in hand would
// break a loop over the map.
void FishingWorld::Clear() {
    std::vector<int32_t> ids;
    for (const auto& [id, view] : _fish) ids.push_back(id);
    for (int32_t id : ids) RemoveFish(id);
    _known.clear();
    _groupLabelled.clear();
}

// A null list means no freezes, and the earlier ones are dropped in either case. The strict test
// leaves out empty and reversed spans: one from 5000 to 5000 is not kept.
void FishingWorld::SetFreezes(const std::vector<FreezeDto>* freezes) {
    _freezes.clear();
    if (!freezes) return;
    for (const FreezeDto& f : *freezes)
        if (f.from < f.to) _freezes.push_back(f);
}

// Both flags are judged at the moment of this call and then held, so an end time passing shows
// only at the next SetState. At exactly the end time the flag is already off.
void FishingWorld::SetState(const StateDto& state, double nowMs) {
    _ion = nowMs < state.ionUntil;
    _energy = nowMs < state.energyUntil;
}

// The order matters. Fish move first, so the lock mark lands on this frame's position. Bullets
// step before the emitters are cleared, and nets and particles after, so an effect begun by a
// bullet is drawn once, in the fresh pass.
void FishingWorld::Update() {
    if (!_root) return;
    const double nowMs = _serverMs();
    const float dt = Kit::Time::DeltaTime();
    const double t = Now();
    StepFish(nowMs, dt);
    StepTurrets(dt);
    StepCannon(dt, t);
    StepAimDots();
    StepBullets(dt);
    // The effects' emitters are drawn anew from here; what opened earlier this frame is redrawn.
    ClearEmitters();
    StepNets(dt);
    if (_ambient) SpawnAmbient();
    StepParticles(dt);
    StepFlips();
    StepPopups();
    StepFlash(dt);
    StepFreezeTint(nowMs, dt);
    StepLockMark(t);
    SwayPlants();
    AnimateSeats();
    StepRays(t);
}

// Turns the other seats' cannons; the player's own is left to StepCannon. Each frame closes a
// share `k` of the remaining angle: a TurnSpeed of 0.5 gives 0.4, so a gap of 40 degrees shrinks
// by 16.
void FishingWorld::StepTurrets(float dt) {
    const float k = Clamp(0.8f * TurnSpeed(), 0, 1);
    for (auto& seat : _seats) {
        if (seat->Player || !seat->Pivot) continue;
        float target = -seat->Angle;
        // The aim is measured from the seat's facing, held within 88 degrees to either side, then
        // turned back into a scene angle. For a seat at 180 aiming at 170 degrees, 180 - 170 = 10
        // is within the limit, so the target is 10 - 180 = -170, ten degrees off the rest angle of
        // -180.
        if (seat->Aiming) target = Clamp(Wrap(seat->Angle - seat->AimAngle * Deg), -88, 88) - seat->Angle;
        const float z = AngleOf(*seat->Pivot);
        // Wrapping the difference takes the short way round: from 170 to -170 is a turn of 20
        // degrees, not -340.
        SetAngle(*seat->Pivot, z + Wrap(target - z) * k);
        seat->Recoil = std::max(0.0f, seat->Recoil - dt * RecoilSpeed());
        if (seat->CannonR)
            seat->CannonR->Owner().Transform().SetLocalPosition(
                {0, -0.9f * RecoilDistance() * seat->Recoil, 0});
    }
}

void FishingWorld::StepCannon(float dt, double t) {
    if (!_cannonPivot) return;
    const float z = AngleOf(*_cannonPivot);
    // `_aimAngle` is in radians, zero pointing up the screen and growing to the right, while scene
    // angles grow counter-clockwise, hence the minus sign. An aim of 90 degrees to the right puts
    // the pivot at -90.
    SetAngle(*_cannonPivot, z + Wrap(-_aimAngle * Deg - z) * Clamp(TurnSpeed(), 0, 1));
    _recoil = std::max(0.0f, _recoil - dt * RecoilSpeed());
    if (_cannonBody) _cannonBody->Owner().Transform().SetLocalPosition({0, -RecoilDistance() * _recoil, 0});
    if (_muzzle) {
        // Placed anew each frame, so the flash follows the muzzle when the cannon's look changes.
        // Its alpha falls by 9 a second, so a full flash is gone in about 0.11 seconds.
        _muzzle->Owner().Transform().SetLocalPosition({0, DrawMuzzle() + 8, 0});
        SetAlpha(_muzzle, std::max(0.0f, _muzzle->GetColor().a - 9 * dt));
    }
    if (_cannonGlow)
        _cannonGlow->SetColor(
            {1, 0.7f, 0.2f, _energy ? 0.55f + 0.2f * static_cast<float>(std::sin(8 * t)) : 0});
    if (_ionRing) {
        _ionRing->SetColor({0.7f, 0.9f, 1, _ion ? 0.9f : 0});
        // One turn takes four seconds. The remainder is taken in double before narrowing, so the
        // spin stays smooth however large the time grows.
        SetAngle(_ionRing->Owner(), static_cast<float>(std::fmod(90 * t, 360.0)));
    }
}

// Once the player has a seat, aiming starts from where that seat's cannon is drawn; until then,
// from the configured cannon point.
FishingWorld::Vec2 FishingWorld::PlayerOrigin() const {
    return _playerSeat ? _playerSeat->VisualCannon : _cannon;
}

void FishingWorld::StepAimDots() {
    const float n = static_cast<float>(_aimDots.size());
    for (size_t i = 0; i < _aimDots.size(); ++i) {
        SR* dot = _aimDots[i];
        // Dividing by one more than the count keeps dots off both ends: 14 dots stand at 1/15 to
        // 14/15 of the way, fading from about 0.34 alpha to 0.19.
        const float r = (static_cast<float>(i) + 1) / (n + 1);
        if (!_aimShown) {
            SetAlpha(dot, 0);
            continue;
        }
        // The line starts 20 units beyond the muzzle along the aimed direction, not along the
        // pivot, which may still be turning towards it.
        const Vec2 s = PlayerOrigin() + Vec2{std::sin(_aimAngle), -std::cos(_aimAngle)} * (DrawMuzzle() + 20);
        dot->Owner().Transform().SetLocalPosition(L(s + (_aimTarget - s) * r));
        Fit(dot, 24);
        dot->SetColor({1, 1, 1, (1 - 0.5f * r) * 0.35f});
    }
}

void FishingWorld::StepFreezeTint(double nowMs, float dt) {
    if (!_freezeTint) return;
    float a = _freezeTint->GetColor().a;
    const float goal = nowMs < _frozenUntil ? 0.38f : 0;
    // Eases towards the goal by a share of the gap: at 60 frames a second that is a tenth, so the
    // first frame goes from 0 to 0.038. The clamp stops a frame longer than a sixth of a second
    // from overshooting.
    a += (goal - a) * Clamp01(6 * dt);
    _freezeTint->SetColor({0.45f, 0.8f, 1, a});
}

void FishingWorld::StepLockMark(double t) {
    if (!_lockMark) return;
    // The fish is looked up by id each frame, so no pointer to a removed view is kept. Id 0 means
    // no lock; a dying or absent fish hides the mark but leaves `_lockFish` set.
    auto it = _fish.find(_lockFish);
    if (_lockFish != 0 && it != _fish.end() && !it->second->Dying) {
        const FishView& v = *it->second;
        auto& o = _lockMark->Owner();
        o.Transform().SetLocalPosition(L(v.Pos));
        SetUniformScale(o, v.Size * 0.95f / 2.56f * (1 + 0.06f * static_cast<float>(std::sin(8 * t))));
        SetAngle(o, static_cast<float>(std::fmod(60 * t, 360.0)));
        _lockMark->SetColor({1, 0.35f, 0.2f, 0.95f});
    } else {
        _lockMark->SetColor({1, 0.35f, 0.2f, 0});
    }
}

void FishingWorld::StepRays(double t) {
    for (size_t i = 0; i < _rays.size(); ++i) {
        const float fi = static_cast<float>(i);
        const float ft = static_cast<float>(t);
        auto& o = _rays[i]->Owner();
        // The rays stand a quarter of the width apart and sway by 4% of it, each in its own phase.
        // Subtracting 0.5 centres them on the root: on a 1600-wide table the first swings 64
        // either side of x -608.
        o.Transform().SetLocalPosition(
            {(0.12f + 0.25f * fi + 0.04f * std::sin(2 * fi + 0.2f * ft) - 0.5f) * _w, 0.08f * _h, 0});
        SetAngle(o, 14 + 4 * std::sin(0.15f * ft + fi));
        Fit(_rays[i], 0.14f * _w, 1.5f * _h);
        _rays[i]->SetColor({0.7f, 0.95f, 1, 0.06f + 0.03f * std::sin(1.7f * fi + 0.4f * ft)});
    }
}

FishingWorld::Vec2 FishingWorld::ScreenPointOf(Vec2 sea) const {
    if (!_cam || !_root) return sea;
    const Kit::Vector3 world = _root->Transform().TransformPoint(L(sea));
    const Kit::Vector3 screen = _cam->WorldToScreenPoint(world);
    // The camera's y runs up from the bottom and callers want it down from the top: on a screen
    // 1080 high, 200 becomes 880.
    return {screen.x, static_cast<float>(Kit::Gfx::Graphics::ScreenHeight()) - screen.y};
}

}  // namespace Games::Fishing
