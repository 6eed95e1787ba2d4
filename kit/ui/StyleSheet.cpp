#include "kit/ui/StyleSheet.h"

// Index: text helpers; value parsers; declarations and shorthands; selectors; the sheet parser;
// the rule index and matching; loading.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/ui/Atom.h"
#include "kit/ui/Element.h"

namespace Kit::UI {
namespace {

// ---- text helpers ---------------------------------------------------------------------------

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits on a separator outside parentheses and quotes.
std::vector<std::string_view> SplitTop(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && (sep == ' ' ? std::isspace(static_cast<unsigned char>(c)) != 0 : c == sep)) {
            auto part = Trim(s.substr(start, i - start));
            if (!part.empty() || sep != ' ') parts.push_back(part);
            start = i + 1;
        }
    }
    auto last = Trim(s.substr(start));
    if (!last.empty() || (sep != ' ' && !parts.empty())) parts.push_back(last);
    return parts;
}

std::optional<float> Number(std::string_view s, std::string_view* unit = nullptr) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // from_chars does not take a leading "." (".5"): add the zero.
    std::string fixed;
    if (!s.empty() && (s[0] == '.' || (s[0] == '-' && s.size() > 1 && s[1] == '.'))) {
        fixed = s[0] == '-' ? "-0" + std::string(s.substr(1)) : "0" + std::string(s);
        begin = fixed.data();
        end = fixed.data() + fixed.size();
    }
    auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr == begin) return std::nullopt;
    const std::string_view rest(ptr, static_cast<size_t>(end - ptr));
    if (unit)
        *unit = rest;
    else if (!rest.empty())
        return std::nullopt;
    return v;
}

std::string Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return std::string(s);
}

// ---- value parsers ----------------------------------------------------------------------------

template <typename E>
struct EnumName {
    const char* name;
    E value;
};

template <typename E, size_t N>
bool ParseEnum(std::string_view text, const EnumName<E> (&table)[N], E& out) {
    const std::string t = Lower(Trim(text));
    for (const auto& entry : table)
        if (t == entry.name) {
            out = entry.value;
            return true;
        }
    return false;
}

bool Parse(std::string_view t, Length& out) {
    t = Trim(t);
    const std::string l = Lower(t);
    if (l == "auto") return out = Length::Auto(), true;
    if (l == "none") return out = Length::None(), true;
    std::string_view unit;
    auto v = Number(t, &unit);
    if (!v) return false;
    if (unit.empty() || unit == "px") return out = Length::Px(*v), true;
    if (unit == "%") return out = Length::Percent(*v), true;
    return false;
}

bool Parse(std::string_view t, float& out) {
    std::string_view unit;
    auto v = Number(t, &unit);
    if (!v) return false;
    if (!unit.empty() && unit != "px") return false;
    out = *v;
    return true;
}

bool ParseAngle(std::string_view t, float& out) {
    std::string_view unit;
    auto v = Number(t, &unit);
    if (!v) return false;
    if (unit.empty() || unit == "deg") return out = *v, true;
    if (unit == "rad") return out = *v * 180.0f / 3.14159265358979f, true;
    if (unit == "turn") return out = *v * 360.0f, true;
    if (unit == "grad") return out = *v * 0.9f, true;
    return false;
}

bool ParseTime(std::string_view t, float& seconds) {
    std::string_view unit;
    auto v = Number(t, &unit);
    if (!v) return false;
    if (unit == "s") return seconds = *v, true;
    if (unit == "ms") return seconds = *v / 1000.0f, true;
    if (unit.empty() && *v == 0) return seconds = 0, true;
    return false;
}

bool Parse(std::string_view t, ColorF& out) {
    auto c = StyleSheet::ParseColor(t);
    if (!c) return false;
    out = *c;
    return true;
}

constexpr EnumName<Display> kDisplay[] = {{"flex", Display::Flex}, {"none", Display::None}};
constexpr EnumName<Visibility> kVisibility[] = {{"visible", Visibility::Visible},
                                                {"hidden", Visibility::Hidden}};
constexpr EnumName<Position> kPosition[] = {{"relative", Position::Relative},
                                            {"absolute", Position::Absolute}};
constexpr EnumName<FlexDirection> kDirection[] = {{"column", FlexDirection::Column},
                                                  {"column-reverse", FlexDirection::ColumnReverse},
                                                  {"row", FlexDirection::Row},
                                                  {"row-reverse", FlexDirection::RowReverse}};
constexpr EnumName<Wrap> kWrap[] = {
    {"nowrap", Wrap::NoWrap}, {"wrap", Wrap::Wrap}, {"wrap-reverse", Wrap::WrapReverse}};
