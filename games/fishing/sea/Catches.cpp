// Catches and table events: caught fish die with coins flying to the catcher, the player's win
// popup and `Won`, other seats' shots, bombs and catches, and the player's own item results.

#include <cmath>

#include "games/fishing/sea/FishingWorld.h"
#include "games/fishing/sea/SeaMath.h"
#include "kit/core/SceneObject.h"

namespace Games::Fishing {

using namespace Sea;

namespace {
// Writes a comma before a digit whenever the digits left, itself included, are a multiple of
// three: 1234567 breaks at 6 and 3 left, giving 1,234,567. The sign is dropped, so -1500 reads
// 1,500.
std::string WithSeparators(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
}  // namespace

// A sixth of the multiplier, rounded, plus 2, held to 3..12: x2 gives 2, raised to 3; x20 gives 5;
// x60 reaches the cap of 12.
int FishingWorld::CoinsFor(int32_t mult) {
    return std::clamp(static_cast<int>(std::nearbyint(static_cast<double>(mult) / 6)) + 2, 3, 12);
}

// Dying and DyingAt hand the fish over to the fade in StepFish, which removes it half a second
// later. UpdateFish skips dying fish, so Pos stays where the fish was hit.
void FishingWorld::StartDeath(FishView& v, Vec2 coinsTo) {
    v.Dying = true;
    v.DyingAt = Now();
    Burst(v.Pos, CoinsFor(v.Data.mult), v.Boss, coinsTo);
    if (v.Boss)
        Explode(v.Pos, 1.6f * v.Size, {1, 0.85f, 0.35f, 1}, false);
    else
        Explode(v.Pos, v.Size, {0.7f, 0.95f, 1, 1}, false);
    if (v.Boss)
        Blaze(v.Pos, 2.2f * v.Size, 0.9f);
    else if (v.Data.mult >= 20)
        Blaze(v.Pos, 1.5f * v.Size, 0.6f);
    else
        return;
    // An ordinary fish of x20 or more stops after its single blaze; the ring and the firework are
    // for bosses.
    if (!v.Boss) return;
    // Odd and even blazes alternate in size and colour, and the third argument climbs from 0.7 to
    // 1.3 over the six.
    for (int i = 0; i < 6; ++i)
        Blaze(v.Pos + InsideUnitCircle() * (1.1f * v.Size), (i % 2 ? 1.5f : 1.2f) * v.Size,
              0.7f + 0.12f * static_cast<float>(i),
              i % 2 ? Kit::Color::White() : Kit::Color{1, 0.55f, 0.85f, 1});
    NewParticle(FishingAssets::Fx("firework"), v.Pos, {}, 1.1f, 0.6f * v.Size, 3.4f * v.Size,
                Kit::Color::White(), true, 258);
}

// The player's own catch. Ids without a view are passed over, and if none is found neither `Won`
// nor the popup happens. Fish already dying still count, so the player's win shows even when
// another seat's catch started the death first.
void FishingWorld::Catch(const CaughtDto& c) {
    Vec2 sum;
    int found = 0;
    for (int32_t id : c.fish) {
        auto it = _fish.find(id);
        if (it == _fish.end()) continue;
        sum = sum + it->second->Pos;
        ++found;
        StartDeath(*it->second, _cannon);
    }
    if (found == 0) return;
    // The popup and `Won` use the mean position of the fish found, not of all the ids sent.
    const Vec2 at = sum / static_cast<float>(found);
    Won.Raise(c.pay, c, at);
    ShowWin(at, c.pay, c.mult >= 100 || c.boss);
}

// Another seat's catch: it never raises `Won`, and it skips fish already dying so that their fade
// is not restarted. Without a seat the coins fly to the player's cannon.
void FishingWorld::OthersCatch(const CaughtDto& c, const Seat* seat) {
    if (c.fish.empty()) return;
    Vec2 sum;
    int found = 0;
    for (int32_t id : c.fish) {
        auto it = _fish.find(id);
        if (it == _fish.end() || it->second->Dying) continue;
        sum = sum + it->second->Pos;
        ++found;
        StartDeath(*it->second, seat ? seat->Cannon : _cannon);
    }
    // Checked after the loop, so the fish die even when there are no glyphs to draw the amount
    // with.
    if (found == 0 || !_glyphs) return;
    const Vec2 at = sum / static_cast<float>(found);
    const float height = c.boss || c.mult >= 100 ? 62.0f : 38.0f;
    DigitLabel label(_root, &*_glyphs, "+" + WithSeparators(c.pay), height, 288, {0.85f, 0.92f, 1, 1});
    label.Root->Transform().SetLocalPosition(L(at));
    _popups.push_back({std::move(label), Now(), 1.3f, at, 90, height, at, {}});
    StepPopups();
}

void FishingWorld::OnTableEvent(const TableEventDto* e, double nowMs) {
    if (!e || e->seat < 0 || e->seat >= static_cast<int32_t>(_seats.size())) return;
    Seat& seat = *_seats[static_cast<size_t>(e->seat)];
    // The player's own actions are not replayed from the table; their item results arrive through
    // OnUseResult.
    if (&seat == _playerSeat) return;
    if (e->type == "shot") {
        Vec2 aim{static_cast<float>(e->x), static_cast<float>(e->y)};
        // A locked shot aims at its first centre instead of the sent point.
        if (e->lock != 0 && !e->centers.empty())
            aim = {static_cast<float>(e->centers[0].x), static_cast<float>(e->centers[0].y)};
        // Sea y grows downwards, so y is negated: 0 points straight up and a target level on the
        // right gives a quarter turn.
        seat.AimAngle = std::atan2(aim.x - seat.VisualCannon.x, -(aim.y - seat.VisualCannon.y));
        seat.Aiming = true;
        seat.Recoil = 1;
        Bullet& b = NewBullet(0, seat.Cannon, aim, e->cannon, _cfg && _cfg->rebound && e->lock == 0, &seat);
        // The outcome is already in the event, so the bullet carries its result from the start.
        ShotRes result;
        result.ok = true;
        result.centers = e->centers;
        result.nets = static_cast<int32_t>(e->centers.size());
        result.caught = e->caught;
        result.travel = e->travel;
        b.Result = std::move(result);
        // A travel under 1 leaves StopAt as NewBullet set it, and the flight time below then uses
        // Length if StopAt is not positive.
        if (e->travel >= 1) b.StopAt = std::max(0.0f, static_cast<float>(e->travel) - MuzzleReach);
        const double lag = std::max(0.0, (nowMs - e->t) / 1000);
        if (lag > 0) {
            const float flight = (b.StopAt > 0 ? b.StopAt : b.Length) / b.Speed;
            // A late event speeds the bullet up to land about on time: a 1 s flight that is 0.5 s
            // late goes twice as fast. The time left counts as at least 0.12 s and the factor
            // stays within 1..6, so 0.95 s late gives 6, not 8.3.
            b.Speed *= Clamp(flight / std::max(flight - static_cast<float>(lag), 0.12f), 1, 6);
        }
        if (Rand() < 0.5f) PlaySound(FishSound::Shot, 0.25f, 1.05f + 0.1f * Rand());
        return;
    }
    if (e->type != "use") return;
    if (e->kind == "sameBomb" || e->kind == "superBomb") {
        // Used when the first caught fish has no view here, or nothing was caught.
        Vec2 at{0.5f * _w, 0.45f * _h};
        if (!e->caught.empty() && !e->caught[0].fish.empty())
            if (auto it = _fish.find(e->caught[0].fish[0]); it != _fish.end()) at = it->second->Pos;
        const bool super = e->kind == "superBomb";
        Explode(at, super ? 0.7f * std::max(_w, _h) : 360,
                super ? Kit::Color{0.85f, 0.5f, 1, 1} : Kit::Color{1, 0.5f, 0.3f, 1}, true);
        PlaySound(FishSound::Explosion, 0.7f);
        for (const CaughtDto& group : e->caught) OthersCatch(group, &seat);
    } else if (e->kind == "freezeBomb") {
        Flash({0.6f, 0.9f, 1, 1}, 0.4f);
        PlaySound(FishSound::Freeze, 0.7f);
    }
}

void FishingWorld::OnUseResult(const UseRes* u, double /*nowMs*/) {
    if (!u || !u->ok) return;
    if (u->kind == "freezeBomb") {
        // An empty freeze window is dropped whole, reward text included.
        if (u->freeze.from >= u->freeze.to) return;
        // In server milliseconds; UpdateFish tints the fish until then. Their swim time is worked
        // out from _freezes instead.
        _frozenUntil = u->freeze.to;
        Flash({0.6f, 0.9f, 1, 1}, 0.5f);
        PlaySound(FishSound::Freeze, 1);
        ShowText({0.5f * _w, 0.4f * _h}, "+" + WithSeparators(u->reward), 80);
    } else if (u->kind == "sameBomb" || u->kind == "superBomb") {
        const bool super = u->kind == "superBomb";
        Vec2 at{0.5f * _w, 0.45f * _h};
        // A super bomb keeps the default centre, whatever it caught.
        if (!super && !u->caught.empty() && !u->caught[0].fish.empty())
            if (auto it = _fish.find(u->caught[0].fish[0]); it != _fish.end()) at = it->second->Pos;
        Explode(at, super ? 0.9f * std::max(_w, _h) : 420,
                super ? Kit::Color{0.85f, 0.5f, 1, 1} : Kit::Color{1, 0.5f, 0.3f, 1}, true);
        Flash(super ? Kit::Color{1, 0.9f, 1, 1} : Kit::Color{1, 0.75f, 0.5f, 1}, 0.5f);
        for (int i = 0, n = super ? 9 : 4; i < n; ++i)
            Blaze({(0.1f + 0.8f * Rand()) * _w, (0.1f + 0.7f * Rand()) * _h}, 360, 0.8f);
        PlaySound(FishSound::Explosion, 1);
        // Each group raises its own `Won` and popup.
        for (const CaughtDto& group : u->caught) Catch(group);
    } else if (u->kind == "lock") {
        PlaySound(FishSound::Lock, 0.9f);
    } else if (u->kind == "energy") {
        PlaySound(FishSound::Energy, 0.9f);
        Flash({1, 0.8f, 0.3f, 1}, 0.3f);
    }
}

}  // namespace Games::Fishing
