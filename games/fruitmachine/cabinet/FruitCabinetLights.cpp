// The cabinet's state operations and per-frame animation: lamp levels and winning tiles, rings and
// code, numbers, bets and buttons, the message line, the operator's look and the background layer,
// the decorative lamp patterns (restyled only when their step changes), bursts and shakes.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "games/fruitmachine/cabinet/FruitCabinetView.h"
#include "games/fruitmachine/rules/FruitBets.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "kit/core/Random.h"
#include "kit/core/Time.h"
#include "kit/math/HtmlColor.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Button.h"
#include "kit/ui/Element.h"
#include "kit/ui/Query.h"
#include "kit/ui/Text.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "platform/ui/GameArt.h"

namespace Games::FruitMachine {

using Kit::Color;
using Kit::UI::Length;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
Color TowardWhite(Color c, float f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a + (1 - c.a) * f};
}
Color Hsv(float h, float s, float v) { return Color::HSVToRGB(h, s, v); }

// Writes one inline property only when its value changes: every write asks for a restyle of the
// element, and the lamps are rewritten at every step of their patterns and the pulses every frame.
template <typename T>
void Put(Kit::UI::Element* e, std::optional<T> Kit::UI::StyleDeclarations::*field, const T& value) {
    // A null element is skipped, so the helpers built on this can be called for parts a layout
    // does not have.
    if (!e) return;
    // Compares with the inline value alone. A property not yet set inline counts as different, so
    // its first write goes through.
    const std::optional<T>& current = e->InlineStyle().*field;
    if (current && *current == value) return;
    e->Style().*field = value;
}

void SetScale(Kit::UI::Element* e, float scale) {
    Put(e, &Kit::UI::StyleDeclarations::scale, Kit::UI::ScaleXY{scale, scale});
}

void SetOpacity(Kit::UI::Element* e, float opacity) { Put(e, &Kit::UI::StyleDeclarations::opacity, opacity); }

void Tint(Kit::UI::Element* e, Color colour) { Put(e, &Kit::UI::StyleDeclarations::backgroundTint, colour); }

void Paint(Kit::UI::Element* e, Color colour) {
    Put(e, &Kit::UI::StyleDeclarations::backgroundColor, colour);
}

void Turn(Kit::UI::Element* e, float degrees) { Put(e, &Kit::UI::StyleDeclarations::rotate, degrees); }

void Move(Kit::UI::Element* e, Kit::UI::Translate by) { Put(e, &Kit::UI::StyleDeclarations::translate, by); }

// The largest font from `size` down to `smallest` at which the text fits the box (on one line, or
// wrapped when it may wrap), so a long message shrinks instead of losing its end.
void FitText(Kit::UI::Label* label, Kit::UI::TextStyle look, float smallest, Kit::UI::Vec2 box) {
    if (!label) return;
    const float size = look.size;
    if (!label->Text().empty()) {
        // Tries one pixel less at a time and stops at the first size that fits both ways. Text
        // that may not wrap is measured without the box's width, so its full length shows up in
        // need.x.
        for (; look.size > smallest; look.size -= 1) {
            const Kit::UI::Vec2 need =
                Kit::UI::TextEngine::Measure(label->Text(), look, look.wrap ? box.x : -1);
            if (need.x <= box.x && need.y <= box.y) break;
        }
    }
    look.size = std::max(look.size, smallest);
    // When the starting size fits, the inline value is dropped and the style sheet's size applies
    // again. `look.size` must therefore equal the size in the style sheet, or the text is measured
    // at one size and drawn at another.
    if (look.size == size)
        label->Style().fontSize.reset();
    else
        label->Style().fontSize = look.size;
}

std::optional<Color> ParseColour(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return Kit::HtmlColor::Parse(*text);
}

}  // namespace

// ---- lamps and tiles -----------------------------------------------------------------------------

float FruitCabinetView::LitLevel(int32_t tile) const {
    // A tile number outside the track reads as dark rather than indexing past the array.
    return tile >= 0 && tile < TrackLength ? litLevel_[static_cast<size_t>(tile)] : 0.f;
}

