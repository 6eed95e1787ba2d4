#pragma once
// The fishing table's wire records: requests the client sends and everything the server answers.
// Field names are the JSON keys, in wire order. Times are milliseconds of the table's own clock
// (32-bit); positions are sea units, x right and y down. Members whose absence means "keep what you
// hold" are optional.
//
// Index: requests; configuration; fish, seats and timers; results and events; replies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "games/fishing/protocol/HudRecords.h"
#include "kit/json/Json.h"

namespace Games::Fishing {

// Item ids: the keys of ItemsDto and the kind of uses, purchases and their results.
inline constexpr const char* ItemIds[] = {"lock", "sameBomb", "freezeBomb", "superBomb", "energy"};

// ---- Requests ----

struct EnterRequest {
    std::string layout;  // the screen sends "landscape"
    bool sit = false;
};
KIT_JSON_DECLARE(EnterRequest);

struct SitRequest {
    std::string sid;
    int32_t seat = 0;
};
KIT_JSON_DECLARE(SitRequest);

struct ShotReq {
    int32_t n = 0;       // one more with every shot, from 1 for a new screen
    int32_t cannon = 0;  // also the shot's price
    int32_t lock = 0;    // locked fish id, 0 when none
    double t = 0;        // estimated table time of the shot (a float would round it to 128 ms)
    float x = 0;
    float y = 0;
};
KIT_JSON_DECLARE(ShotReq);

struct UseReq {
    std::string kind;
    int32_t cannon = 0;
    int32_t target = 0;  // fish id, 0 for none
};
KIT_JSON_DECLARE(UseReq);

struct BuyReq {
    std::string kind;
    int32_t qty = 0;
};
KIT_JSON_DECLARE(BuyReq);

struct TickRequest {
    std::string sid;
    int32_t have = 0;  // highest fish id received
    int32_t cannon = 0;
    int32_t ev = 0;  // newest table event applied
    std::vector<ShotReq> shots{};
    std::vector<UseReq> uses{};
    std::vector<BuyReq> buy{};
};
KIT_JSON_DECLARE(TickRequest);

struct LeaveRequest {
    std::string sid;
};
KIT_JSON_DECLARE(LeaveRequest);

// ---- Configuration ----

struct PointDto {
    float x = 0;
    float y = 0;
};
KIT_JSON_DECLARE(PointDto);

struct WorldDto {
    float w = 0;
    float h = 0;
    PointDto cannon;
};
KIT_JSON_DECLARE(WorldDto);

struct SeatPosDto {
    float x = 0;
    float y = 0;
    float a = 0;  // facing, degrees
};
KIT_JSON_DECLARE(SeatPosDto);

struct TierDto {
    int32_t from = 0;
    int32_t cannons = 0;
    int32_t nets = 0;
};
KIT_JSON_DECLARE(TierDto);

struct FishTypeDto {
    std::string id;
    std::string name;
    std::string nameZh;
    std::string kind;  // "boss" marks a boss
    std::string swim;
    std::string view;
    std::string category;
    std::string path;
    int32_t min = 0;
    int32_t max = 0;
    float radius = 0;
    float speed = 0;
    float scale = 0;
    float swimStrength = 0;
    float swimSpeed = 0;
    float swimNose = 0;
    float swimStiff = 0;
    float swimWaves = -1;
    float swimFlap = -1;
    float swimBob = -1;
    float swimPulse = -1;
    float tilt = 180;
    float pathSize = 1;
    bool shadow = true;
};
KIT_JSON_DECLARE(FishTypeDto);

struct ComboDto {
    std::string id;
    std::string name;
    std::string nameZh;
    std::string fish;
    std::string mode;
    int32_t count = 0;
    int32_t fixedMult = 0;
};
KIT_JSON_DECLARE(ComboDto);

struct IonDto {
    bool enabled = false;
    float payMult = 0;
};
KIT_JSON_DECLARE(IonDto);

struct WeaponDto {
    std::string id;
    bool enabled = false;
    bool free = false;
    int32_t shopPrice = 0;  // 0 or less: not for sale
    int32_t minMult = 0;
    float seconds = 0;
    float reward = 0;
    float fireRateMult = 0;
    float netMult = 0;
};
KIT_JSON_DECLARE(WeaponDto);

struct ThemeDto {
    std::string name;
    std::string sea;
    std::string plate;
    std::string frame;
};
KIT_JSON_DECLARE(ThemeDto);

struct CannonColourDto {
    float scale = 1;
    float dx = 0;
    float dy = 0;
    float pivot = 0.297f;
    std::string tint;
};
KIT_JSON_DECLARE(CannonColourDto);

struct CannonLookDto {
    float size = 0;
    float muzzle = 0;
    float recoil = 0;
    float recoilSpeed = 0;
    float turnSpeed = 0;
    float flash = 0;
    float bulletSize = 0;
    float stretchX = 1;
    float stretchY = 1;
    float pivot = 0;
    std::vector<CannonColourDto> colours;
};
KIT_JSON_DECLARE(CannonLookDto);

struct ConfigDto {
    WorldDto world;
    std::string layout;  // "landscape" or "portrait"
    std::vector<int32_t> cannonValues;
    std::vector<TierDto> tiers;
    int32_t cannonMin = 0;  // 0 or less: the first of cannonValues
    int32_t cannonMax = 0;  // 0 or less: the last of cannonValues
    float netRadius = 0;
    float netSpacing = 0;
    float bulletSpeed = 0;
    float fireRate = 0;  // shots per second
    int32_t maxHitsPerShot = 0;
    std::vector<FishTypeDto> fish;
    std::vector<ComboDto> combos;
    std::optional<IonDto> ion;
    std::vector<WeaponDto> weapons;
    std::vector<SeatPosDto> seats;
    float muzzle = 0;
    bool rebound = false;  // unlocked bullets bounce off the sea's edges
    bool autoFire = false;
    int32_t maxBounces = 0;
    ThemeDto theme;
    std::optional<CannonLookDto> cannonLook;
    std::optional<HudDto> hud;
};
KIT_JSON_DECLARE(ConfigDto);

// ---- Fish, seats and timers ----

struct ItemsDto {
    int32_t lock = 0;
    int32_t sameBomb = 0;
    int32_t freezeBomb = 0;
    int32_t superBomb = 0;
    int32_t energy = 0;