constexpr EnumName<Justify> kJustify[] = {{"flex-start", Justify::FlexStart},
                                          {"start", Justify::FlexStart},
                                          {"center", Justify::Center},
                                          {"flex-end", Justify::FlexEnd},
                                          {"end", Justify::FlexEnd},
                                          {"space-between", Justify::SpaceBetween},
                                          {"space-around", Justify::SpaceAround},
                                          {"space-evenly", Justify::SpaceEvenly}};
constexpr EnumName<Align> kAlign[] = {{"auto", Align::Auto},        {"flex-start", Align::FlexStart},
                                      {"start", Align::FlexStart},  {"center", Align::Center},
                                      {"flex-end", Align::FlexEnd}, {"end", Align::FlexEnd},
                                      {"stretch", Align::Stretch}};
constexpr EnumName<Overflow> kOverflow[] = {{"visible", Overflow::Visible}, {"hidden", Overflow::Hidden}};
constexpr EnumName<ScaleMode> kScaleMode[] = {
    {"stretch-to-fill", ScaleMode::StretchToFill}, {"stretch", ScaleMode::StretchToFill},
    {"scale-and-crop", ScaleMode::ScaleAndCrop},   {"cover", ScaleMode::ScaleAndCrop},
    {"scale-to-fit", ScaleMode::ScaleToFit},       {"contain", ScaleMode::ScaleToFit}};
constexpr EnumName<FontStyle> kFontStyle[] = {{"normal", FontStyle::Normal},
                                              {"bold", FontStyle::Bold},
                                              {"italic", FontStyle::Italic},
                                              {"bold-and-italic", FontStyle::BoldItalic},
                                              {"bold-italic", FontStyle::BoldItalic}};
constexpr EnumName<TextAnchor> kAnchor[] = {
    {"upper-left", TextAnchor::UpperLeft},       {"upper-center", TextAnchor::UpperCenter},
    {"upper-right", TextAnchor::UpperRight},     {"middle-left", TextAnchor::MiddleLeft},
    {"middle-center", TextAnchor::MiddleCenter}, {"middle-right", TextAnchor::MiddleRight},
    {"lower-left", TextAnchor::LowerLeft},       {"lower-center", TextAnchor::LowerCenter},
    {"lower-right", TextAnchor::LowerRight},     {"left", TextAnchor::MiddleLeft},
    {"center", TextAnchor::MiddleCenter},        {"right", TextAnchor::MiddleRight}};
constexpr EnumName<WhiteSpace> kWhiteSpace[] = {{"normal", WhiteSpace::Normal},
                                                {"nowrap", WhiteSpace::NoWrap}};
constexpr EnumName<TextOverflow> kTextOverflow[] = {{"clip", TextOverflow::Clip},
                                                    {"ellipsis", TextOverflow::Ellipsis}};
constexpr EnumName<Easing> kEasing[] = {{"ease", Easing::Ease},
                                        {"linear", Easing::Linear},
                                        {"ease-in", Easing::EaseIn},
                                        {"ease-out", Easing::EaseOut},
                                        {"ease-in-out", Easing::EaseInOut},
                                        {"ease-in-sine", Easing::EaseInSine},
                                        {"ease-out-sine", Easing::EaseOutSine},
                                        {"ease-in-out-sine", Easing::EaseInOutSine},
                                        {"ease-in-cubic", Easing::EaseInCubic},
                                        {"ease-out-cubic", Easing::EaseOutCubic},
                                        {"ease-in-out-cubic", Easing::EaseInOutCubic},
                                        {"ease-out-back", Easing::EaseOutBack},
                                        {"ease-in-back", Easing::EaseInBack}};

bool Parse(std::string_view t, Display& o) { return ParseEnum(t, kDisplay, o); }
bool Parse(std::string_view t, Visibility& o) { return ParseEnum(t, kVisibility, o); }
bool Parse(std::string_view t, Position& o) { return ParseEnum(t, kPosition, o); }
bool Parse(std::string_view t, FlexDirection& o) { return ParseEnum(t, kDirection, o); }
bool Parse(std::string_view t, Wrap& o) { return ParseEnum(t, kWrap, o); }
bool Parse(std::string_view t, Justify& o) { return ParseEnum(t, kJustify, o); }
bool Parse(std::string_view t, Align& o) { return ParseEnum(t, kAlign, o); }
bool Parse(std::string_view t, Overflow& o) { return ParseEnum(t, kOverflow, o); }
bool Parse(std::string_view t, ScaleMode& o) { return ParseEnum(t, kScaleMode, o); }
bool Parse(std::string_view t, FontStyle& o) { return ParseEnum(t, kFontStyle, o); }
bool Parse(std::string_view t, TextAnchor& o) { return ParseEnum(t, kAnchor, o); }
bool Parse(std::string_view t, WhiteSpace& o) { return ParseEnum(t, kWhiteSpace, o); }
bool Parse(std::string_view t, TextOverflow& o) { return ParseEnum(t, kTextOverflow, o); }

