#pragma once
// FishingWorld: the shared sea of the fishing table, a flat scene under an orthographic camera.
// It shows what the table session hands it (fish, shots, verdicts, seats, events) and decides
// nothing: fish follow their server paths on the table clock, bullets wait for the verdict, and
// `Won` tells the session when one of the player's catches is shown. Sea units: origin top-left,
// x right, y down, `_w` by `_h`.
//
// Sections (one file each): core (this header's Init, Clear, the frame), stage (layout, sizing,
// cannon looks, aim), stations, fish views, plants, bullets and nets, effects, catches.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "games/fishing/protocol/FishingAssets.h"
#include "games/fishing/protocol/FishingAudio.h"
#include "games/fishing/protocol/FishingRecords.h"
#include "games/fishing/sea/DigitLabel.h"
#include "kit/core/Component.h"
#include "kit/core/Event.h"
#include "kit/gfx/MaterialProperties.h"
#include "kit/math/Color.h"
#include "kit/math/Rect.h"
#include "kit/math/Vector2.h"
#include "kit/math/Vector3.h"

namespace Kit {
class SceneObject;
}
namespace Kit::Gfx {
class Camera;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
}  // namespace Kit::Gfx

namespace Games::Fishing {

class FishingWorld : public Kit::Component {
public:
    using Vec2 = Kit::Vector2;
    using SpritePtr = std::shared_ptr<Kit::Gfx::Sprite>;

    // Sorting orders (later layers on top).
    static constexpr int OrderSea = -200, OrderRays = -190, OrderShadow = 10, OrderFish = 20, OrderBoss = 60,
                         OrderLabel = 150, OrderNet = 200, OrderBullet = 210, OrderCannon = 220,
                         OrderFx = 250, OrderOverlay = 400, OrderMask = 600;
    static constexpr float WindowY = -44, MuzzleReach = 127, SeatPlateW = 360, SeatPlateH = 96,
                           PlateDrop = 120;
    // The most effects one emitter draws at once (room made when it is made, so none is ever
    // allocated on the way); beyond them an effect lives on unseen.
    static constexpr int MaxEffectsPerEmitter = 2048;
    // However the table sizes a bouncing shot, its path stops after this many reflections.
    static constexpr int MaxReflections = 64;

    static constexpr const char* LedColours[8] = {"pink",   "blue", "orange", "green",
                                                  "purple", "red",  "cyan",   "yellow"};
    static constexpr Kit::Color EmptySeat{0.62f, 0.62f, 0.68f, 1};
    static const std::array<std::array<Kit::Color, 3>, 8> SeatColours;
    static const std::array<std::vector<Kit::Color>, 4> BlastColours;

    struct SwimStyle {
        const char* name;
        float amplitude, speed, waves, stiffness, flap, bob;
    };
    static const std::array<SwimStyle, 15> SwimStyles;
    static float SwimPulse(const std::string& style);

    struct PlantKind {
        std::string Name;
        float Height, Amp, Speed, Breathe;
    };
    static const std::array<PlantKind, 5> PlantKinds;
    static const std::array<Vec2, 18> PlantSpots;

    struct Plant {
        Kit::SceneObject* T = nullptr;
        std::vector<Kit::SceneObject*> Joints;
        float Turn = 0, Phase = 0, Speed = 0, Amp = 0, Breathe = 0, Height = 0, Push = 0, PushVelocity = 0;
        Vec2 Base;
        Kit::Vector3 Scale{1, 1, 1};
        std::string Kind;  // the kind's name, for tests and digests
        bool Mirrored = false;
    };

    struct Flip {
        Kit::Gfx::SpriteRenderer* R = nullptr;
        double Born = 0;
        float Life = 0;
        std::vector<SpritePtr> Frames;
    };

    struct FishView {
        FishDto Data;
        Kit::SceneObject* T = nullptr;
        Kit::Gfx::SpriteRenderer* Body = nullptr;
        Kit::Gfx::SpriteRenderer* Shadow = nullptr;
        Kit::Gfx::SpriteRenderer* Glow = nullptr;
        bool Wave = false;
        float Tilt = 180;
        std::shared_ptr<const FishSheet> Sheet;
        float Size = 0, BaseScale = 1;
        bool Dying = false;
        double DyingAt = 0;
        Vec2 Pos;
        float Angle = 0;
        bool Flip = false;
        float HitFlash = 0;
        std::optional<DigitLabel> Label;
        bool Boss = false;
    };

