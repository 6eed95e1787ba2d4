/*
 * Ties the HUD layout records to their JSON form. Most records are listed field by field in a
 * macro, while the seat record has its own reader and writer, which must name the same eight keys
 * so that a written layout reads back whole.
 */
#include "games/fishing/protocol/HudRecords.h"

namespace Games::Fishing {

// The names listed are both struct fields and JSON keys, so a field added to a struct has to be
// added to its list as well.
KIT_JSON_RECORD(HudKeyDto, x, y, w, h, rot, textRot, textSize, opacity, shape, colour, text, textColour,
                anchor, menuDir, show, icon)
KIT_JSON_RECORD(HudTextDto, x, y, size, rot, maxW, align, colour, frame, show)
KIT_JSON_RECORD(HudScreenDto, exit, sound, guide, w1, w2, w3)
KIT_JSON_RECORD(HudFrameDto, style, colour, width)
KIT_JSON_RECORD(HudDto, seats, screen, frame)

// By hand: the auto-fire key travels as "auto", which cannot be a field name.
bool KitJsonRead(::Kit::Json::Detail::Reader& in, HudSeatDto& r) {
    using ::Kit::Json::Detail::ReadAny;
    // The callback answers 1 when a known key's value was read, 0 when ReadAny failed on it, and
    // -1 for a key it does not know.
    return ::Kit::Json::Detail::ReadMembers(in, [&](std::string_view key) {
        if (key == "minus") return ReadAny(in, r.minus) ? 1 : 0;
        if (key == "plus") return ReadAny(in, r.plus) ? 1 : 0;
        if (key == "auto") return ReadAny(in, r.autoFire) ? 1 : 0;
        if (key == "lock") return ReadAny(in, r.lock) ? 1 : 0;
        if (key == "step") return ReadAny(in, r.step) ? 1 : 0;
        if (key == "power") return ReadAny(in, r.power) ? 1 : 0;
        if (key == "coins") return ReadAny(in, r.coins) ? 1 : 0;
        if (key == "value") return ReadAny(in, r.value) ? 1 : 0;
        return -1;
    });
}

void KitJsonWrite(::Kit::Json::Detail::Writer& out, const HudSeatDto& r) {
    using ::Kit::Json::Detail::Key;
    using ::Kit::Json::Detail::WriteAny;
    ::Kit::Json::Detail::Append(out, "{");
    // The flag is true for the first member of the object alone; if the members are reordered, it
    // must stay with whichever is written first.
    Key(out, "minus", true);
    WriteAny(out, r.minus);
    Key(out, "plus", false);
    WriteAny(out, r.plus);
    Key(out, "auto", false);
    WriteAny(out, r.autoFire);
    Key(out, "lock", false);
    WriteAny(out, r.lock);
    Key(out, "step", false);
    WriteAny(out, r.step);
    Key(out, "power", false);
    WriteAny(out, r.power);
    Key(out, "coins", false);
    WriteAny(out, r.coins);
    Key(out, "value", false);
    WriteAny(out, r.value);
    ::Kit::Json::Detail::Append(out, "}");
}

}  // namespace Games::Fishing