bool Parse(std::string_view t, BackgroundImage& o) {
    t = Trim(t);
    if (Lower(t) == "none") return o = BackgroundImage(), true;
    for (std::string_view fn : {"resource(", "url("}) {
        if (t.size() > fn.size() && Lower(t.substr(0, fn.size())) == fn && t.back() == ')') {
            o = BackgroundImage();
            o.path = Unquote(t.substr(fn.size(), t.size() - fn.size() - 1));
            return !o.path.empty();
        }
    }
    return false;
}

bool Parse(std::string_view t, Translate& o) {
    auto parts = SplitTop(t, ' ');
    if (parts.empty() || parts.size() > 3) return false;
    Translate v;
    if (!Parse(parts[0], v.x)) return false;
    if (parts.size() > 1 && !Parse(parts[1], v.y)) return false;
    if (!v.x.IsDefinite() || !v.y.IsDefinite()) return false;
    o = v;
    return true;
}

bool Parse(std::string_view t, ScaleXY& o) {
    auto parts = SplitTop(t, ' ');
    if (parts.empty() || parts.size() > 3) return false;
    auto x = Number(parts[0]);
    if (!x) return false;
    ScaleXY v{*x, *x};
    if (parts.size() > 1) {
        auto y = Number(parts[1]);
        if (!y) return false;
        v.y = *y;
    }
    o = v;
    return true;
}

bool ParseOriginPart(std::string_view t, Length& out, bool& horizontalWord, bool& verticalWord) {
    const std::string l = Lower(Trim(t));
    horizontalWord = verticalWord = false;
    if (l == "left") return horizontalWord = true, out = Length::Percent(0), true;
    if (l == "right") return horizontalWord = true, out = Length::Percent(100), true;
    if (l == "top") return verticalWord = true, out = Length::Percent(0), true;
    if (l == "bottom") return verticalWord = true, out = Length::Percent(100), true;
    if (l == "center") return out = Length::Percent(50), true;
    return Parse(t, out) && out.IsDefinite();
}

bool Parse(std::string_view t, TransformOrigin& o) {
    auto parts = SplitTop(t, ' ');
    if (parts.empty() || parts.size() > 3) return false;
    TransformOrigin v;
    bool h0, v0, h1 = false, v1 = false;
    Length a, b = Length::Percent(50);
    if (!ParseOriginPart(parts[0], a, h0, v0)) return false;
    if (parts.size() > 1 && !ParseOriginPart(parts[1], b, h1, v1)) return false;
    if (v0 || h1) std::swap(a, b);  // "top left"
    v.x = a;
    v.y = b;
    o = v;
    return true;
}

bool Parse(std::string_view t, std::string& o) {
    o = Unquote(t);
    return true;
}

bool Parse(std::string_view t, TextShadow& o) {
    auto parts = SplitTop(t, ' ');
    TextShadow v;
    std::vector<float> lengths;
    for (auto p : parts) {
        float f;
        if (Parse(p, f))
            lengths.push_back(f);
        else if (!Parse(p, v.color))
            return false;
    }
    if (lengths.size() < 2 || lengths.size() > 3) return false;
    v.offset = {lengths[0], lengths[1]};
    if (lengths.size() == 3) v.blur = lengths[2];
    o = v;
    return true;
}

// A comma list of items, each read by parseItem; false when any item is not one or the list is empty.
template <typename List, typename ParseItem>
bool ParseList(std::string_view t, List& o, ParseItem parseItem) {
    List v;
    for (auto p : SplitTop(t, ',')) {
        typename List::value_type item{};
        if (!parseItem(p, item)) return false;
        v.push_back(std::move(item));
    }
    o = v;
    return !o.empty();
}

bool Parse(std::string_view t, Names& o) {
    return ParseList(t, o, [](std::string_view p, std::string& name) {
        if (p.empty()) return false;
        name = Lower(p);
        return true;
    });
}

bool Parse(std::string_view t, Seconds& o) { return ParseList(t, o, ParseTime); }