bool FruitCabinetView::Winning(int32_t tile) const {
    return tile >= 0 && tile < TrackLength && winning_[static_cast<size_t>(tile)];
}

FruitCabinetView::Element* FruitCabinetView::TileElement(int32_t tile) const {
    // Also null when the view has no root, so callers do not receive an element while no tree
    // stands.
    return tile >= 0 && tile < TrackLength && Root() ? tiles_[static_cast<size_t>(tile)] : nullptr;
}

FruitCabinetView::Element* FruitCabinetView::RingOf(LuckyKind kind) const {
    const auto found = rings_.find(kind);
    return found == rings_.end() || !Root() ? nullptr : found->second;
}

// Sets a lamp's lasting level. litLevel_ remembers it and ShowLed draws it; LitLevel reads it
// back, and SetWinning returns to it when a flash ends.
void FruitCabinetView::SetLit(int32_t tile, float level) {
    if (tile < 0 || tile >= TrackLength || !Root() || !tiles_[static_cast<size_t>(tile)]) return;
    level = Clamp01(level);
    float& stored = litLevel_[static_cast<size_t>(tile)];
    // The comparison is with the last level drawn, not the last one asked for, so a slow fade
    // still gets through: from 0.50, calls with 0.504 and 0.508 are skipped and 0.512 is drawn.
    if (std::abs(level - stored) < 0.01f) return;
    stored = level;
    ShowLed(tile, level);
}

// Draws a level without storing it. That lets Animate flash a winning tile over its lasting level,
// which stays in litLevel_.
void FruitCabinetView::ShowLed(int32_t tile, float level) {
    const auto k = static_cast<size_t>(tile);
    if (!led_[k]) return;
    const float t = Clamp01(level);
    // Blends each channel from the unlit colour to ledOn_, the colour ApplyLook chooses; 0.5 lies
    // halfway between them.
    Paint(led_[k], Color{LedOff.r + (ledOn_.r - LedOff.r) * t, LedOff.g + (ledOn_.g - LedOff.g) * t,
                         LedOff.b + (ledOn_.b - LedOff.b) * t, LedOff.a + (ledOn_.a - LedOff.a) * t});
    SetOpacity(ledGlow_[k], level);
    SetOpacity(ledCore_[k], level);
    SetOpacity(lit_[k], level);
    // The tile counts as on above half level, so the flash between 1 and 0.15 in Animate switches
    // this class with every beat.
    if (tiles_[k]) tiles_[k]->EnableClass("fm-tile--on", level > 0.5f);
}

void FruitCabinetView::ClearLights() {
    for (int32_t k = 0; k < TrackLength; ++k) SetLit(k, 0);
}

void FruitCabinetView::SetWinning(int32_t tile, bool on) {
    if (tile < 0 || tile >= TrackLength || !Root() || !tiles_[static_cast<size_t>(tile)]) return;
    const auto k = static_cast<size_t>(tile);
    // Repeating the current state changes nothing, so a tile that is already flashing is not
    // disturbed.
    if (winning_[k] == on) return;
    winning_[k] = on;
    if (on) {
        // This just shows the overlay; the blinking itself comes from Animate, which looks at
        // winning_ every frame.
        SetOpacity(win_[k], 1);
    } else {
        SetOpacity(win_[k], 0);
        // Animate may have stopped on either beat of the flash, so the symbol's scale and the lamp
        // are put back here, the lamp to the level SetLit last stored.
        SetScale(symbols_[k], 1);
        ShowLed(tile, litLevel_[k]);
    }
}

void FruitCabinetView::ClearWinning() {
    for (int32_t k = 0; k < TrackLength; ++k) SetWinning(k, false);
}

// ---- rings and code ---------------------------------------------------------------------------------

void FruitCabinetView::Repaint(Element* ring) {
    if (ring) ring->MarkDirtyRepaint();
}

