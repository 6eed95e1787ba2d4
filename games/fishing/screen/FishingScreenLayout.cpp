/*
 * Fits the table to the panel and stands every HUD control on it. ApplyLayout works out _fit,
 * sizes the stage, field, HUD and bezel from it, then runs PlaceCannonKeys and hands the sea its
 * rectangles in pixels. PlaceCannonKeys shows or hides keys first and places them second, since
 * PlaceControl skips hidden ones and records the rest in _controlBounds and _placedKeys.
 * BuildSeatTags reads those bounds to keep seat tags clear of the keys. HUD positions are in SeaW
 * by SeaH units with y down, whatever size the config's world has.
 */
#include <algorithm>
#include <cmath>

#include "games/fishing/protocol/FishingHud.h"
#include "games/fishing/protocol/FishingText.h"
#include "games/fishing/screen/FishingScreen.h"
#include "kit/device/Screen.h"
#include "kit/gfx/Graphics.h"
#include "kit/ui/TextElement.h"

namespace Games::Fishing {

using namespace Kit::UI;

namespace {

constexpr float Pi = 3.14159265358979f;

}  // namespace

// Scales each axis on its own, so a world twice SeaW wide halves x. An axis without a positive
// config size passes through unchanged.
Kit::Vector2 FishingScreen::HudPoint(Kit::Vector2 sea) const {
    const auto& cfg = _session->Config();
    const float w = cfg && cfg->world.w > 0 ? cfg->world.w : SeaW;
    const float h = cfg && cfg->world.h > 0 ? cfg->world.h : SeaH;
    return {sea.x / w * SeaW, sea.y / h * SeaH};
}

// Refreshes _hudOf and _hudBuiltIn together, so code that reads _hudBuiltIn must call this first.
// The reference points into the member and its contents change at the next rebuild.
const HudDto& FishingScreen::Hud() {
    // The table's HUD changes only with a new session.
    if (_hudBegin != _session->Begins()) {
        _hudBegin = _session->Begins();
        const auto& cfg = _session->Config();
        _hudOf = FishingHud::Of(cfg);
        _hudBuiltIn = FishingHud::Defaults(cfg ? std::span<const SeatPosDto>(cfg->seats)
                                               : std::span<const SeatPosDto>{});
    }
    return _hudOf;
}

void FishingScreen::ApplyLayout() {
    if (!_screen || !_screen->GetPanel() || !_stage) return;
    const float W = _screen->Layout().width, H = _screen->Layout().height;
    // A panel without a size has nothing to fit, and W is a divisor further down.
    if (W <= 0 || H <= 0) return;
    TableInsets insets;
    const int dw = Kit::Device::Screen::Width(), dh = Kit::Device::Screen::Height();
    // The sea is drawn into the graphics surface.
    const int gw = Kit::Gfx::Graphics::ScreenWidth(), gh = Kit::Gfx::Graphics::ScreenHeight();
    if (dw >= 1 && dh >= 1) {
        const Kit::Rect safe = Kit::Device::Screen::SafeArea();
        // Panel units per device pixel, taken from the device side that matches the surface's
        // width. With W 1200 on a 2400 by 1080 device and a landscape surface, k is 0.5 and a 100
        // pixel notch takes 50 units.
        const float k = W / static_cast<float>((dw > dh) == (gw > gh) ? dw : dh);
        // Order is left, top, right, bottom. The device rectangle counts y from the bottom, so the
        // top inset is what remains above y + height.
        TableInsets turned{safe.x * k, (static_cast<float>(dh) - (safe.y + safe.height)) * k,
                           (static_cast<float>(dw) - (safe.x + safe.width)) * k, safe.y * k};
        if ((dw > dh) != (gw > gh)) {
            // A device that says it has turned (the landscape lock) while the surface has not: the
            // surface still faces the way the device did, so its notch and bars are where they were,
            // a quarter turn back from the turned device's (its left edge was the top).
            turned = {turned.bottom, turned.left, turned.top, turned.right};
        }
        insets = TableLayout::Sane(turned, W, H);
    }
    const auto& cfg = _session->Config();
    // World width and height are used as a pair or not at all, because together they give the
    // sea's shape.
    const Kit::Vector2 sea = cfg && cfg->world.w > 0 && cfg->world.h > 0
                                 ? Kit::Vector2{cfg->world.w, cfg->world.h}
                                 : Kit::Vector2{SeaW, SeaH};
    const HudFrameDto& frame = Hud().frame;
    _fit = TableLayout::Fit(W, H, insets, sea, frame.width, frame.style == "none");
    auto& st = _stage->Style();
    st.width = _fit.sw;
    st.height = _fit.sh;
    // The unturned box is centred and then turned. An 800 by 400 stage on a 400 by 800 panel gets
    // left -200 and top 200, so a quarter turn about its middle covers the panel.
    st.left = (W - _fit.sw) / 2;
    st.top = (H - _fit.sh) / 2;
    st.rotate = _fit.rotated ? 90.0f : 0.0f;
    // Field and HUD share one rectangle, which lets a HUD point lie over the same spot of the sea.
    for (Element* e : {_field, _hud}) {
        e->Style().left = _fit.fx;
        e->Style().top = _fit.fy;
        e->Style().width = _fit.fw;
        e->Style().height = _fit.fh;
    }
    _bezel->Style().left = 0;
    _bezel->Style().top = 0;
    _bezel->Style().width = _fit.sw;
    _bezel->Style().height = _fit.sh;
    // The border picture scales with the frame: a frame of 40 draws it at 1, a frame of 20 at
    // half.
    _bezel->Style().sliceScale = _fit.frame / 40;
    ApplyFrame(frame, _fit.frame);
    const float u = _fit.fw / SeaW;
    EachHudLabel([u](HudLabel& label) {
        // At u 0.5 a seaSize of 24 gives 12; at 0.25 it would give 6 and is held at 8. Labels with
        // no seaSize keep their own font size.
        if (label.seaSize > 0) label.Style().fontSize = std::max(u * label.seaSize, 8.0f);
    });
    _banner->Style().fontSize = std::max(u * 64, 20.0f);
    _hintLabel->Style().fontSize = std::max(u * 24, 12.0f);
    _toast->Style().fontSize = std::max(u * 26, 13.0f);
    LayoutGuide(_fit.fx, _fit.fy, _fit.fw, _fit.fh);
    // Must follow the fit, because corner keys are measured from _fit's tab edges.
    PlaceCannonKeys();
    if (_sea && cfg) {
        // In stage pixels, y up.
        const float r = gw >= 1 ? static_cast<float>(gw) / W : 1;
        const float b = _fit.frame;
        // Each margin is at least the frame's width. On an 800 by 400 stage with b 10, lo {50, 0}
        // and hi {0, 30} become {50, 10} and {10, 30}, leaving a view at x 50, y 30, sized 740 by
        // 360.
        const Kit::Vector2 loM{std::max(_fit.lo.x, b), std::max(_fit.lo.y, b)};
        const Kit::Vector2 hiM{std::max(_fit.hi.x, b), std::max(_fit.hi.y, b)};
        // With y up, the field's y is the gap beneath it: height 400, fy 20 and fh 340 give 40.
        _sea->Layout({_fit.fx * r, (_fit.sh - _fit.fy - _fit.fh) * r, _fit.fw * r, _fit.fh * r},
                     {_fit.sw * r, _fit.sh * r}, _fit.rotated,
                     {loM.x * r, hiM.y * r, (_fit.sw - loM.x - hiM.x) * r, (_fit.sh - loM.y - hiM.y) * r});
    }
}

// Centres a control on a HUD point and sizes its word to fit. Visibility must be settled before
// the call: a hidden control is neither moved nor recorded, so it blocks no tag or sea label.
void FishingScreen::PlaceControl(Element* e, Kit::Vector2 at, float w, float h) {
    if (!e || e->Style().display == Display::None) return;
    Place(e, at.x, at.y, w, h);
    if (HudLabel* word = Word(e); word && word->Style().display != Display::None) {
        const float hudW = _hud ? _hud->Layout().width : 0;
        const float u = hudW > 0 ? hudW / SeaW : 1;
        // Counting at least three characters keeps a very short word from growing without limit.
        const float c = std::max(3.0f, TableLayout::LongestPiece(word->Text()));
        auto it = _skins.find(e);
        const float d = it != _skins.end() ? it->second.k.textSize : 1;
        const std::string& text = word->Text();
        // A word of four or more wide (Chinese) characters on one line reaches the dome's rim: it
        // stands two characters a line, smaller, well inside the round.
        const long wide = std::count_if(text.begin(), text.end(),
                                        [](char ch) { return static_cast<unsigned char>(ch) >= 0xE0; });
        if (text.find(' ') == std::string::npos && wide >= 4) {
            // For a 90 by 90 key with u and d at 1 the size is 20.7 and the width limit 49.7: two
            // characters take 41.4, a third would not fit.
            const float size = std::max(6.0f, u * std::min(0.23f * h, 0.4f * w) * d);
            word->Style().whiteSpace = WhiteSpace::Normal;
            word->Style().maxWidth = Length::Px(2.4f * size);
            word->Style().fontSize = size;
        } else {
            word->Style().whiteSpace =
                text.find(' ') != std::string::npos ? WhiteSpace::Normal : WhiteSpace::NoWrap;
            // Lifts the limit that an earlier, longer text on the same key may have left behind.
            word->Style().maxWidth = Length::None();
            // Three wide characters on one line are drawn a full letter each.
            const float across = wide == 3 ? 0.26f * w : 1.1f * w / c;
            // On a 90 by 90 key with u and d at 1, c 3 allows 33 across but the height holds it to
            // 26.1; c 6 brings it down to 16.5.
            word->Style().fontSize = std::max(6.0f, u * std::min(0.29f * h, across) * d);
        }
    }
    // Six units of margin go round the bounds that seat tags avoid, while _placedKeys keeps the
    // exact rectangle.
    _controlBounds.push_back({at.x - w / 2 - 6, at.y - h / 2 - 6, w + 12, h + 12});
    _placedKeys.push_back({e, {at.x - w / 2, at.y - h / 2, w, h}});
}

// Sets visibility from the table's state, then places the screen's corner keys and, for a seated
// player, the keys round the cannon. It can run again at any time, since it starts both placement
// lists afresh.
void FishingScreen::PlaceCannonKeys() {
    if (!_hud) return;
    TableSession& s = *_session;
    // A seat number alone is not enough: the sea must also have the player's station, whose cannon
    // and angle the seat keys hang from.
    const std::optional<SeaStation> station = s.Seat() >= 0 && _sea ? _sea->Mine() : std::nullopt;
    const bool seated = station.has_value();
    const auto& cfg = s.Config();
    const auto show = [](Element* e, bool on) {
        if (e) e->Style().display = on ? Display::Flex : Display::None;
    };
    show(_minusKey, seated);
    show(_plusKey, seated);
    show(_stepButton, seated);
    show(_balanceLabel, false);
    show(_autoButton, seated && cfg && cfg->autoFire);
    for (Element* k : _stepKeys) show(k, seated && s.StepOpen());
    for (int i = 0; i < 5; ++i) {
        const WeaponDto* w = s.Weapon(TableSession::WeaponIds[i]);
        show(_weaponButtons[static_cast<size_t>(i)], seated && w && w->enabled);
    }
    // PlaceControl only appends, so without this the places of an earlier layout would pile up.
    _controlBounds.clear();
    _placedKeys.clear();
    const HudDto& hud = Hud();
    SkinAll(hud, false);

    // Static because the pointers that look returns may lead into these two objects.
    static const HudScreenDto defaults = FishingHud::Defaults({}).screen.value_or(HudScreenDto{});
    static const HudKeyDto plain{};
    const HudScreenDto& screen = hud.screen ? *hud.screen : defaults;
    // Falls back key by key: the table's own entry, then the built-in one, then a plain HudKeyDto.
    const auto look = [](const std::optional<HudKeyDto>& k, const std::optional<HudKeyDto>& fallback) {
        return k ? &*k : fallback ? &*fallback : &plain;
    };
    const std::pair<std::string_view, const HudKeyDto*> corners[] = {
        {"exit", look(screen.exit, defaults.exit)},    {"sound", look(screen.sound, defaults.sound)},
        {"guide", look(screen.guide, defaults.guide)}, {"w1", look(screen.w1, defaults.w1)},
        {"w2", look(screen.w2, defaults.w2)},          {"w3", look(screen.w3, defaults.w3)}};
    for (const auto& [id, keyLook] : corners) {
        const HudKeyDto& k = *keyLook;
        Element* key = KeyOf(std::string(id));
        if (!key) continue;
        // Only these three are switched on by the layout. A weapon key can be hidden here but not
        // shown, so a disabled weapon stays hidden.
        if (id == "exit" || id == "sound" || id == "guide") show(key, k.show);
        if (!k.show) {
            show(key, false);
            continue;
        }
        // Offsets run inward from the anchored corner: "tr" with x 60, y 50 stands at tabX1 - 60,
        // tabY0 + 50. Any unlisted anchor counts as top left.
        const bool right = k.anchor == "tr" || k.anchor == "br";
        const bool bottom = k.anchor == "bl" || k.anchor == "br";
        const Kit::Vector2 at{right ? _fit.tabX1 - k.x : _fit.tabX0 + k.x,
                              bottom ? _fit.tabY1 - k.y : _fit.tabY0 + k.y};
        PlaceControl(key, at, k.w, k.h);
    }
    // The screen's weapon keys stand along a side edge: their chips hang towards the middle.
    for (int i = 1; i <= 3; ++i) {
        Element* key = _weaponButtons[static_cast<size_t>(i)];
        const auto at = std::find_if(_placedKeys.begin(), _placedKeys.end(),
                                     [key](const auto& p) { return p.first == key; });
        if (at != _placedKeys.end()) HangChip(key, {at->second.x < SeaW / 2 ? 1.0f : -1.0f, 0});
    }
    // A spectator has no cannon keys, but the corner keys still have to keep sea labels away.
    if (!seated) {
        s.StopActions();
        KeepSeaLabelsOffKeys();
        return;
    }
    const HudSeatDto* entry = FishingHud::Seat(&hud, s.Seat());
    if (!entry && !_hudBuiltIn.seats.empty()) {
        // Every seat has its own built-in entry, seats beyond the sixth included.
        entry = &_hudBuiltIn.seats[static_cast<size_t>(
            std::clamp<int>(s.Seat(), 0, static_cast<int>(_hudBuiltIn.seats.size()) - 1))];
    }
    if (!entry) return;
    // Angle 0 gives right (1, 0) and up (0, -1); angle 90 gives right (0, 1) and up (1, 0). Key
    // offsets are thus written once and turn with the seat.
    const float a = station->angle * Pi / 180.0f;
    const Kit::Vector2 origin = HudPoint(station->visualCannon);
    const Kit::Vector2 right{std::cos(a), std::sin(a)}, up{std::sin(a), -std::cos(a)};
    const auto seatKey = [&](Element* key, const std::optional<HudKeyDto>& k) {
        if (!key || !k) return;
        if (!k->show) {
            show(key, false);
            return;
        }
        PlaceControl(key, origin + right * k->x + up * k->y, k->w, k->h);
    };
    seatKey(_minusKey, entry->minus);
    seatKey(_plusKey, entry->plus);
    seatKey(_autoButton, entry->autoFire);
    seatKey(_lockButton, entry->lock);
    seatKey(_stepButton, entry->step);
    seatKey(_weaponButtons[4], entry->power);
    // The step choices line up from the step key, in the seat's own directions. A key 100 wide
    // gives choices of 82, spaced 88 apart: 88, 176 and so on. Any menuDir but left or right runs
    // up.
    if (entry->step) {
        const HudKeyDto& k = *entry->step;
        const float size = 0.82f * k.w;
        const float l = k.menuDir == "left" ? -1.0f : k.menuDir == "right" ? 1.0f : 0.0f;
        const float h = k.menuDir == "left" || k.menuDir == "right" ? 0.0f : 1.0f;
        for (size_t j = 0; j < _stepKeys.size(); ++j) {
            if (!k.show) {
                show(_stepKeys[j], false);
                continue;
            }
            const float n = static_cast<float>(j + 1);
            PlaceControl(_stepKeys[j],
                         origin + right * ((size + 6) * l * n + k.x) + up * ((size + 6) * h * n + k.y), size,
                         size);
        }
    }
    // The seat's own weapon keys: chips towards the sea (the seat's up) where that side is free.
    HangChip(_lockButton, up);
    HangChip(_weaponButtons[4], up);
    KeepSeaLabelsOffKeys();
}

// Turns key rectangles from HUD units back into world units, the reverse of HudPoint: in a world
// twice SeaW wide, x 100 becomes 200.
void FishingScreen::KeepSeaLabelsOffKeys() {
    if (!_sea) return;
    const auto& cfg = _session->Config();
    const float kx = cfg && cfg->world.w > 0 ? cfg->world.w / SeaW : 1;
    const float ky = cfg && cfg->world.h > 0 ? cfg->world.h / SeaH : 1;
    _keyAreas.clear();
    for (const auto& [key, r] : _placedKeys)
        _keyAreas.push_back({r.x * kx, r.y * ky, r.width * kx, r.height * ky});
    _sea->KeepLabelsOff(_keyAreas);
}

// Rebuilds the tags on free seats only when the seating differs from last time. The signature
// holds the own seat and each station in order, such as "2|f,f,m,", with a taken seat's name
// included.
void FishingScreen::BuildSeatTags() {
    if (!_sea || !_hud) return;
    const auto stations = _sea->Stations();
    std::string key = std::to_string(_session->Seat()) + "|";
    for (const auto& st : stations)
        key += (st.player ? "m" : st.taken ? "t" + st.name : std::string("f")) + ",";
    if (key == _tagsKey) return;
    _tagsKey = key;
    for (Element* tag : _seatTags) tag->RemoveFromHierarchy();
    _seatTags.clear();
    _tagBounds.clear();
    // Runs before any tag is placed, because sitting down or leaving changes the _controlBounds
    // that TagRect must avoid.
    PlaceCannonKeys();
    std::vector<TableLayout::Occupied> occupied;
    for (const auto& st : stations) {
        if (st.taken || st.player) occupied.push_back({HudPoint(st.visualCannon), st.player});
    }
    const bool seated = _session->Seat() >= 0;
    for (const auto& st : stations) {
        if (st.player || st.taken) continue;
        const Kit::Rect rect =
            TableLayout::TagRect({HudPoint(st.cannon), st.angle}, _fit, _tagBounds, _controlBounds, occupied);
        // Added at once, so the next free seat's tag takes this one into account.
        _tagBounds.push_back(rect);
        Element* tag = _hud->InsertFirst(Box("seat-tag-" + std::to_string(st.index), seated ? "" : "fs-btn"));
        tag->AddClass("fs-seat-tag");
        // A seated player's taps pass through the waiting tags to what lies beneath.
        tag->SetPickingMode(seated ? PickingMode::Ignore : PickingMode::Position);
        float shift = 0;
        // Seats within a degree of 90 either way get an upright tag. If TagW were 200 and TagH 60,
        // the shift would be 70, to the left for a positive angle.
        const bool side = std::fabs(std::fabs(st.angle) - 90) <= 1;
        if (side) {
            tag->Style().rotate = st.angle > 0 ? -90.0f : 90.0f;
            shift = st.angle > 0 ? -(TableLayout::TagW - TableLayout::TagH) / 2
                                 : (TableLayout::TagW - TableLayout::TagH) / 2;
        }
        Place(tag, rect.x + rect.width / 2 + shift, rect.y + rect.height / 2, TableLayout::TagW,
              TableLayout::TagH);
        Texture(tag, "Table/ui_tag");
        tag->Style().alignItems = Align::Center;
        tag->Style().justifyContent = Justify::Center;
        tag->Style().opacity = seated ? 0.8f : 1.0f;
        HudLabel* label = tag->Add(seated ? SeaText("WAITING", 22, {1, 0.88f, 0.55f, 1})
                                          : SeaText("TAP TO SIT", 24, {0.55f, 1, 0.6f, 1}));
        label->Style().maxWidth = Length::Percent(92);
        label->Style().whiteSpace = WhiteSpace::NoWrap;
        label->Style().overflow = Overflow::Hidden;
        label->Style().textOverflow = TextOverflow::Ellipsis;
        if (!seated) {
            // Copied because st belongs to a local list that is gone by the time of the click.
            const int index = st.index;
            tag->RegisterCallback<ClickEvent>([this, index](ClickEvent& e) {
                e.StopPropagation();
                Play(FishSound::Click, 0.7f);
                _session->SitAt(index);
            });
            tag->RegisterCallback<PointerDownEvent>([](PointerDownEvent& e) { e.StopPropagation(); });
        }
        _seatTags.push_back(tag);
    }
    // Comes last, so the font pass runs with the new labels already in the tree.
    ApplyLayout();
}

}  // namespace Games::Fishing