bool Parse(std::string_view t, Easings& o) {
    return ParseList(t, o, [](std::string_view p, Easing& e) { return ParseEnum(p, kEasing, e); });
}

// ---- declarations ------------------------------------------------------------------------------

// Older names of properties.
const std::map<std::string, std::string, std::less<>>& Aliases() {
    static const std::map<std::string, std::string, std::less<>> aliases = {
        {"background-tint", "background-image-tint-color"},
    };
    return aliases;
}

bool Ignored(std::string_view name) {
    static const char* const ignored[] = {"cursor", "word-spacing"};
    for (const char* i : ignored)
        if (name == i) return true;
    return false;
}

bool ParseLonghand(PropertyId id, std::string_view value, StyleDeclarations& d) {
    if (id == PropertyId::rotate) {
        float degrees;
        if (!ParseAngle(value, degrees)) return false;
        d.rotate = degrees;
        return true;
    }
    switch (id) {
#define KIT_UI_PARSE(type, field, css, inh, def) \
    case PropertyId::field: {                    \
        type v{};                                \
        if (!Parse(value, v)) return false;      \
        d.field = std::move(v);                  \
        return true;                             \
    }
        KIT_UI_STYLE_PROPERTIES(KIT_UI_PARSE)
#undef KIT_UI_PARSE
        case PropertyId::Count:
            break;
    }
    return false;
}

// Expands 1 to 4 values as top, right, bottom, left.
template <typename T>
bool FourSides(std::string_view value, std::optional<T>& top, std::optional<T>& right,
               std::optional<T>& bottom, std::optional<T>& left) {
    auto parts = SplitTop(value, ' ');
    if (parts.empty() || parts.size() > 4) return false;
    T v[4];
    for (size_t i = 0; i < parts.size(); ++i)
        if (!Parse(parts[i], v[i])) return false;
    if (parts.size() == 1) v[1] = v[2] = v[3] = v[0];
    if (parts.size() == 2) v[2] = v[0], v[3] = v[1];
    if (parts.size() == 3) v[3] = v[1];
    top = v[0], right = v[1], bottom = v[2], left = v[3];
    return true;
}

