#pragma once
// The operator's HUD layout of the fishing table, sent inside the table configuration. Keys and texts
// that the server may leave out are optional: a layout is usable only when its screen names an exit key
// (FishingHud::Valid), and a default-filled key must not pass for a sent one.

#include <optional>
#include <string>
#include <vector>

#include "kit/json/Json.h"

namespace Games::Fishing {

// A key's look and place. Seat keys: offset from the seat's cannon point in the seat's frame; screen
// keys: distance from the corner named by anchor.
struct HudKeyDto {
    float x = 0;
    float y = 0;
    float w = 72;
    float h = 72;
    float rot = 0;
    float textRot = 0;
    float textSize = 1;
    float opacity = 1;
    std::string shape = "dome";
    std::string colour = "red";
    std::string text;  // empty: the key's built-in word
    std::string textColour = "#ffffff";
    std::string anchor = "tl";
    std::string menuDir = "sea";
    bool show = true;
    bool icon = false;
};
KIT_JSON_DECLARE(HudKeyDto);

struct HudTextDto {
    float x = 0;
    float y = 0;
    float size = 42;
    float rot = 0;
    float maxW = 220;
    std::string align = "left";
    std::string colour = "#ffeb80";
    std::string frame = "none";
    bool show = true;
};
KIT_JSON_DECLARE(HudTextDto);

struct HudSeatDto {
    std::optional<HudKeyDto> minus;
    std::optional<HudKeyDto> plus;
    std::optional<HudKeyDto> autoFire;  // "auto" on the wire (a C++ keyword)
    std::optional<HudKeyDto> lock;
    std::optional<HudKeyDto> step;
    std::optional<HudKeyDto> power;
    std::optional<HudTextDto> coins;
    std::optional<HudTextDto> value;
};
KIT_JSON_DECLARE(HudSeatDto);

struct HudScreenDto {
    std::optional<HudKeyDto> exit;
    std::optional<HudKeyDto> sound;
    std::optional<HudKeyDto> guide;
    std::optional<HudKeyDto> w1;
    std::optional<HudKeyDto> w2;
    std::optional<HudKeyDto> w3;
};
KIT_JSON_DECLARE(HudScreenDto);

struct HudFrameDto {
    std::string style = "gold";
    std::string colour;
    float width = 1;
};
KIT_JSON_DECLARE(HudFrameDto);

struct HudDto {
    std::vector<HudSeatDto> seats;
    std::optional<HudScreenDto> screen;
    HudFrameDto frame;
};
KIT_JSON_DECLARE(HudDto);

}  // namespace Games::Fishing