void FruitCabinetView::SetBonus(LuckyKind kind) {
    if (!Root()) return;
    // Animate pulses the ring named here. NotLucky means that none is pulsed.
    ringOn_ = kind;
    for (const auto& [ringKind, ring] : rings_) {
        const bool on = ringKind == kind;
        // The class itself holds the ring's state, so a repaint is asked for only when it flips.
        if (ring->HasClass("fm-ring--on") != on) {
            ring->EnableClass("fm-ring--on", on);
            Repaint(ring);
        }
    }
    // A ring that was pulsing may have been left part-way grown, so every ring but the chosen one
    // returns to its normal size.
    for (const auto& [ringKind, ring] : rings_)
        if (ringKind != kind) SetScale(ring, 1);
}

void FruitCabinetView::SetAllRings(bool on) {
    if (!Root()) return;
    // With all rings switched together no single one is singled out, and NotLucky makes Animate
    // skip the pulse.
    ringOn_ = LuckyKind::NotLucky;
    for (const auto& [ringKind, ring] : rings_) {
        if (ring->HasClass("fm-ring--on") != on) {
            ring->EnableClass("fm-ring--on", on);
            Repaint(ring);
        }
    }
}

void FruitCabinetView::SetCode(const std::optional<std::string>& code) {
    if (!Root() || !codeValue_) return;
    codeValue_->SetText(code ? *code : "0000");
}

// ---- numbers ----------------------------------------------------------------------------------------

std::string FruitCabinetView::Digits(int64_t value) { return std::to_string(std::max<int64_t>(0, value)); }

// Shortens to at most three digits and a suffix for amounts below a trillion. Values under 1000,
// negative ones included, are written as they are.
std::string FruitCabinetView::Short(int64_t value) {
    if (value < 1000) return std::to_string(value);
    int64_t unit = 1000;
    const char* suffix = "K";
    // The larger unit is tested first. 999,999 still falls under K and shows as 999K, while
    // 1,000,000 shows as 1M.
    if (value > 999'999'999) {
        unit = 1'000'000'000;
        suffix = "B";
    } else if (value > 999'999) {
        unit = 1'000'000;
        suffix = "M";
    }
    // Rounded down: 1999 shows as 1.9K, never 2K.
    if (value < 10 * unit) {
        // Integer division drops the rest before any formatting can round it: 1999 / 100 = 19,
        // which is written as 1.9K.
        const int64_t tenths = value / (unit / 10);
        return Kit::Text::FormatNumber(static_cast<double>(tenths) / 10.0, "0.#") + suffix;
    }
    // From ten units on the tenths are dropped too: 12,999 shows as 12K.
    return std::to_string(value / unit) + suffix;
}