bool ParseShorthand(std::string_view name, std::string_view value, StyleDeclarations& d, bool& known) {
    known = true;
    if (name == "margin") return FourSides(value, d.marginTop, d.marginRight, d.marginBottom, d.marginLeft);
    if (name == "padding")
        return FourSides(value, d.paddingTop, d.paddingRight, d.paddingBottom, d.paddingLeft);
    if (name == "border-width")
        return FourSides(value, d.borderTopWidth, d.borderRightWidth, d.borderBottomWidth, d.borderLeftWidth);
    if (name == "border-color")
        return FourSides(value, d.borderTopColor, d.borderRightColor, d.borderBottomColor, d.borderLeftColor);
    if (name == "border-radius")  // top-left, top-right, bottom-right, bottom-left
        return FourSides(value, d.borderTopLeftRadius, d.borderTopRightRadius, d.borderBottomRightRadius,
                         d.borderBottomLeftRadius);
    if (name == "border" || name == "border-left" || name == "border-top" || name == "border-right" ||
        name == "border-bottom") {
        std::optional<float> width;
        std::optional<ColorF> color;
        for (auto p : SplitTop(value, ' ')) {
            float f;
            ColorF c;
            if (Parse(p, f))
                width = f;
            else if (Parse(p, c))
                color = c;
            else if (Lower(p) != "solid" && Lower(p) != "none")
                return false;
        }
        const bool all = name == "border";
        if (width) {
            if (all || name == "border-left") d.borderLeftWidth = width;
            if (all || name == "border-top") d.borderTopWidth = width;
            if (all || name == "border-right") d.borderRightWidth = width;
            if (all || name == "border-bottom") d.borderBottomWidth = width;
        }
        if (color) {
            if (all || name == "border-left") d.borderLeftColor = color;
            if (all || name == "border-top") d.borderTopColor = color;
            if (all || name == "border-right") d.borderRightColor = color;
            if (all || name == "border-bottom") d.borderBottomColor = color;
        }
        return width || color;
    }
    if (name == "flex") {
        const std::string l = Lower(Trim(value));
        if (l == "none") return d.flexGrow = 0.0f, d.flexShrink = 0.0f, d.flexBasis = Length::Auto(), true;
        if (l == "auto") return d.flexGrow = 1.0f, d.flexShrink = 1.0f, d.flexBasis = Length::Auto(), true;
        auto parts = SplitTop(value, ' ');
        if (parts.empty() || parts.size() > 3) return false;
        auto grow = Number(parts[0]);
        if (!grow) return false;
        float shrink = 1;
        Length basis = Length::Percent(0);
        if (parts.size() >= 2) {
            auto s = Number(parts[1]);
            if (s)
                shrink = *s;
            else if (parts.size() == 2 && Parse(parts[1], basis))
                ;
            else
                return false;
        }
        if (parts.size() == 3 && !Parse(parts[2], basis)) return false;
        d.flexGrow = *grow, d.flexShrink = shrink, d.flexBasis = basis;
        return true;
    }
    if (name == "transition") {
        Names props;
        Seconds durations, delays;
        Easings easings;
        for (auto item : SplitTop(value, ',')) {
            std::string prop = "all";
            float times[2] = {0, 0};
            int timeCount = 0;
            Easing easing = Easing::Ease;
            for (auto p : SplitTop(item, ' ')) {
                float s;
                Easing e;
                if (ParseTime(p, s) && timeCount < 2)
                    times[timeCount++] = s;
                else if (ParseEnum(p, kEasing, e))
                    easing = e;
                else
                    prop = Lower(p);
            }
            props.push_back(prop);
            durations.push_back(times[0]);
            delays.push_back(times[1]);
            easings.push_back(easing);
        }
        if (props.empty()) return false;
        d.transitionProperty = props, d.transitionDuration = durations, d.transitionDelay = delays;
        d.transitionTimingFunction = easings;
        return true;
    }
    if (name == "background") {
        ColorF c;
        BackgroundImage img;
        if (Parse(value, c)) return d.backgroundColor = c, true;
        if (Parse(value, img)) return d.backgroundImage = img, true;
        return false;
    }
    if (name == "background-size") {
        const std::string l = Lower(Trim(value));
        if (l == "cover") return d.backgroundScaleMode = ScaleMode::ScaleAndCrop, true;
        if (l == "contain") return d.backgroundScaleMode = ScaleMode::ScaleToFit, true;
        if (l == "100% 100%" || l == "auto") return d.backgroundScaleMode = ScaleMode::StretchToFill, true;
        return false;
    }
    if (name == "font-weight") {
        const std::string l = Lower(Trim(value));
        if (l == "bold" || l == "700" || l == "800" || l == "900") return d.fontStyle = FontStyle::Bold, true;
        if (l == "normal" || l == "400") return d.fontStyle = FontStyle::Normal, true;
        return false;
    }
    if (name == "text-outline") {
        std::optional<float> width;
        for (auto p : SplitTop(value, ' ')) {
            float f;
            ColorF c;
            if (Parse(p, f))
                width = f;
            else if (Parse(p, c))
                d.textOutlineColor = c;
            else
                return false;
        }
        if (width) d.textOutlineWidth = width;
        return true;
    }
    known = false;
    return false;
}

// ---- selectors -------------------------------------------------------------------------------

std::atomic<uint8_t> gPseudoUsed{0};

std::optional<Selector> ParseSelector(std::string_view text) {
    Selector sel;
    sel.text = std::string(Trim(text));
    uint32_t ids = 0, classes = 0, types = 0;
    size_t i = 0;
    const std::string_view s = sel.text;
    auto isIdent = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    auto ident = [&]() {
        const size_t start = i;
        while (i < s.size() && isIdent(s[i])) ++i;
        return s.substr(start, i - start);
    };
    bool pendingChild = false;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size()) break;
        if (s[i] == '>') {
            if (sel.parts.empty() || pendingChild) return std::nullopt;
            pendingChild = true;
            ++i;
            continue;
        }
        if (!sel.parts.empty())
            sel.combinators.push_back(pendingChild ? Combinator::Child : Combinator::Descendant);
        pendingChild = false;
        CompoundSelector part;
        bool any = false;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '>') {
            const char c = s[i];
            if (c == '*') {
                ++i;
                any = true;
            } else if (c == '.') {
                ++i;
                auto n = ident();
                if (n.empty()) return std::nullopt;
                part.classes.push_back(Intern(n));
                ++classes;
                any = true;
            } else if (c == '#') {
                ++i;
                auto n = ident();
                if (n.empty()) return std::nullopt;
                part.name = Intern(n);
                ++ids;
                any = true;
            } else if (c == ':') {
                ++i;
                const std::string n = Lower(ident());
                uint8_t flag = 0;
                if (n == "hover")
                    flag = PseudoHover;
                else if (n == "active")
                    flag = PseudoActive;
                else if (n == "focus")
                    flag = PseudoFocus;
                else if (n == "disabled")
                    flag = PseudoDisabled;
                else if (n == "checked")
                    flag = PseudoChecked;
                else if (n == "enabled") {
                    part.notPseudo |= PseudoDisabled;
                    gPseudoUsed |= PseudoDisabled;
                    ++classes;
                    any = true;
                    continue;
                } else if (n == "root") {
                    any = true;  // matches anything: our trees have no document root
                    continue;
                } else {
                    return std::nullopt;
                }
                part.pseudo |= flag;
                gPseudoUsed |= flag;
                ++classes;
                any = true;
            } else if (isIdent(c)) {
                auto n = ident();
                // Type names may be written with their namespace ("Korvessa.UI.PointsBadge").
                while (i < s.size() && s[i] == '.' && i + 1 < s.size() &&
                       std::isupper(static_cast<unsigned char>(s[i + 1]))) {
                    ++i;
                    n = ident();
                }
                part.type = Intern(n);
                ++types;
                any = true;
            } else {
                return std::nullopt;
            }
        }
        if (!any) return std::nullopt;
        sel.parts.push_back(std::move(part));
    }
    if (sel.parts.empty() || pendingChild) return std::nullopt;
    sel.specificity = (std::min(ids, 255u) << 16) | (std::min(classes, 255u) << 8) | std::min(types, 255u);
    return sel;
}