    struct Seat;

    struct Bullet {
        int32_t N = 0;
        Vec2 From, To, DrawOffset;
        double Start = 0;
        Kit::SceneObject* T = nullptr;
        Kit::Gfx::SpriteRenderer* R = nullptr;
        std::optional<ShotRes> Result;
        bool Arrived = false, Done = false;
        double ArrivedAt = 0;
        int32_t Cannon = 0;
        std::vector<Vec2> Path;
        float Length = 0, Dist = 0, StopAt = -1, Speed = 0;
        Seat* Owner = nullptr;
    };

    // One layer of an opening net, drawn by the emitter of its picture (none without one).
    struct NetFx {
        Kit::Gfx::ParticleSystem* E = nullptr;
        Vec2 At;
        Kit::Color Colour = Kit::Color::White();
        double Born = 0;
        float Life = 0, Size = 0, Start = 0.35f, Spin = 25, FadeAt = 0.6f, Alpha = 0.95f, Ease = 3, Angle = 0;
    };

    // A spark, coin, ring, bubble or mote, drawn by the emitter of its picture (none without one).
    struct Particle {
        Kit::Gfx::ParticleSystem* E = nullptr;
        Vec2 Pos, Vel;
        double Born = 0;
        float Life = 0, Size0 = 0, Size1 = 0;
        Kit::Color Color = Kit::Color::White();
        bool Coin = false;
        Vec2 Target;
        bool Seek = false;
        float Fade = 1;
        int Frame = 0;
    };

    struct Popup {
        DigitLabel Label;
        double Born = 0;
        float Life = 0;
        Vec2 Pos;
        float Rise = 0;
        float Height = 0;  // of its glyphs, sea units
        // Where it stands now and how far it reaches each way (sea units).
        Vec2 At, Half;
    };

    struct Seat {
        int Index = 0;
        Vec2 At, Cannon, VisualCannon;
        float Angle = 0;
        bool Player = false, Taken = false;
        std::string Name, Led;
        int32_t CannonValue = 0;
        int64_t Balance = 0;
        Kit::SceneObject* T = nullptr;
        Kit::SceneObject* Pivot = nullptr;
        Kit::Gfx::SpriteRenderer *Plate = nullptr, *LedR = nullptr, *BadgeR = nullptr, *CannonR = nullptr,
                                 *Halo = nullptr, *BaseR = nullptr, *BadgeFrame = nullptr,
                                 *LedFrame = nullptr;
        std::optional<DigitLabel> LedLabel, BadgeLabel;
        int64_t ShownBalance = -1;
        int32_t ShownValue = -1;
        float Recoil = 0, AimAngle = 0;
        bool Aiming = false;
    };

    FishingWorld();
    ~FishingWorld() override;

    // ---- core ------------------------------------------------------------------------------------
    // Builds the sea for a table; a second call first removes the whole earlier build.
    void Init(const ConfigDto& cfg, Kit::Gfx::Camera* camera, FishingAudio* audio,
              std::function<double()> serverMs);
    // Removes every fish view and forgets the ids; shots and effects finish.
    void Clear();
    void SetFreezes(const std::vector<FreezeDto>* freezes);
    void SetState(const StateDto& state, double nowMs);
    void SetLockTarget(int32_t fishId) { _lockFish = fishId; }
    void Update() override;
    void OnDestroy() override;

    Kit::Event<int64_t, const CaughtDto&, Vec2> Won;
    Kit::Event<const FishTypeDto&> BossArrived;
    // Every sound the sea plays (sound, volume, pitch), for the sound's tests.
    Kit::Event<FishSound, float, float> Played;