    // The count of an item id; 0 for any other text.
    int32_t Get(std::string_view id) const;
    // Stores n for an item id; any other text changes nothing.
    void Set(std::string_view id, int32_t n);
};
KIT_JSON_DECLARE(ItemsDto);

struct StateDto {
    int32_t energyUntil = 0;
    int32_t lockUntil = 0;
    int32_t ionUntil = 0;
    int32_t t = 0;
};
KIT_JSON_DECLARE(StateDto);

// The sea stands still from `from` to `to`; an interval with from >= to counts for nothing.
struct FreezeDto {
    int32_t from = 0;
    int32_t to = 0;
};
KIT_JSON_DECLARE(FreezeDto);

// One fish and its closed-form path (FishMath).
struct FishDto {
    int32_t id = 0;
    std::string type;
    int32_t mult = 0;
    int32_t t0 = 0;
    float x0 = 0;
    float y0 = 0;
    float dx = 0;
    float dy = 0;
    float speed = 0;
    float amp = 0;
    float freq = 0;
    float phase = 0;
    int32_t life = 0;
    int32_t group = 0;
    int32_t linked = 0;
    int32_t groupMult = 0;
    std::string combo;
    std::string path;
    float ps = 1;
};
KIT_JSON_DECLARE(FishDto);

struct ArtDto {
    std::string slot;
    std::string url;
    int32_t cols = 0;
    int32_t rows = 0;
    int32_t frames = 0;
    int32_t fps = 0;
};
KIT_JSON_DECLARE(ArtDto);

// The reply of the art list.
struct ArtList {
    std::vector<ArtDto> art;
};
KIT_JSON_DECLARE(ArtList);

struct SeatInfoDto {
    int32_t seat = 0;
    int32_t cannon = 0;
    bool taken = false;
    bool me = false;
    std::string name;
    int64_t balance = 0;
};
KIT_JSON_DECLARE(SeatInfoDto);

struct TableDto {
    int32_t no = 0;
    int32_t seat = 0;  // -1 when watching
    int32_t ev = 0;
    std::vector<SeatInfoDto> seats;
};
KIT_JSON_DECLARE(TableDto);

// ---- Results and events ----

struct CenterDto {
    int32_t x = 0;
    int32_t y = 0;
};
KIT_JSON_DECLARE(CenterDto);

struct CaughtDto {
    std::vector<int32_t> fish;
    std::string type;
    std::string combo;
    int32_t mult = 0;
    int64_t pay = 0;
    bool boss = false;
};
KIT_JSON_DECLARE(CaughtDto);

struct TableEventDto {
    int32_t seq = 0;
    int32_t seat = 0;
    int32_t t = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t cannon = 0;
    int32_t lock = 0;
    int32_t hitAt = 0;
    int32_t travel = 0;
    std::string type;  // "shot" or "use"
    std::string kind;
    std::string name;
    int64_t balance = 0;
    int64_t reward = 0;
    std::vector<CenterDto> centers;
    std::vector<CaughtDto> caught;
    FreezeDto freeze;
};
KIT_JSON_DECLARE(TableEventDto);

struct ShotRes {
    int32_t n = 0;
    int32_t hitAt = 0;
    int32_t travel = 0;
    int32_t cannons = 0;
    int32_t nets = 0;
    int32_t ionUntil = 0;
    bool ok = false;
    bool ion = false;
    std::string error;
    std::vector<CenterDto> centers;
    std::vector<int32_t> hits;
    std::vector<CaughtDto> caught;
    int64_t pay = 0;
};
KIT_JSON_DECLARE(ShotRes);

struct UseRes {
    std::string kind;
    std::string error;
    bool ok = false;
    std::vector<CaughtDto> caught;
    int64_t pay = 0;
    int64_t reward = 0;
    FreezeDto freeze;
    int32_t lockUntil = 0;
    int32_t energyUntil = 0;
};
KIT_JSON_DECLARE(UseRes);

struct BoughtRes {
    std::string kind;
    std::string error;
    bool ok = false;
    int32_t qty = 0;
    int32_t price = 0;
};
KIT_JSON_DECLARE(BoughtRes);

// ---- Replies ----

struct EnterResponse {
    std::string sessionId;  // empty: the enter failed
    int32_t t = 0;
    ConfigDto config;
    int32_t cannon = 0;  // 0 or less: the table minimum
    ItemsDto items;
    int64_t balance = 0;
    std::vector<FishDto> fish;
    StateDto state;
    std::vector<ArtDto> art;
    std::optional<TableDto> table;
    std::vector<FreezeDto> freezes;
};
KIT_JSON_DECLARE(EnterResponse);

struct SitResponse {
    int32_t seat = 0;
    int32_t ev = 0;
    std::vector<SeatInfoDto> seats;
};
KIT_JSON_DECLARE(SitResponse);

struct TickResponse {
    int32_t t = 0;
    int64_t balance = 0;
    std::optional<ItemsDto> items;  // absent: keep the held counts
    ItemsDto drops;
    std::vector<ShotRes> shots;
    std::vector<UseRes> uses;
    std::vector<BoughtRes> bought;
    std::vector<FishDto> fish;
    std::optional<StateDto> state;   // absent: keep the held timers
    std::vector<FreezeDto> freezes;  // replaces the held list; missing clears it
    std::vector<TableEventDto> events;
    int32_t ev = 0;
    int32_t seat = 0;                // -1 when only watching
    std::vector<SeatInfoDto> seats;  // missing or empty: unchanged
};
KIT_JSON_DECLARE(TickResponse);

}  // namespace Games::Fishing