bool MatchesCompound(const CompoundSelector& part, const Element& e) {
    if (part.type && part.type != e.TypeAtom()) return false;
    if (part.name && part.name != e.NameAtom()) return false;
    const auto& have = e.ClassAtoms();
    for (uint32_t c : part.classes)
        if (std::find(have.begin(), have.end(), c) == have.end()) return false;
    if (part.pseudo || part.notPseudo) {
        const uint8_t states = e.PseudoStates();
        if ((states & part.pseudo) != part.pseudo) return false;
        if (states & part.notPseudo) return false;
    }
    return true;
}

bool MatchFrom(const Selector& sel, int index, const Element* e) {
    // parts[index] matched `e`; match the rest leftwards.
    if (index == 0) return true;
    const Combinator comb = sel.combinators[static_cast<size_t>(index - 1)];
    const CompoundSelector& left = sel.parts[static_cast<size_t>(index - 1)];
    for (const Element* p = e->HierarchyParent(); p; p = p->HierarchyParent()) {
        if (MatchesCompound(left, *p) && MatchFrom(sel, index - 1, p)) return true;
        if (comb == Combinator::Child) return false;
    }
    return false;
}

std::atomic<uint64_t> gNextSheetId{1};

}  // namespace

bool Selector::Matches(const Element& element) const {
    if (parts.empty() || !MatchesCompound(parts.back(), element)) return false;
    return MatchFrom(*this, static_cast<int>(parts.size()) - 1, &element);
}

bool StyleSheet::AnySelectorUses(uint8_t pseudo) { return (gPseudoUsed.load() & pseudo) != 0; }