    // ---- stage -----------------------------------------------------------------------------------
    void Layout(Kit::Rect field, Vec2 stage, bool rotated, Kit::Rect view);
    void SeaPicture();
    void CoverSea();
    static Kit::Color ThemeColour(const std::string& hex);
    Kit::Gfx::SpriteRenderer* NewSprite(const std::string& name, const SpritePtr& sprite, int order,
                                        bool additive);
    static void Fit(Kit::Gfx::SpriteRenderer* r, float width, float height = -1);
    void FitCannon(Kit::Gfx::SpriteRenderer* r, float width);
    const CannonLookDto* Look() const;
    float CannonSize() const;
    float RecoilDistance() const;
    float RecoilSpeed() const;
    float TurnSpeed() const;
    const CannonColourDto* LookOf(int colour) const;
    float ScaleOf(int colour) const;
    float PivotOf(int colour) const;
    float DrawMuzzle() const;
    float MuzzleOf(const Seat& seat) const;
    int BarrelsFor(int32_t value) const;
    void SetCannon(int barrels);
    void Aim(Vec2 sea, bool show);
    Vec2 ClampAim(Vec2 sea) const;
    // The scene position under the root of a sea point.
    Kit::Vector3 L(Vec2 sea) const { return {sea.x - _w / 2, _h / 2 - sea.y, 0}; }

    // ---- stations --------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<Seat>>& Seats() const { return _seats; }
    Seat* MySeat() const { return _playerSeat; }
    void BuildStations();
    Vec2 CannonDisplayPosition(const Seat& seat) const;
    void PlaceStation(Seat& seat);
    void RePlaceStations();
    void SetSeats(const std::vector<SeatInfoDto>* list);
    void SetMySeat(int index);
    void SetSeat(int32_t cannonValue, int64_t coins);
    void PaintSeat(Seat& seat);
    void AnimateSeats();
    void SeatNumbers(Seat& seat, int32_t cannonValue, int64_t coins);
    Kit::Gfx::SpriteRenderer* NumberFrame(const DigitLabel* label, const HudTextDto* look, int order);

    // ---- fish views ------------------------------------------------------------------------------
    void AddFish(const std::vector<FishDto>* fish);
    void CreateFish(const FishDto& f);
    const FishTypeDto* FindType(const std::string& id) const;
    void UpdateFish(FishView& v, double nowMs);
    void RemoveFish(int32_t id);
    int32_t PickFish(Vec2 sea, float tolerance, int32_t minMult) const;
    int32_t BestFish(int32_t minMult) const;
    const FishDto* GetFish(int32_t id) const;
    Vec2 FishPosition(int32_t id) const;
    bool InSea(int32_t id) const;
    const std::map<int32_t, std::unique_ptr<FishView>>& Fish() const { return _fish; }
    static int MermaidFrame(int frames, int fps, float swim, int32_t id, double time,
                            bool* showing = nullptr);
    // Areas (sea units) a fish's value must keep off, such as the keys drawn over the sea; every
    // seat's cannon is kept off as well.
    void KeepLabelsOff(const std::vector<Kit::Rect>& areas) { _keepOff.assign(areas.begin(), areas.end()); }
    // Where a fish's value goes: above the fish, else below it where that is clear, whole inside the
    // visible sea; nothing where neither is clear or the fish is out of sight.
    std::optional<Vec2> LabelPlace(const FishView& v) const;

    // ---- plants ----------------------------------------------------------------------------------
    void BuildPlants();
    void ReleasePlants();
    void SwayPlants();
    bool PlantFits(Vec2 at, float turn, float height, float aspect) const;
    bool PlantClearsCannon(float x0, float y0, float x1, float y1, Vec2 cannon) const;
    const std::vector<Plant>& Plants() const { return _plants; }

