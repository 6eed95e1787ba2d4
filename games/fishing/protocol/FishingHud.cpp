#include "games/fishing/protocol/FishingHud.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/math/DeterministicMath.h"
#include "kit/math/HtmlColor.h"

namespace Games::Fishing {

namespace {

// How far a seat's keys may reach along its edge: to the end of the 1600 x 900 design space, or
// less where the drawn cannon of the nearest seat on that side of the same edge comes first.
float RoomForKeys(const SeatPosDto& seat, float side, std::span<const SeatPosDto> seats) {
    const float radians = seat.a * 0.017453292f;
    const float rx = Kit::Deterministic::Cos(radians), ry = Kit::Deterministic::Sin(radians);
    const float kx = -side * rx, ky = -side * ry;  // the keys' way along the edge
    float room = std::numeric_limits<float>::infinity();
    if (kx < -0.5f) room = seat.x;
    if (kx > 0.5f) room = 1600 - seat.x;
    if (ky < -0.5f) room = seat.y;
    if (ky > 0.5f) room = 900 - seat.y;
    for (const SeatPosDto& other : seats) {
        if (&other == &seat) continue;
        const float turn = std::fmod(std::fabs(other.a - seat.a), 360.0f);
        if (std::min(turn, 360 - turn) > 45) continue;  // another edge
        const float dx = other.x - seat.x, dy = other.y - seat.y;
        const float along = dx * rx + dy * ry;
        const float across = -dx * ry + dy * rx;
        if (std::fabs(across) > 200 || along * side >= 0) continue;  // not on the keys' side
        room = std::min(room, std::fabs(along) - FishingHud::NeighbourCannon);
    }
    return room;
}

HudSeatDto SeatDefaults(const SeatPosDto& seat, std::span<const SeatPosDto> seats) {
    const float radians = seat.a * 0.017453292f;
    const float s = Kit::Deterministic::Sin(radians);
    const float c = Kit::Deterministic::Cos(radians);
    // Seats on the top or bottom edge stand upright; top seats on the right half mirror their keys.
    const bool upright = std::fabs(s) <= 0.5f;
    const float side = c < -0.5f && seat.x > 800 ? -1.0f : 1.0f;
    const bool flipped = upright && c < -0.5f;
    const float d = upright ? 76.0f : 56.0f;
    const float f = upright ? 82.0f : 62.0f;
    const float e = -d / 2 - 139;
    // Where a row of four keys would run off the sea or reach the next seat's cannon, they stand two
    // by two: lock and step a row nearer the sea, over auto and power.
    const bool fold = RoomForKeys(seat, side, seats) < std::fabs(e - 3 * f) + d / 2;
    const float row2 = -44 + f;  // y grows towards the sea

    HudSeatDto out;
    out.minus = FishingHud::Key(-97, -44, 72, 72, "purple", true, "dome", "tl");
    out.plus = FishingHud::Key(97, -44, 72, 72, "green", true, "dome", "tl");
    out.autoFire = FishingHud::Key(e * side, -44, d, d, "red", false, "dome", "tl");
    if (fold) {
        // The step key on the upper row, so that its menu opens over nothing.
        out.lock = FishingHud::Key(e * side, row2, d, d, "cyan", false, "dome", "tl");
        out.step = FishingHud::Key((e - f) * side, row2, d, d, "red", false, "dome", "tl");
        out.power = FishingHud::Key((e - f) * side, -44, d, d, "red", false, "dome", "tl");
    } else {
        out.lock = FishingHud::Key((e - f) * side, -44, d, d, "cyan", false, "dome", "tl");
        out.step = FishingHud::Key((e - 2 * f) * side, -44, d, d, "red", false, "dome", "tl");
        out.power = FishingHud::Key((e - 3 * f) * side, -44, d, d, "red", false, "dome", "tl");
    }

    HudTextDto coins;
    coins.x = flipped && side < 0 ? -150.0f : 150.0f;
    coins.y = flipped ? -40.0f : -44.0f;
    coins.align = flipped && side > 0 ? "right" : "left";
    coins.size = 42;
    coins.rot = upright ? 0.0f : seat.a;
    coins.colour = "#ffeb80";
    coins.maxW = 220;
    out.coins = coins;

    HudTextDto value;
    value.align = "center";
    value.size = 26;
    value.colour = "#fff2b3";
    value.maxW = 78;
    out.value = value;
    return out;
}

}  // namespace

bool FishingHud::Valid(const std::optional<HudDto>& hud) {
    return hud && !hud->seats.empty() && hud->screen && hud->screen->exit;
}

HudDto FishingHud::Of(const ConfigDto* config) {
    if (!config) return Defaults({});
    if (Valid(config->hud)) return *config->hud;
    return Defaults(config->seats);
}

HudDto FishingHud::Defaults(std::span<const SeatPosDto> seats) {
    HudDto hud;
    for (const SeatPosDto& seat : seats) hud.seats.push_back(SeatDefaults(seat, seats));
    HudScreenDto screen;
    screen.exit = Key(50, 32, 100, 64, "#c72120", true, "tabL", "tl");
    screen.sound = Key(50, 32, 100, 64, "#216bd1", true, "tabR", "tr");
    screen.guide = Key(50, 102, 100, 64, "#db940f", true, "tabR", "tr");
    screen.w1 = Key(56, 548, 62, 62, "red", false, "dome", "tl");
    screen.w2 = Key(56, 624, 62, 62, "cyan", false, "dome", "tl");
    screen.w3 = Key(56, 700, 62, 62, "purple", false, "dome", "tl");
    hud.screen = std::move(screen);
    hud.frame = HudFrameDto{};
    return hud;
}

const HudSeatDto* FishingHud::Seat(const HudDto* hud, int index) {
    if (!hud || index < 0 || index >= static_cast<int>(hud->seats.size())) return nullptr;
    return &hud->seats[static_cast<size_t>(index)];
}

HudKeyDto FishingHud::Key(float x, float y, float w, float h, std::string colour, bool icon,
                          std::string shape, std::string anchor) {
    HudKeyDto key;
    key.x = x;
    key.y = y;
    key.w = w;
    key.h = h;
    key.colour = std::move(colour);
    key.icon = icon;
    key.shape = std::move(shape);
    key.anchor = std::move(anchor);
    return key;
}

bool FishingHud::IsNamed(std::string_view colour) {
    for (const char* name : Named)
        if (colour == name) return true;
    return false;
}

Kit::Color32 FishingHud::ColourOf(std::string_view colour, Kit::Color32 fallback) {
    for (size_t i = 0; i < std::size(Named); ++i)
        if (colour == Named[i]) return NamedColours[i];
    // Only hash colours: a CSS name the screen cannot paint the same way falls back.
    if (!colour.starts_with('#')) return fallback;
    return Kit::HtmlColor::Parse32(colour).value_or(fallback);
}

}  // namespace Games::Fishing