std::optional<ColorF> StyleSheet::ParseColor(std::string_view text) {
    const std::string t = Lower(Trim(text));
    if (t.empty()) return std::nullopt;
    if (t[0] == '#') {
        const std::string_view hex = std::string_view(t).substr(1);
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        auto nib = [&](size_t i) {
            return static_cast<float>(std::stoi(std::string(1, hex[i]), nullptr, 16));
        };
        auto byte = [&](size_t i) {
            return static_cast<float>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
        };
        if (hex.size() == 3 || hex.size() == 4) {
            ColorF c{nib(0) * 17 / 255, nib(1) * 17 / 255, nib(2) * 17 / 255, 1};
            if (hex.size() == 4) c.a = nib(3) * 17 / 255;
            return c;
        }
        if (hex.size() == 6 || hex.size() == 8) {
            ColorF c{byte(0) / 255, byte(2) / 255, byte(4) / 255, 1};
            if (hex.size() == 8) c.a = byte(6) / 255;
            return c;
        }
        return std::nullopt;
    }
    if (t.rfind("rgb", 0) == 0) {
        const size_t open = t.find('('), close = t.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
        std::string inner = t.substr(open + 1, close - open - 1);
        std::replace(inner.begin(), inner.end(), '/', ',');
        auto parts = SplitTop(inner, ',');
        if (parts.size() == 1) parts = SplitTop(inner, ' ');
        if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
        float v[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < parts.size(); ++i) {
            std::string_view unit;
            auto n = Number(parts[i], &unit);
            if (!n) return std::nullopt;
            if (unit == "%")
                v[i] = *n / 100.0f;
            else if (!unit.empty())
                return std::nullopt;
            else
                v[i] = i < 3 ? *n / 255.0f : *n;
        }
        return ColorF{std::clamp(v[0], 0.f, 1.f), std::clamp(v[1], 0.f, 1.f), std::clamp(v[2], 0.f, 1.f),
                      std::clamp(v[3], 0.f, 1.f)};
    }
    static const std::map<std::string, uint32_t, std::less<>> names = {
        {"black", 0x000000},     {"white", 0xffffff},   {"red", 0xff0000},     {"green", 0x008000},
        {"lime", 0x00ff00},      {"blue", 0x0000ff},    {"yellow", 0xffff00},  {"cyan", 0x00ffff},
        {"aqua", 0x00ffff},      {"magenta", 0xff00ff}, {"fuchsia", 0xff00ff}, {"gray", 0x808080},
        {"grey", 0x808080},      {"silver", 0xc0c0c0},  {"maroon", 0x800000},  {"olive", 0x808000},
        {"navy", 0x000080},      {"purple", 0x800080},  {"teal", 0x008080},    {"orange", 0xffa500},
        {"gold", 0xffd700},      {"pink", 0xffc0cb},    {"brown", 0xa52a2a},   {"darkgray", 0xa9a9a9},
        {"lightgray", 0xd3d3d3},
    };
    if (t == "transparent" || t == "clear") return ColorF::Clear();
    if (auto it = names.find(t); it != names.end()) {
        const uint32_t v = it->second;
        return ColorF{((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
    }
    return std::nullopt;
}

bool StyleSheet::ParseDeclaration(std::string_view property, std::string_view value, StyleDeclarations& into,
                                  std::string* error) {
    std::string name = Lower(Trim(property));
    value = Trim(value);
    if (auto it = Aliases().find(name); it != Aliases().end()) name = it->second;
    if (Ignored(name)) return true;
    bool known = false;
    bool ok = false;
    if (auto id = PropertyByName(name)) {
        known = true;
        ok = ParseLonghand(*id, value, into);
    } else {
        ok = ParseShorthand(name, value, into, known);
    }
    if (!ok && error) {
        *error = known ? "bad value '" + std::string(value) + "' for '" + name + "'"
                       : "unknown property '" + name + "'";
    }
    return ok;
}

bool StyleSheet::ParseInline(std::string_view text, StyleDeclarations& into,
                             std::vector<std::string>* errors) {
    bool ok = true;
    for (auto decl : SplitTop(text, ';')) {
        if (decl.empty()) continue;
        const size_t colon = decl.find(':');
        std::string error;
        if (colon == std::string_view::npos) {
            error = "missing ':' in '" + std::string(decl) + "'";
        } else if (ParseDeclaration(decl.substr(0, colon), decl.substr(colon + 1), into, &error)) {
            continue;
        }
        ok = false;
        if (errors) errors->push_back(error);
    }
    return ok;
}

// ---- the sheet parser -----------------------------------------------------------------------------

std::shared_ptr<StyleSheet> StyleSheet::Parse(std::string_view input, std::string path,
                                              std::vector<std::string>* errors) {
    auto sheet = std::make_shared<StyleSheet>();
    sheet->path_ = std::move(path);
    sheet->id_ = gNextSheetId++;
    // Drop comments.
    std::string text;
    text.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '/' && i + 1 < input.size() && input[i + 1] == '*') {
            const size_t end = input.find("*/", i + 2);
            if (end == std::string_view::npos) break;
            i = end + 1;
            continue;
        }
        text.push_back(input[i]);
    }
    auto report = [&](const std::string& line) {
        if (errors) errors->push_back(line);
    };
    size_t pos = 0;
    int order = 0;
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            if (!Trim(std::string_view(text).substr(pos)).empty())
                report("text after the last rule is ignored");
            break;
        }
        const size_t close = text.find('}', open);
        if (close == std::string::npos) {
            report("a rule is not closed with '}'");
            break;
        }
        const std::string_view selectorText = Trim(std::string_view(text).substr(pos, open - pos));
        const std::string_view body = std::string_view(text).substr(open + 1, close - open - 1);
        pos = close + 1;
        if (!selectorText.empty() && selectorText[0] == '@') continue;  // @import and friends: not supported
        StyleRule rule;
        rule.order = order++;
        bool selectorsOk = true;
        for (auto one : SplitTop(selectorText, ',')) {
            auto sel = ParseSelector(one);
            if (!sel) {
                report("bad selector '" + std::string(one) + "'");
                selectorsOk = false;
                break;
            }
            rule.selectors.push_back(std::move(*sel));
        }
        if (!selectorsOk || rule.selectors.empty()) continue;
        for (auto decl : SplitTop(body, ';')) {
            if (decl.empty()) continue;
            const size_t colon = decl.find(':');
            if (colon == std::string_view::npos) {
                report("missing ':' in '" + std::string(decl) + "'");
                continue;
            }
            const std::string_view prop = Trim(decl.substr(0, colon));
            const std::string_view value = Trim(decl.substr(colon + 1));
            if (prop.size() > 2 && prop.substr(0, 2) == "--") {
                rule.customProperties.emplace_back(Intern(prop), std::string(value));
                continue;
            }
            if (value.find("var(") != std::string_view::npos) {
                rule.deferred.push_back({std::string(prop), std::string(value)});
                continue;
            }
            std::string error;
            if (!ParseDeclaration(prop, value, rule.declarations, &error))
                report(std::string(selectorText) + ": " + error);
        }
        rule.mask = rule.declarations.SetMask();
        sheet->rules_.push_back(std::move(rule));
    }
    sheet->BuildIndex();
    return sheet;
}