    // ---- bullets and nets ------------------------------------------------------------------------
    void Fire(int32_t n, Vec2 aim, int32_t cannonValue, bool locked);
    void OnShotResult(const ShotRes& r);
    Bullet& NewBullet(int32_t n, Vec2 turret, Vec2 aim, int32_t cannonValue, bool bounce, Seat* owner);
    std::vector<Vec2> BulletPath(Vec2 turret, Vec2 aim, bool bounce) const;
    // The same into `path`, reusing its room.
    void BulletPath(Vec2 turret, Vec2 aim, bool bounce, std::vector<Vec2>& path) const;
    static float PathLength(const std::vector<Vec2>& path);
    static Vec2 PointOnPath(const std::vector<Vec2>& path, float d, Vec2* dir = nullptr);
    void ResolveBullet(Bullet& b);
    void OpenNet(Vec2 at, int32_t cannonValue, const Seat* shooter);
    static int TierOf(int32_t cannonValue) {
        return cannonValue >= 1000 ? 3 : cannonValue >= 500 ? 2 : cannonValue >= 100 ? 1 : 0;
    }
    static const std::array<Kit::Color, 3>& ColoursOfSeat(int index);
    const std::vector<std::unique_ptr<Bullet>>& Bullets() const { return _bullets; }
    const std::vector<NetFx>& Nets() const { return _nets; }

    // ---- effects ---------------------------------------------------------------------------------
    Particle& NewParticle(const SpritePtr& sprite, Vec2 pos, Vec2 vel, float life, float size0, float size1,
                          Kit::Color color, bool additive, int order = OrderFx);
    // The one renderer that draws every effect of a picture (or of the coin's frames) at a sorting
    // order and blend: made on first use, kept for the sea's life; nullptr without a picture.
    Kit::Gfx::ParticleSystem* EmitterFor(std::span<const SpritePtr> frames, int order, bool additive);
    size_t EmitterCount() const { return _emitters.size(); }
    void Burst(Vec2 at, int coins, bool big, Vec2 to);
    void Blaze(Vec2 at, float size, float life, std::optional<Kit::Color> tint = std::nullopt);
    void ShowWin(Vec2 at, int64_t pay, bool big);
    void ShowText(Vec2 at, const std::string& text, float height);
    void Explode(Vec2 at, float size, Kit::Color color, bool heavy);
    void Flash(Kit::Color color, float seconds);
    void SpawnAmbient();
    const std::vector<Particle>& Particles() const { return _particles; }
    const std::vector<Popup>& Popups() const { return _popups; }
    const std::vector<Flip>& Flips() const { return _flips; }
    // Ambient spawns off, for tests and pictures that count particles.
    void SetAmbient(bool on) { _ambient = on; }

    // ---- catches and table events ----------------------------------------------------------------
    void Catch(const CaughtDto& c);
    void OthersCatch(const CaughtDto& c, const Seat* seat);
    void StartDeath(FishView& v, Vec2 coinsTo);
    void OnTableEvent(const TableEventDto* e, double nowMs);
    void OnUseResult(const UseRes* u, double nowMs);
    static int CoinsFor(int32_t mult);

    // ---- state read by the session and tests -----------------------------------------------------
    Kit::SceneObject* Root() const { return _root; }
    float W() const { return _w; }
    float H() const { return _h; }
    Vec2 CannonPoint() const { return _cannon; }
    float AimAngle() const { return _aimAngle; }
    int Barrels() const { return _barrels; }
    bool Ion() const { return _ion; }
    bool Energy() const { return _energy; }
    double FrozenUntil() const { return _frozenUntil; }
    const std::vector<FreezeDto>& Freezes() const { return _freezes; }
    Kit::Rect ViewRect() const { return {_vx0, _vy0, _vx1 - _vx0, _vy1 - _vy0}; }
    Kit::Rect ScreenRect() const { return {_sx0, _sy0, _sx1 - _sx0, _sy1 - _sy0}; }
    Kit::Gfx::SpriteRenderer* Floor() const { return _sea; }
    Kit::Gfx::SpriteRenderer* CannonBody() const { return _cannonBody; }
    Kit::Gfx::SpriteRenderer* FreezeTint() const { return _freezeTint; }
    Kit::Gfx::SpriteRenderer* FlashOverlay() const { return _flashRenderer; }
    Kit::Gfx::SpriteRenderer* LockMark() const { return _lockMark; }
    const std::vector<Kit::Gfx::SpriteRenderer*>& AimDots() const { return _aimDots; }
    const std::array<Kit::Gfx::SpriteRenderer*, 4>& Masks() const { return _masks; }
    const DigitLabel::Glyphs* Glyphs() const { return _glyphs ? &*_glyphs : nullptr; }
    // Where a sea point lands on the screen in pixels (x right, y down), through the camera.
    Vec2 ScreenPointOf(Vec2 sea) const;

private:
    using SR = Kit::Gfx::SpriteRenderer;
    float Rand() const;  // uniform in [0, 1)
    Vec2 RandomDirection() const;
    Vec2 InsideUnitCircle() const;
    void PlaySound(FishSound sound, float volume, float pitch = 1) const;
    double Now() const;
    void TearDown();
    void StepFish(double nowMs, float dt);
    void StepTurrets(float dt);
    void StepCannon(float dt, double t);
    void StepAimDots();
    void StepBullets(float dt);
    void StepNets(float dt);
    void StepParticles(float dt);
    void ClearEmitters();
    void DrawNet(const NetFx& fx, float width, float alpha) const;
    void StepFlips();
    void StepPopups();
    void StepFlash(float dt);
    void StepFreezeTint(double nowMs, float dt);
    void StepLockMark(double t);
    void StepRays(double t);
    Vec2 PlayerOrigin() const;