std::string FruitCabinetView::TenDigits(int64_t value, bool grouped) {
    // INT64_MIN has no positive counterpart and negating it would overflow, so the largest value
    // stands in for its magnitude.
    const int64_t magnitude = value < 0 ? (value == INT64_MIN ? INT64_MAX : -value) : value;
    // Up to ten digits are written in full. Without grouping a negative value comes out as "0",
    // because Digits clamps it; with grouping the sign is kept.
    if (magnitude <= 9'999'999'999) return grouped ? Kit::Text::N0(value) : Digits(value);
    // Longer values are shortened by magnitude and the sign is put back in front: 12,345,678,901
    // becomes 12B.
    return (value < 0 ? "-" : "") + Short(magnitude);
}

void FruitCabinetView::SetCredit(int64_t value) {
    if (Root() && creditValue_) creditValue_->SetText(TenDigits(std::max<int64_t>(0, value), false));
}

void FruitCabinetView::SetWin(int64_t value) {
    if (Root() && winValue_) winValue_->SetText(TenDigits(std::max<int64_t>(0, value), false));
}

void FruitCabinetView::SetChip(int64_t value) {
    // Skipped while the player has the focus in the field, which would otherwise lose the digits
    // being typed.
    if (!Root() || !chipField_ || chipEditing_) return;
    const std::string text = Digits(value);
    // Written without a notification, so an amount set from outside does not come back through
    // OnChipChanged as a typed one.
    if (chipField_->Value() != text) chipField_->SetValueWithoutNotify(text);
}

// ---- bets and buttons -------------------------------------------------------------------------------

void FruitCabinetView::SetBets(const FruitBets* confirmed, const FruitBets* pending) {
    if (!Root()) return;
    // A missing set of bets counts as an empty one, so passing null for both clears the LEDs and
    // the highlights.
    const FruitBets none;
    const FruitBets& c = confirmed ? *confirmed : none;
    const FruitBets& p = pending ? *pending : none;
    for (int32_t s = 0; s < 8; ++s) {
        const auto k = static_cast<size_t>(s);
        const int64_t placed = c.Slot(s), waiting = p.Slot(s);
        if (betValues_[k]) {
            // The LED shows confirmed and pending together: 300 placed and 700 waiting read as 1K.
            // The pending look depends on the waiting part alone.
            betValues_[k]->SetText(Short(placed + waiting));
            betValues_[k]->EnableClass("fm-led__value--pending", waiting > 0);
        }
        if (betButtons_[k]) {
            // The two classes are independent, so a slot with a confirmed bet and more waiting
            // carries both.
            betButtons_[k]->EnableClass("fm-bet--on", waiting > 0);
            betButtons_[k]->EnableClass("fm-bet--placed", placed > 0);
        }
    }
    for (int32_t s = 0; s < 3; ++s) {
        const auto k = static_cast<size_t>(s);
        // The loop index is taken as the SideBet value, the same numbering SideButton used to fill
        // these arrays.
        const auto side = static_cast<SideBet>(s);
        const int64_t placed = c.Side(side), waiting = p.Side(side);
        if (sideValues_[k]) {
            sideValues_[k]->SetText(Short(placed + waiting));
            sideValues_[k]->EnableClass("fm-side__value--pending", waiting > 0);
        }
        if (sideButtons_[k]) {
            sideButtons_[k]->EnableClass("fm-side--on", waiting > 0);
            sideButtons_[k]->EnableClass("fm-side--placed", placed > 0);
        }
    }
}

// Betting and starting are switched separately: `takingBets` covers the bets, the amount selector
// and CANCEL, and `canStart` covers CONFIRM. CONTINUE is left to SetContinue.
void FruitCabinetView::SetInteractive(bool takingBets, bool canStart) {
    if (!Root()) return;
    for (auto* b : betButtons_)
        if (b) b->SetEnabled(takingBets);
    for (auto* b : sideButtons_)
        if (b) b->SetEnabled(takingBets);
    for (Element* e : {static_cast<Element*>(left_), static_cast<Element*>(right_),
                       static_cast<Element*>(chipField_), static_cast<Element*>(cancel_)})
        if (e) e->SetEnabled(takingBets);
    if (start_) {
        start_->SetEnabled(canStart);
        // The class is also what Animate looks for when it decides whether the button pulses.
        start_->EnableClass("fm-start--ready", canStart);
    }
}

void FruitCabinetView::SetContinue(bool on) {
    if (Root() && continue_) continue_->SetEnabled(on);
}

void FruitCabinetView::SetMessage(const std::optional<std::string>& text,
                                  const std::optional<std::string>& sub,
                                  const std::optional<std::string>& style) {
    if (!Root() || !message_) return;
    // Goes up with every message shown, even when the text is the same as before.
    ++messageVersion_;
    message_->SetText(text.value_or(""));
    if (subMessage_) subMessage_->SetText(sub.value_or(""));
    // The looks of "fm-message__text" and "fm-message__sub" in their boxes of the centre field.
    Kit::UI::TextStyle line;
    // These values have to follow the style sheet: FitText measures with them and drops the inline
    // size when the first one fits.
    line.size = 36;
    line.style = Kit::UI::FontStyle::Bold;
    line.wrap = false;
    // One line that may shrink from 36 to 22 px. At 22 it stays, whether or not it fits.
    FitText(message_, line, 22, {MessageWidth, MessageHeight});
    Kit::UI::TextStyle under;
    under.size = 24;
    FitText(subMessage_, under, 15, {SubMessageWidth, SubMessageHeight});
    if (!messagePanel_) return;
    static constexpr std::pair<const char*, const char*> kStyles[] = {{"win", "fm-message--win"},
                                                                      {"lose", "fm-message--lose"},
                                                                      {"warn", "fm-message--warn"},
                                                                      {"bonus", "fm-message--bonus"}};
    // Every class is switched on or off, so the previous message's style goes away. A missing or
    // unknown style leaves the plain look.
    for (const auto& [modifier, cls] : kStyles) messagePanel_->EnableClass(cls, style && *style == modifier);
}

void FruitCabinetView::ApplyRules(const FruitRuleset* rules) {
    if (!rules || !Root()) return;
    // Runs the functions stored while building, such as the multiplier texts under the bet
    // buttons, against the new rules.
    for (const PayLabel& pay : payLabels_) pay.label->SetText(pay.text(*rules));
}

// ---- look and background layer --------------------------------------------------------------------

void FruitCabinetView::ApplyLook(const std::optional<std::string>& background,
                                 const std::optional<std::string>& light,
                                 const std::optional<std::string>& style) {
    Element* root = Root();
    if (!root) return;
    // A missing or unreadable colour leaves the present background and its effect layer as they
    // are.
    if (const auto colour = ParseColour(background)) {
        // The image is cleared first, as it would otherwise be drawn over the plain colour.
        root->Style().backgroundImage = Kit::UI::BackgroundImage{};
        root->Style().backgroundColor = *colour;
        BackgroundEffects(*colour, style.value_or(""));
    }
    const auto lamp = ParseColour(light);
    // Used by ShowLed from its next call on. Without a usable colour the lamps return to the
    // default, and the overlays below get a white tint, which leaves their art unchanged.
    ledOn_ = lamp.value_or(LedOn);
    const Color tint = lamp.value_or(Color::White());
    for (int32_t k = 0; k < TrackLength; ++k) {
        Tint(lit_[static_cast<size_t>(k)], tint);
        Tint(ledGlow_[static_cast<size_t>(k)], tint);
    }
}

void FruitCabinetView::BackgroundEffects(Color background, const std::string& style) {
    // The former layer goes before the style is looked at, so "plain" takes the effects away and
    // repeated calls do not stack layers.
    if (bgfx_) {
        bgfx_->RemoveFromHierarchy();
        bgfx_ = nullptr;
    }
    Element* root = Root();
    if (!root || style == "plain") return;
    const Kit::UI::Vec2 size = SizeOf(current_);
    auto layer = std::make_unique<Element>();
    layer->SetName("fm-bgfx");
    layer->SetPickingMode(Kit::UI::PickingMode::Ignore);
    auto& ls = layer->Style();
    ls.position = Kit::UI::Position::Absolute;
    ls.SetInset(Length::Px(0), Length::Px(0), Length::Auto(), Length::Auto());
    ls.SetSize(Length::Px(size.x), Length::Px(size.y));
    ls.overflow = Kit::UI::Overflow::Hidden;
    // Inserted as the first child so that the cabinet's other parts are drawn over it. The root
    // now owns the layer and bgfx_ just points to it.
    Element* raw = root->InsertFirst(std::move(layer));
    bgfx_ = raw;

    const auto absolute = [raw](float left, float top, float width, float height) {
        Element* e = raw->AddNew<Element>();
        e->SetPickingMode(Kit::UI::PickingMode::Ignore);
        auto& s = e->Style();
        s.position = Kit::UI::Position::Absolute;
        s.SetInset(Length::Px(left), Length::Px(top), Length::Auto(), Length::Auto());
        s.SetSize(Length::Px(width), Length::Px(height));
        return e;
    };
    Element* rays = nullptr;
    if (style != "glow" && theme_.sunburst) {
        // The square must cover the layer at every angle. For 1000 by 1000 its side is 2400, so
        // its edges stay 1200 from the centre, well past the corners at about 707.
        const float side = 2.4f * std::max(size.x, size.y);
        rays = absolute((size.x - side) / 2, (size.y - side) / 2, side, side);
        rays->AddClass("fm-bgfx__rays");
        Bg(rays, theme_.sunburst);
        Tint(rays, TowardWhite(background, 0.55f));
        rays->Style().opacity = 0.5f;
        rays->Style().transformOrigin = Kit::UI::TransformOrigin{};
    }
    Element* vignette = raw->AddNew<Element>();
    vignette->SetPickingMode(Kit::UI::PickingMode::Ignore);
    vignette->Style().position = Kit::UI::Position::Absolute;
    vignette->Style().SetInset(Length::Px(0), Length::Px(0), Length::Px(0), Length::Px(0));
    Bg(vignette, Korvessa::UI::GameArt::Vignette());
    vignette->Style().backgroundScaleMode = Kit::UI::ScaleMode::StretchToFill;

    // Starts beyond the left edge: at a width of 1000 it spans -500 to -80. The extra height keeps
    // the tilted band reaching across top and bottom.
    Element* sheen = absolute(-0.5f * size.x, -0.25f * size.y, 0.42f * size.x, 1.5f * size.y);
    sheen->AddClass("fm-bgfx__sheen");
    Bg(sheen, Korvessa::UI::GameArt::Glow());
    sheen->Style().backgroundScaleMode = Kit::UI::ScaleMode::StretchToFill;
    sheen->Style().rotate = 16.f;
    sheen->Style().opacity = 0.f;

    // The task can outlive these elements when the layer is replaced, so it holds weak references
    // and tests them at each run. `rays` may be null here, and Turn then does nothing.
    const Kit::Weak<Element> layerAlive(raw), raysAlive(rays), sheenAlive(sheen);
    const float width = size.x;
    raw->Schedule([layerAlive, raysAlive, sheenAlive, width] {
           if (!layerAlive) return;
           const auto t = static_cast<float>(Kit::Time::RealTimeSinceStartup());
           // 3.2 degrees a second makes one turn in 112.5 seconds. The remainder keeps the angle
           // below 360.
           Turn(raysAlive.Get(), std::fmod(t * 3.2f, 360.f));
           Element* s = sheenAlive.Get();
           if (!s) return;
           // `c` runs from 0 to 1 in eight seconds. The sheen crosses in the first 45% of that,
           // 3.6 seconds, and `a` is its progress on the way.
           const float c = std::fmod(t, 8.f) / 8;
           const float a = Clamp01(c / 0.45f);
           // At a width of 1000 the left edge travels from -500 to 1500, so the band leaves on the
           // far side.
           Move(s, Kit::UI::Translate{Length::Px(2 * width * a), Length::Px(0)});
           // Half a sine wave fades the sheen in to 0.5 at mid-way and out again. It stays
           // invisible for the rest of the cycle, which hides the jump back to the start.
           SetOpacity(s, c < 0.45f ? 0.5f * std::sin(3.14159265f * a) : 0.f);
       })
        .Every(40)
        .Until([layerAlive] { return !layerAlive || !layerAlive->GetPanel() || !layerAlive->IsDisplayed(); });
}

// ---- per frame --------------------------------------------------------------------------------------

void FruitCabinetView::Animate(float time, float raySpeed, int32_t bulbMode) {
    if (!Root()) return;
    // Seven beats a second, alternately bright and dim, so 3.5 flashes a second. All winning tiles
    // share the beat and blink together.
    const bool bright = static_cast<int64_t>(std::floor(time * 7)) % 2 == 0;
    for (int32_t k = 0; k < TrackLength; ++k) {
        const auto i = static_cast<size_t>(k);
        if (!winning_[i]) continue;
        SetOpacity(win_[i], bright ? 1.f : 0.25f);
        // Goes through ShowLed and not SetLit, so the lamp's lasting level survives for SetWinning
        // to restore.
        ShowLed(k, bright ? 1.f : 0.15f);
        SetScale(symbols_[i], bright ? 1.12f : 1.f);
    }
    // The performance setting stops just the turning rays; the flashes, pulses and lamp patterns
    // go on.
    if (!performance_) Turn(rays_, std::fmod(time * raySpeed, 360.f));
    // Swings the scale between 1 and 1.07. The sine is first moved into the range 0 to 1 so that
    // the ring does not shrink below its own size.
    if (ringOn_ != LuckyKind::NotLucky)
        if (Element* ring = RingOf(ringOn_)) SetScale(ring, 1 + 0.07f * (0.5f + 0.5f * std::sin(8 * time)));
    Party(time, bulbMode);
    // A CONFIRM button that is not ready is set back to 1, so it does not stay stuck part-way
    // through a pulse.
    if (start_)
        SetScale(start_,
                 start_->HasClass("fm-start--ready") ? 1 + 0.045f * (0.5f + 0.5f * std::sin(5 * time)) : 1.f);
}

// Turns time into whole steps and restyles the lamps once per step, though Animate calls it every
// frame. Mode 1 runs 16 steps a second, mode 2 runs 9 and the others 4.
void FruitCabinetView::Party(float time, int32_t mode) {
    const float rate = mode == 1 ? 16.f : mode == 2 ? 9.f : 4.f;
    const auto step = static_cast<int32_t>(std::floor(time * rate));
    // The mode is compared as well, so a change of pattern shows at once even if the step number
    // happens to be the same.
    if (step == partyStep_ && mode == partyMode_) return;
    partyStep_ = step;
    partyMode_ = mode;

    for (const Lamp& lamp : lineLeds_) {
        const int32_t i = lamp.index;
        // Picks one of three colours. Mode 1 moves it on at every step, mode 2 every second step
        // and the others every third, so there the lit pattern runs faster than the colours.
        const int32_t k = mode == 1 ? (step + i) % 3 : mode == 2 ? (step / 2 + i) % 3 : (step / 3 + i) % 3;
        // Mode 1 keeps all lamps lit, mode 2 blinks them together, and otherwise every third one
        // is dark. At step 4 lamp 1 has 5 % 3 = 2 and is dark.
        const bool lit = mode == 1 ? true : mode == 2 ? step % 2 == 0 : (step + i) % 3 != 2;
        // In C++ the remainder of a negative number is negative; adding 3 before the second
        // remainder keeps the index within 0 to 2.
        const Color colour = Rgb[static_cast<size_t>((k + 3) % 3)];
        Paint(lamp.dot, lit ? TowardWhite(colour, 0.25f) : LedDark);
        Tint(lamp.glow, colour);
        SetOpacity(lamp.glow, lit ? 0.9f : 0.f);
    }
    const auto n = std::max<int32_t>(1, static_cast<int32_t>(marquee_.size()));
    for (const Lamp& lamp : marquee_) {
        const int32_t i = lamp.index;
        const int32_t h = step + i;
        Color colour;
        bool lit;
        if (mode == 2) {
            // One of 36 hues, ten degrees apart: step 2 and lamp 1 give 29 / 36. Adding 36 keeps
            // the remainder from going negative.
            colour = Hsv(static_cast<float>(((11 * step + 7 * i) % 36 + 36) % 36) / 36, 0.85f, 1);
            lit = h % 2 == 0;
        } else if (mode == 1) {
            // Spreads one full circle of hues over the whole marquee, whatever its length, and
            // shifts it by one lamp per step.
            colour = Hsv(static_cast<float>((h % n + n) % n) / static_cast<float>(n), 0.9f, 1);
            lit = h % 4 != 3;
        } else {
            colour = {1, 0.8f, 0.35f, 1};
            // Two neighbouring lamps in every six are lit. As `h` adds step and index, the lit
            // pair moves to the next lower index with each step.
            lit = h % 6 == 0 || h % 6 == 1;
        }
        Paint(lamp.dot, lit ? TowardWhite(colour, 0.3f) : LedDark);
        Tint(lamp.glow, colour);
        SetOpacity(lamp.glow, lit ? 0.85f : 0.f);
    }
    if (rays_) {
        // Mode 0 leaves the rays untinted. The others run through 24 hues, one per step, mixed 55%
        // into white so the tint stays pale.
        const Color tint =
            mode == 0 ? Color::White()
                      : Color::Lerp(Color::White(), Hsv(static_cast<float>(step % 24) / 24, 0.55f, 1), 0.55f);
        Tint(rays_, tint);
    }
}

// ---- bursts and shakes ------------------------------------------------------------------------------

void FruitCabinetView::Explode() {
    Element* root = Root();
    if (!root) return;
    Element* centre = Kit::UI::Query::First(*root, [](Element& e) { return e.HasClass("fm-centre"); });
    if (!centre) return;
    // Bursts that have played out are taken away here, never from inside their own task.
    std::vector<Element*> done;
    // Collected first and removed afterwards, because removing a child inside the loop would
    // change the list being walked.
    for (const auto& child : centre->HierarchyChildren())
        if (child->HasClass("fm-burst--done")) done.push_back(child.get());
    for (Element* e : done) e->RemoveFromHierarchy();

    const Color tints[] = {{1, 1, 0.85f, 1}, {1, 0.75f, 0.2f, 1}, {1, 0.3f, 0.15f, 1}};
    const double now = Kit::Time::RealTimeSinceStartup();
    for (int i = 0; i < 3; ++i) {
        Element* burst = Box("fm-burst", centre);
        burst->SetPickingMode(Kit::UI::PickingMode::Ignore);
        Bg(burst, Korvessa::UI::GameArt::Glow());
        Tint(burst, tints[i]);
        // Invisible until its own start time, since the later bursts are created now but begin
        // after a delay.
        burst->Style().opacity = 0.f;
        // The bursts begin 0, 0.12 and 0.24 seconds from now and last 0.75 each, so the whole
        // effect is over after about a second.
        const double start = now + 0.12 * i;
        const Kit::Weak<Element> alive(burst);
        burst
            ->Schedule([alive, start] {
                Element* b = alive.Get();
                if (!b || b->HasClass("fm-burst--done")) return;
                const double t = (Kit::Time::RealTimeSinceStartup() - start) / 0.75;
                if (t < 0) return;
                if (t >= 1) {
                    // The class marks the burst as finished: it stops the task through the Until
                    // condition, and the next Explode removes the element by it. Until then it is
                    // merely hidden.
                    b->AddClass("fm-burst--done");
                    b->Style().display = Kit::UI::Display::None;
                    return;
                }
                // Grows from 0.2 to 3.4 times its size while fading out: half-way through it
                // stands at 1.8 with opacity 0.5.
                SetScale(b, static_cast<float>(0.2 + 3.2 * t));
                b->Style().opacity = static_cast<float>(1 - t);
            })
            .Every(16)
            .Until([alive] { return !alive || !alive->GetPanel() || alive->HasClass("fm-burst--done"); });
    }
}

void FruitCabinetView::Shake(float amount) {
    Element* root = Root();
    if (!root) return;
    // Zero or less ends the shake and puts the cabinet back in place, so a caller has to finish
    // with such a call.
    if (amount <= 0) {
        Move(root, Kit::UI::Translate{});
        return;
    }
    // Each call picks a new offset from the resting position, not from the last one, so the
    // cabinet does not drift.
    const float x = Kit::Random::Range(-amount, amount);
    const float y = Kit::Random::Range(-amount, amount);
    Move(root, Kit::UI::Translate{Length::Px(x), Length::Px(y)});
}

// Shakes the credit digits sideways and marks them with the alert class. A call with zero or less
// undoes both.
void FruitCabinetView::ShakeCredit(float amount) {
    if (!Root() || !creditPanel_) return;
    if (amount <= 0) {
        Move(creditPanel_, Kit::UI::Translate{});
        creditPanel_->RemoveClass("fm-led--alert");
        return;
    }
    Move(creditPanel_, Kit::UI::Translate{Length::Px(Kit::Random::Range(-amount, amount)), Length::Px(0)});
    creditPanel_->AddClass("fm-led--alert");
}

}  // namespace Games::FruitMachine