// ---- the rule index -----------------------------------------------------------------------------

namespace {
using Bucket = std::vector<std::pair<uint32_t, std::vector<StyleSheet::IndexEntry>>>;
void AddTo(Bucket& bucket, uint32_t key, StyleSheet::IndexEntry entry) {
    for (auto& [k, list] : bucket)
        if (k == key) {
            list.push_back(entry);
            return;
        }
    bucket.push_back({key, {entry}});
}
}  // namespace

void StyleSheet::BuildIndex() {
    for (uint32_t r = 0; r < rules_.size(); ++r) {
        for (uint32_t s = 0; s < rules_[r].selectors.size(); ++s) {
            const CompoundSelector& last = rules_[r].selectors[s].parts.back();
            const IndexEntry entry{r, s};
            if (last.name)
                AddTo(byName_, last.name, entry);
            else if (!last.classes.empty())
                AddTo(byClass_, last.classes.front(), entry);
            else if (last.type)
                AddTo(byType_, last.type, entry);
            else
                universal_.push_back(entry);
        }
    }
    // Buckets are small vectors; sort so lookups can stay linear but predictable.
    auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(byName_.begin(), byName_.end(), byKey);
    std::sort(byClass_.begin(), byClass_.end(), byKey);
    std::sort(byType_.begin(), byType_.end(), byKey);
}

void StyleSheet::Candidates(const Element& e, std::vector<IndexEntry>& out) const {
    auto append = [&](const std::vector<IndexEntry>* list) {
        if (list) out.insert(out.end(), list->begin(), list->end());
    };
    auto lookup = [](const Bucket& bucket, uint32_t key) -> const std::vector<IndexEntry>* {
        auto it = std::lower_bound(bucket.begin(), bucket.end(), key,
                                   [](const auto& entry, uint32_t k) { return entry.first < k; });
        return it != bucket.end() && it->first == key ? &it->second : nullptr;
    };
    if (e.NameAtom()) append(lookup(byName_, e.NameAtom()));
    for (uint32_t c : e.ClassAtoms()) append(lookup(byClass_, c));
    append(lookup(byType_, e.TypeAtom()));
    out.insert(out.end(), universal_.begin(), universal_.end());
}

// ---- loading ----------------------------------------------------------------------------------

namespace {
std::map<std::string, std::shared_ptr<const StyleSheet>>& Cache() {
    static std::map<std::string, std::shared_ptr<const StyleSheet>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const StyleSheet> StyleSheet::Load(const std::string& path) {
    if (auto it = Cache().find(path); it != Cache().end()) return it->second;
    // Packaged resources; a file outside them only by an absolute path given in code (tools).
    std::optional<std::string> text;
    if (Kit::Resources::IsSafePath(path)) {
        text = Kit::Resources::LoadText(path);
    } else if (std::filesystem::path(path).is_absolute() && path.find("..") == std::string::npos) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream buffer;
            buffer << in.rdbuf();
            text = buffer.str();
        }
    }
    if (!text) {
        Kit::Log::Error("StyleSheet: cannot read '" + path + "'");
        return nullptr;
    }
    std::vector<std::string> errors;
    auto sheet = Parse(*text, path, &errors);
    for (const auto& e : errors) Kit::Log::Warning("StyleSheet: " + path + ": " + e);
    Cache()[path] = sheet;
    return sheet;
}

void StyleSheet::ClearCache() { Cache().clear(); }

KIT_STATIC_RESET(Kit::UI::StyleSheet::ClearCache);

}  // namespace Kit::UI