    std::optional<ConfigDto> _cfg;
    float _w = 1600, _h = 900;
    Vec2 _cannon;
    Kit::Gfx::Camera* _cam = nullptr;
    FishingAudio* _audio = nullptr;
    std::function<double()> _serverMs;
    double _startedAt = 0;

    Kit::SceneObject* _root = nullptr;
    SR* _sea = nullptr;
    std::array<SR*, 4> _masks{};
    std::vector<SR*> _rays;
    SR* _freezeTint = nullptr;
    SR* _flashRenderer = nullptr;
    Kit::SceneObject* _cannonPivot = nullptr;
    SR *_cannonBase = nullptr, *_cannonBody = nullptr, *_cannonGlow = nullptr, *_ionRing = nullptr,
       *_muzzle = nullptr;
    SR* _lockMark = nullptr;
    std::vector<SR*> _aimDots;
    std::optional<DigitLabel> _windowLabel;
    int32_t _windowValue = -1;

    std::map<int32_t, std::unique_ptr<FishView>> _fish;
    std::set<int32_t> _known;
    std::set<int32_t> _groupLabelled;
    std::vector<Kit::Rect> _keepOff;
    std::vector<FreezeDto> _freezes;
    std::vector<std::unique_ptr<Bullet>> _bullets;
    // Ended shots, their pictures hidden, taken up again by the next ones fired.
    std::vector<std::unique_ptr<Bullet>> _spareBullets;
    std::vector<NetFx> _nets;
    std::vector<Particle> _particles;
    struct Emitter {
        const Kit::Gfx::Sprite* Key = nullptr;  // the first frame
        int Order = 0;
        bool Additive = false;
        Kit::Gfx::ParticleSystem* E = nullptr;
    };
    std::vector<Emitter> _emitters;
    std::vector<Popup> _popups;
    std::vector<Flip> _flips;
    std::vector<Plant> _plants;
    std::vector<SpritePtr> _plantSlices;
    std::vector<std::unique_ptr<Seat>> _seats;
    Seat* _playerSeat = nullptr;
    std::vector<int32_t> _dead;  // ids collected during the fish pass

    std::optional<DigitLabel::Glyphs> _glyphs;
    std::vector<SpritePtr> _coin;
    std::optional<std::vector<SpritePtr>> _fire;

    float _aimAngle = 0;
    Vec2 _aimTarget;
    bool _aimShown = false;
    float _recoil = 0;
    float _flash = 0, _flashLife = 0.01f;
    Kit::Color _flashColor = Kit::Color::White();
    double _frozenUntil = 0;
    int32_t _lockFish = 0;
    bool _ion = false, _energy = false;
    int _barrels = 2;
    double _coinSoundAt = -1;
    int32_t _seatValue = -1;
    int64_t _seatCoins = -1;
    Kit::Color _plateTint = Kit::Color::White();
    float _vx0 = 0, _vy0 = 0, _vx1 = 1600, _vy1 = 900;
    float _sx0 = 0, _sy0 = 0, _sx1 = 1600, _sy1 = 900;
    std::optional<Kit::Gfx::PropertyBlock> _swimBlock;
    bool _ambient = true;
};

}  // namespace Games::Fishing
