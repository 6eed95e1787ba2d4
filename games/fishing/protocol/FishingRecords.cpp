/*
 * Gives the wire records their JSON form and looks up item counts by id. Get and Set both go
 * through CountOf, the one place where an id text is turned into a field of ItemsDto, so they
 * agree on which ids exist. The KIT_JSON_RECORD lists name the fields in the order the header
 * declares them.
 */
#include "games/fishing/protocol/FishingRecords.h"

namespace Games::Fishing {

namespace {

// Works for a const and a mutable record alike.
template <class Items>
auto* CountOf(Items& items, std::string_view id) {
    using Count = decltype(&items.lock);
    // Yields const int32_t* for a const record and int32_t* for a mutable one. A new item needs a
    // line here as well as its field, its entry in ItemIds and its name in the ItemsDto list
    // below.
    if (id == "lock") return &items.lock;
    if (id == "sameBomb") return &items.sameBomb;
    if (id == "freezeBomb") return &items.freezeBomb;
    if (id == "superBomb") return &items.superBomb;
    if (id == "energy") return &items.energy;
    // The cast keeps one return type: auto needs every return to agree, and a bare nullptr has a
    // type of its own.
    return static_cast<Count>(nullptr);
}

}  // namespace

int32_t ItemsDto::Get(std::string_view id) const {
    // *this is const here, so the pointer is too, and a lookup cannot change a count.
    const int32_t* count = CountOf(*this, id);
    return count ? *count : 0;
}

void ItemsDto::Set(std::string_view id, int32_t n) {
    // n replaces the count as given, without a range check: after Set("lock", -1), Get("lock")
    // returns -1.
    if (int32_t* count = CountOf(*this, id)) *count = n;
}

// Field names double as JSON keys, so renaming a field changes the wire format, and a new field
// has to be added to its list as well as to the struct.
KIT_JSON_RECORD(EnterRequest, layout, sit)
KIT_JSON_RECORD(SitRequest, sid, seat)
KIT_JSON_RECORD(ShotReq, n, cannon, lock, t, x, y)
KIT_JSON_RECORD(UseReq, kind, cannon, target)
KIT_JSON_RECORD(BuyReq, kind, qty)
KIT_JSON_RECORD(TickRequest, sid, have, cannon, ev, shots, uses, buy)
KIT_JSON_RECORD(LeaveRequest, sid)

KIT_JSON_RECORD(PointDto, x, y)
KIT_JSON_RECORD(WorldDto, w, h, cannon)
KIT_JSON_RECORD(SeatPosDto, x, y, a)
KIT_JSON_RECORD(TierDto, from, cannons, nets)
KIT_JSON_RECORD(FishTypeDto, id, name, nameZh, kind, swim, view, category, path, min, max, radius, speed,
                scale, swimStrength, swimSpeed, swimNose, swimStiff, swimWaves, swimFlap, swimBob, swimPulse,
                tilt, pathSize, shadow)
KIT_JSON_RECORD(ComboDto, id, name, nameZh, fish, mode, count, fixedMult)
KIT_JSON_RECORD(IonDto, enabled, payMult)
KIT_JSON_RECORD(WeaponDto, id, enabled, free, shopPrice, minMult, seconds, reward, fireRateMult, netMult)
KIT_JSON_RECORD(ThemeDto, name, sea, plate, frame)
KIT_JSON_RECORD(CannonColourDto, scale, dx, dy, pivot, tint)
KIT_JSON_RECORD(CannonLookDto, size, muzzle, recoil, recoilSpeed, turnSpeed, flash, bulletSize, stretchX,
                stretchY, pivot, colours)
KIT_JSON_RECORD(ConfigDto, world, layout, cannonValues, tiers, cannonMin, cannonMax, netRadius, netSpacing,
                bulletSpeed, fireRate, maxHitsPerShot, fish, combos, ion, weapons, seats, muzzle, rebound,
                autoFire, maxBounces, theme, cannonLook, hud)

KIT_JSON_RECORD(ItemsDto, lock, sameBomb, freezeBomb, superBomb, energy)
KIT_JSON_RECORD(StateDto, energyUntil, lockUntil, ionUntil, t)
KIT_JSON_RECORD(FreezeDto, from, to)
KIT_JSON_RECORD(FishDto, id, type, mult, t0, x0, y0, dx, dy, speed, amp, freq, phase, life, group, linked,
                groupMult, combo, path, ps)
KIT_JSON_RECORD(ArtDto, slot, url, cols, rows, frames, fps)
KIT_JSON_RECORD(ArtList, art)
KIT_JSON_RECORD(SeatInfoDto, seat, cannon, taken, me, name, balance)
KIT_JSON_RECORD(TableDto, no, seat, ev, seats)

KIT_JSON_RECORD(CenterDto, x, y)
KIT_JSON_RECORD(CaughtDto, fish, type, combo, mult, pay, boss)
KIT_JSON_RECORD(TableEventDto, seq, seat, t, x, y, cannon, lock, hitAt, travel, type, kind, name, balance,
                reward, centers, caught, freeze)
KIT_JSON_RECORD(ShotRes, n, hitAt, travel, cannons, nets, ionUntil, ok, ion, error, centers, hits, caught,
                pay)
KIT_JSON_RECORD(UseRes, kind, error, ok, caught, pay, reward, freeze, lockUntil, energyUntil)
KIT_JSON_RECORD(BoughtRes, kind, error, ok, qty, price)

KIT_JSON_RECORD(EnterResponse, sessionId, t, config, cannon, items, balance, fish, state, art, table, freezes)
KIT_JSON_RECORD(SitResponse, seat, ev, seats)
KIT_JSON_RECORD(TickResponse, t, balance, items, drops, shots, uses, bought, fish, state, freezes, events, ev,
                seat, seats)

}  // namespace Games::Fishing
