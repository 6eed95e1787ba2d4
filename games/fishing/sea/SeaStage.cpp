// The sea's stage: fitting the scene to the screen, the seabed, sprite sizing, cannon looks and aim.

#include <cmath>

#include "games/fishing/sea/FishingWorld.h"
#include "games/fishing/sea/SeaMath.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Sprite.h"
#include "kit/gfx/Texture.h"
#include "kit/math/HtmlColor.h"

namespace Games::Fishing {

using namespace Sea;
using Kit::Gfx::SpriteRenderer;

// Places the sea on the screen and records, in sea units, which part is in view and how far the
// stage reaches. CoverSea uses the stage bounds to stretch the seabed, so it runs again after each
// layout and each change of picture. The cannon methods read their settings through small
// accessors that supply defaults when the configuration gives none. Aiming works in sea units with
// y downwards, where angle 0 points up and positive angles turn right.
void FishingWorld::Layout(Kit::Rect field, Vec2 stage, bool rotated, Kit::Rect view) {
    if (!_root || field.width <= 0) return;
    if (_cam) {
        // Half the screen height as orthographic size makes one scene unit one pixel.
        _cam->SetOrthographicSize(static_cast<float>(Kit::Gfx::Graphics::ScreenHeight()) / 2);
        _cam->Owner().Transform().SetLocalEulerAngles({0, 0, rotated ? 90.0f : 0.0f});
    }
    // Pixels per sea unit. A field 800 wide for a sea of 1600 gives 0.5, so a view starting 100
    // pixels left of the field starts at x = -200.
    const float k = field.width / _w;
    _root->Transform().SetLocalScale({k, k, 1});
    _root->Transform().SetLocalPosition(
        {field.x + field.width / 2 - stage.x / 2, field.y + field.height / 2 - stage.y / 2, 0});
    const float vx0 = (view.x - field.x) / k, vx1 = (view.x + view.width - field.x) / k;
    // Screen y grows upwards here and sea y downwards, so the top of the view gives the smaller
    // value.
    const float vy0 = (field.y + field.height - view.y - view.height) / k,
                vy1 = (field.y + field.height - view.y) / k;
    // Must be compared before the old bounds are overwritten. The half unit of tolerance saves
    // placing the stations again for rounding differences.
    const bool same = std::fabs(vx0 - _vx0) <= 0.5f && std::fabs(vx1 - _vx1) <= 0.5f &&
                      std::fabs(vy0 - _vy0) <= 0.5f && std::fabs(vy1 - _vy1) <= 0.5f;
    _vx0 = vx0, _vx1 = vx1, _vy0 = vy0, _vy1 = vy1;
    _sx0 = -field.x / k;
    _sy0 = (field.y + field.height - stage.y) / k;
    _sx1 = (stage.x - field.x) / k;
    _sy1 = (field.y + field.height) / k;
    CoverSea();
    if (!same) RePlaceStations();
    for (SR* m : _masks)
        if (m) m->Owner().SetActive(false);
}

// Scales both sides by one factor, never below 1, so the picture covers the stage without changing
// its proportions. A stage of 2000 by 900 over a sea of 1600 by 900 gives 1.25, a picture of 2000
// by 1125.
void FishingWorld::CoverSea() {
    if (!_sea || !_sea->GetSprite()) return;
    const Kit::Rect px = _sea->GetSprite()->TextureRect();
    const float g = std::max({(_sx1 - _sx0) / _w, (_sy1 - _sy0) / _h, 1.0f});
    _sea->Owner().Transform().SetLocalScale({g * _w / (px.width / 100), g * _h / (px.height / 100), 1});
    _sea->Owner().Transform().SetLocalPosition(L({(_sx0 + _sx1) / 2, (_sy0 + _sy1) / 2}));
}

void FishingWorld::SeaPicture() {
    if (!_sea) return;
    const bool portrait = _cfg && _cfg->layout == "portrait";
    auto texture = FishingAssets::Texture(portrait ? "Sea/seabed_port" : "Sea/seabed_land");
    if (!texture) return;
    _sea->SetSprite(FishingAssets::Keep(Kit::Gfx::Sprite::Create(texture, {0.5f, 0.5f}, 100)));
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    _sea->Owner().Transform().SetLocalScale({_w / (tw / 100), _h / (th / 100), 1});
    CoverSea();
}

// Empty or unreadable text gives white, and the parsed alpha is replaced by 1.
Kit::Color FishingWorld::ThemeColour(const std::string& hex) {
    if (hex.empty()) return Kit::Color::White();
    const auto c = Kit::HtmlColor::Parse(hex);
    if (!c) return Kit::Color::White();
    return {c->r, c->g, c->b, 1};
}

// A null sprite is allowed and leaves the renderer empty; Fit then does nothing until one is set.
SpriteRenderer* FishingWorld::NewSprite(const std::string& name, const SpritePtr& sprite, int order,
                                        bool additive) {
    auto& o = Kit::SceneObject::Create(name, _root ? _root : &Owner());
    auto& r = o.AddComponent<SpriteRenderer>();
    if (sprite) r.SetSprite(sprite);
    r.SetSortingOrder(order);
    auto material = additive ? FishingAssets::Additive() : FishingAssets::Alpha();
    if (!material)
        material = additive ? SpriteRenderer::AdditiveMaterial() : SpriteRenderer::DefaultMaterial();
    r.SetSharedMaterial(material);
    return &r;
}

// Replaces the object's scale so that the sprite has the given size in sea units. A negative
// height means a square.
void FishingWorld::Fit(SpriteRenderer* r, float width, float height) {
    if (!r || !r->GetSprite()) return;
    const Kit::Rect px = r->GetSprite()->TextureRect();
    const float h = height < 0 ? width : height;
    r->Owner().Transform().SetLocalScale({width / (px.width / 100), h / (px.height / 100), 1});
}

// Keeps the picture's proportions before applying the stretches: a 100 by 200 picture at width 330
// becomes 660 high.
void FishingWorld::FitCannon(SpriteRenderer* r, float width) {
    if (!r || !r->GetSprite()) return;
    const Kit::Rect px = r->GetSprite()->TextureRect();
    const float p = px.width > 0 ? px.height / px.width : 1;
    const CannonLookDto* look = Look();
    const float sx = look && look->stretchX > 0 ? look->stretchX : 1;
    const float sy = look && look->stretchY > 0 ? look->stretchY : 1;
    Fit(r, sx * width, p * width * sy);
}

// Points into _cfg, so do not hold the result across a change of configuration.
const CannonLookDto* FishingWorld::Look() const {
    return _cfg && _cfg->cannonLook ? &*_cfg->cannonLook : nullptr;
}
float FishingWorld::CannonSize() const { return Look() && Look()->size > 0 ? Look()->size : 330; }
// Zero is a valid setting here, unlike the neighbouring values, where zero means the default.
float FishingWorld::RecoilDistance() const { return Look() ? Look()->recoil : 16; }
float FishingWorld::RecoilSpeed() const {
    return Look() && Look()->recoilSpeed > 0 ? Look()->recoilSpeed : 6;
}
float FishingWorld::TurnSpeed() const { return Look() && Look()->turnSpeed > 0 ? Look()->turnSpeed : 0.45f; }

const CannonColourDto* FishingWorld::LookOf(int colour) const {
    const CannonLookDto* look = Look();
    if (!look || look->colours.empty()) return nullptr;
    const int n = static_cast<int>(look->colours.size());
    // The second remainder handles negative colours: with 4 entries, -1 gives 3.
    return &look->colours[static_cast<size_t>(((colour % n) + n) % n)];
}

float FishingWorld::ScaleOf(int colour) const {
    const CannonColourDto* c = LookOf(colour);
    return c && c->scale > 0 ? c->scale : 1;
}

// A pivot set for the whole look wins over the colour's own.
float FishingWorld::PivotOf(int colour) const {
    if (Look() && Look()->pivot > 0) return Look()->pivot;
    const CannonColourDto* c = LookOf(colour);
    return c && c->pivot > 0 ? c->pivot : 0.297f;
}

float FishingWorld::DrawMuzzle() const {
    const float m = Look() && Look()->muzzle > 0 ? Look()->muzzle : 139.7f;
    return m * ScaleOf(_playerSeat ? _playerSeat->Index : 0);
}

// Cannons of other seats count at 0.9 of the player's size.
float FishingWorld::MuzzleOf(const Seat& seat) const {
    const float m = Look() && Look()->muzzle > 0 ? Look()->muzzle : 139.7f;
    return m * ScaleOf(seat.Index) * (seat.Player ? 1.0f : 0.9f);
}

int FishingWorld::BarrelsFor(int32_t value) const {
    if (!_cfg || _cfg->tiers.empty()) return 2;
    int n = 2;
    // The last matching tier wins, so the tiers have to be listed in rising order of from.
    for (const TierDto& tier : _cfg->tiers)
        if (value >= tier.from) n = tier.cannons;
    n = std::min(n, 5);
    return n < 3 ? 2 : n;
}

// The turret picture for the seat's colour comes first; the barrel count picks the picture only
// when there is none. The size is set again only when the picture changes.
void FishingWorld::SetCannon(int barrels) {
    _barrels = barrels > 5 ? 5 : barrels < 3 ? 2 : barrels;
    const int colour = _playerSeat ? _playerSeat->Index : 0;
    SpritePtr sprite = FishingAssets::CannonTurret(colour, PivotOf(colour));
    if (!sprite) sprite = FishingAssets::Cannon(_barrels);
    if (sprite && _cannonBody && sprite != _cannonBody->GetSprite()) {
        _cannonBody->SetSprite(sprite);
        FitCannon(_cannonBody, CannonSize() * ScaleOf(colour));
    }
}

void FishingWorld::Aim(Vec2 sea, bool show) {
    const Vec2 origin = PlayerOrigin();
    // The swapped arguments measure from straight up: a target directly to the right gives a
    // quarter turn. The angle is in radians.
    _aimAngle = std::atan2(sea.x - origin.x, -(sea.y - origin.y));
    _aimTarget = sea;
    _aimShown = show;
}

// Keeps the aim at least 30 units in front of the seat, whose Angle is in degrees. A target
// further back is moved sideways on its own side instead of being refused.
FishingWorld::Vec2 FishingWorld::ClampAim(Vec2 sea) const {
    if (!_playerSeat) return sea;
    const float a = _playerSeat->Angle / Deg;
    const Vec2 f{std::sin(a), -std::cos(a)};
    const Vec2 d = sea - _cannon;
    const float fwd = std::sin(a) * d.x - std::cos(a) * d.y;
    if (fwd >= 30) return sea;
    // What is left of the offset once its forward part is removed.
    Vec2 p = d - f * fwd;
    // A target straight behind has no side to keep, so the left of the seat is taken; normalizing
    // would otherwise have almost nothing to work on.
    if (p.SqrMagnitude() < 1) p = {-std::cos(a), -std::sin(a)};
    p = p.Normalized();
    const float r = std::max(d.Magnitude(), 250.0f);
    // With the cannon at (800, 800) facing up, a target at (900, 900) lies 141 away, so the least
    // distance of 250 applies and the aim becomes (1050, 770).
    return _cannon + p * r + f * 30;
}

}  // namespace Games::Fishing
