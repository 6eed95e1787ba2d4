/*
 * Defines the values a style can hold and one macro table, KIT_UI_STYLE_PROPERTIES, from which the
 * property ids and both style structs are expanded. A row added to the table therefore gives an
 * enumerator, a ComputedStyle field with its default and an optional StyleDeclarations field, all
 * in the same order. Data flows from declarations to the resolved style: ApplyTo writes the set
 * optionals over a ComputedStyle that began with defaults and inherited values, and Diff then
 * tells what changed against the earlier one. ComputedStyle compares member by member, so a new
 * value type needs an equality operator of its own.
 */
#pragma once
// Style values: the properties an element can be styled with, the declarations of a rule or an
// inline style (each property optional), and the resolved style after the cascade.
//
// Defaults follow the retained toolkits the screens were designed for: flex-direction column,
// flex-shrink 1, align-items stretch, position relative.

#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"

namespace Kit::Gfx {
// A forward declaration is enough because the styles hold the texture through a shared_ptr, which
// can be copied and destroyed without the full type.
class Texture;
}

namespace Kit::UI {

// Auto and None carry no number; the factories below store 0 with them so that two such lengths
// compare equal.
enum class LengthUnit : uint8_t { Px, Percent, Auto, None };

// A default-constructed Length is 0 pixels, not auto. In the property table that makes Length()
// the default for margins and paddings, while sizes and insets name Auto() or None() explicitly.
struct Length {
    float value = 0;
    LengthUnit unit = LengthUnit::Px;
    constexpr Length() = default;
    constexpr Length(float px) : value(px) {}  // NOLINT: `style.width = 100` reads as pixels
    constexpr Length(float v, LengthUnit u) : value(v), unit(u) {}
    static constexpr Length Px(float v) { return {v, LengthUnit::Px}; }
    static constexpr Length Percent(float v) { return {v, LengthUnit::Percent}; }
    static constexpr Length Auto() { return {0, LengthUnit::Auto}; }
    static constexpr Length None() { return {0, LengthUnit::None}; }
    constexpr bool IsAuto() const { return unit == LengthUnit::Auto; }
    constexpr bool IsNone() const { return unit == LengthUnit::None; }
    constexpr bool IsDefinite() const { return unit == LengthUnit::Px || unit == LengthUnit::Percent; }
    // Pixels against a reference size (percent of it); auto and none give `fallback`.
    float Resolve(float reference, float fallback = 0) const {
        if (unit == LengthUnit::Px) return value;
        // 25 percent against a reference of 200 gives 200 * 25 / 100 = 50.
        if (unit == LengthUnit::Percent) return reference * value / 100.0f;
        // The caller picks what auto and none stand for in its place; without an argument they
        // resolve to 0, the same as an explicit 0 px.
        return fallback;
    }
    // Both value and unit must match, so 0 px and auto differ though each holds the number 0, and
    // 100 percent differs from the pixel size it happens to resolve to.
    constexpr bool operator==(const Length&) const = default;
};

// None also makes the style engine treat the whole subtree as hidden, so changes below it ask for
// no redraw.
enum class Display : uint8_t { Flex, None };
// Unlike display, visibility is inherited in the table, so a child of a hidden element can set
// itself visible again.
enum class Visibility : uint8_t { Visible, Hidden };
enum class Position : uint8_t { Relative, Absolute };
enum class FlexDirection : uint8_t { Column, ColumnReverse, Row, RowReverse };
enum class Wrap : uint8_t { NoWrap, Wrap, WrapReverse };
enum class Justify : uint8_t { FlexStart, Center, FlexEnd, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Align : uint8_t { Auto, FlexStart, Center, FlexEnd, Stretch };
enum class Overflow : uint8_t { Visible, Hidden };
enum class ScaleMode : uint8_t { StretchToFill, ScaleAndCrop, ScaleToFit };
// Weight and slant share one property, so a rule setting Italic over a weaker rule's Bold gives
// Italic; both together need BoldItalic.
enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldItalic };
enum class WhiteSpace : uint8_t { Normal, NoWrap };
enum class TextOverflow : uint8_t { Clip, Ellipsis };
// Nine ways of placing text in its box.
enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Ease is also what a transition uses when its element lists no timing function.
enum class Easing : uint8_t {
    Ease,
    Linear,
    EaseIn,
    EaseOut,
    EaseInOut,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseOutBack,
    EaseInBack
};

// A background picture: a texture (or a rectangle of one, in pixels, top-left origin), or none.
struct BackgroundImage {
    std::shared_ptr<Kit::Gfx::Texture> texture;
    std::optional<RectF> spriteRect;
    std::string path;  // the sheet's resource path, for diagnostics and lazy loading
    // Textures are compared by pointer, so the same picture loaded twice counts as a change. The
    // path takes part too: a background whose texture has been filled in since differs from one
    // that has only the path.
    bool operator==(const BackgroundImage& o) const {
        return texture == o.texture && spriteRect == o.spriteRect && path == o.path;
    }
    // A path without a texture is not empty: it names a picture that has still to be loaded.
    bool Empty() const { return !texture && path.empty(); }
};

struct Translate {
    Length x, y;
    constexpr bool operator==(const Translate&) const = default;
};
struct ScaleXY {
    // 1 is the neutral factor, so a default-constructed scale leaves the element at its own size;
    // zeroing the fields would shrink it to nothing.
    float x = 1, y = 1;
    constexpr bool operator==(const ScaleXY&) const = default;
};
struct TransformOrigin {
    Length x = Length::Percent(50), y = Length::Percent(50);
    constexpr bool operator==(const TransformOrigin&) const = default;
};
struct TextShadow {
    Vec2 offset;
    float blur = 0;
    ColorF color;
    constexpr bool operator==(const TextShadow&) const = default;
};

using Names = std::vector<std::string>;
using Seconds = std::vector<float>;
using Easings = std::vector<Easing>;

// X(type, field, css-name, inherited, default)
#define KIT_UI_STYLE_PROPERTIES(X)                                                              \
    X(Display, display, "display", false, Display::Flex)                                        \
    X(Visibility, visibility, "visibility", true, Visibility::Visible)                          \
    X(Position, position, "position", false, Position::Relative)                                \
    X(Length, left, "left", false, Length::Auto())                                              \
    X(Length, top, "top", false, Length::Auto())                                                \
    X(Length, right, "right", false, Length::Auto())                                            \
    X(Length, bottom, "bottom", false, Length::Auto())                                          \
    X(Length, width, "width", false, Length::Auto())                                            \
    X(Length, height, "height", false, Length::Auto())                                          \
    X(Length, minWidth, "min-width", false, Length::Auto())                                     \
    X(Length, minHeight, "min-height", false, Length::Auto())                                   \
    X(Length, maxWidth, "max-width", false, Length::None())                                     \
    X(Length, maxHeight, "max-height", false, Length::None())                                   \
    X(FlexDirection, flexDirection, "flex-direction", false, FlexDirection::Column)             \
    X(Wrap, flexWrap, "flex-wrap", false, Wrap::NoWrap)                                         \
    X(float, flexGrow, "flex-grow", false, 0.0f)                                                \
    X(float, flexShrink, "flex-shrink", false, 1.0f)                                            \
    X(Length, flexBasis, "flex-basis", false, Length::Auto())                                   \
    X(Justify, justifyContent, "justify-content", false, Justify::FlexStart)                    \
    X(Align, alignItems, "align-items", false, Align::Stretch)                                  \
    X(Align, alignSelf, "align-self", false, Align::Auto)                                       \
    X(Align, alignContent, "align-content", false, Align::FlexStart)                            \
    X(Length, marginLeft, "margin-left", false, Length())                                       \
    X(Length, marginTop, "margin-top", false, Length())                                         \
    X(Length, marginRight, "margin-right", false, Length())                                     \
    X(Length, marginBottom, "margin-bottom", false, Length())                                   \
    X(Length, paddingLeft, "padding-left", false, Length())                                     \
    X(Length, paddingTop, "padding-top", false, Length())                                       \
    X(Length, paddingRight, "padding-right", false, Length())                                   \
    X(Length, paddingBottom, "padding-bottom", false, Length())                                 \
    X(float, borderLeftWidth, "border-left-width", false, 0.0f)                                 \
    X(float, borderTopWidth, "border-top-width", false, 0.0f)                                   \
    X(float, borderRightWidth, "border-right-width", false, 0.0f)                               \
    X(float, borderBottomWidth, "border-bottom-width", false, 0.0f)                             \
    X(ColorF, borderLeftColor, "border-left-color", false, ColorF())                            \
    X(ColorF, borderTopColor, "border-top-color", false, ColorF())                              \
    X(ColorF, borderRightColor, "border-right-color", false, ColorF())                          \
    X(ColorF, borderBottomColor, "border-bottom-color", false, ColorF())                        \
    X(Length, borderTopLeftRadius, "border-top-left-radius", false, Length())                   \
    X(Length, borderTopRightRadius, "border-top-right-radius", false, Length())                 \
    X(Length, borderBottomRightRadius, "border-bottom-right-radius", false, Length())           \
    X(Length, borderBottomLeftRadius, "border-bottom-left-radius", false, Length())             \
    X(ColorF, backgroundColor, "background-color", false, ColorF())                             \
    X(BackgroundImage, backgroundImage, "background-image", false, BackgroundImage())           \
    X(ColorF, backgroundTint, "background-image-tint-color", false, ColorF::White())            \
    X(ScaleMode, backgroundScaleMode, "background-scale-mode", false, ScaleMode::StretchToFill) \
    X(float, sliceLeft, "slice-left", false, 0.0f)                                              \
    X(float, sliceTop, "slice-top", false, 0.0f)                                                \
    X(float, sliceRight, "slice-right", false, 0.0f)                                            \
    X(float, sliceBottom, "slice-bottom", false, 0.0f)                                          \
    X(float, sliceScale, "slice-scale", false, 1.0f)                                            \
    X(float, opacity, "opacity", false, 1.0f)                                                   \
    X(Overflow, overflow, "overflow", false, Overflow::Visible)                                 \
    X(Translate, translate, "translate", false, Translate())                                    \
    X(ScaleXY, scale, "scale", false, ScaleXY())                                                \
    X(float, rotate, "rotate", false, 0.0f)                                                     \
    X(TransformOrigin, transformOrigin, "transform-origin", false, TransformOrigin())           \
    X(std::string, fontFamily, "font-family", true, std::string())                              \
    X(float, fontSize, "font-size", true, 14.0f)                                                \
    X(FontStyle, fontStyle, "font-style", true, FontStyle::Normal)                              \
    X(ColorF, color, "color", true, ColorF::Black())                                            \
    X(TextAnchor, textAlign, "text-align", true, TextAnchor::UpperLeft)                         \
    X(WhiteSpace, whiteSpace, "white-space", true, WhiteSpace::Normal)                          \
    X(TextOverflow, textOverflow, "text-overflow", false, TextOverflow::Clip)                   \
    X(float, letterSpacing, "letter-spacing", true, 0.0f)                                       \
    X(TextShadow, textShadow, "text-shadow", true, TextShadow())                                \
    X(float, textOutlineWidth, "text-outline-width", true, 0.0f)                                \
    X(ColorF, textOutlineColor, "text-outline-color", true, ColorF::Black())                    \
    X(Names, transitionProperty, "transition-property", false, Names())                         \
    X(Seconds, transitionDuration, "transition-duration", false, Seconds())                     \
    X(Seconds, transitionDelay, "transition-delay", false, Seconds())                           \
    X(Easings, transitionTimingFunction, "transition-timing-function", false, Easings())

// Enumerators take the field names in table order from 0: display is 0, visibility 1, position 2.
// The 72 rows make Count 72, and the uint8_t base allows at most 255 rows. Moving a row renumbers
// the ones after it.
enum class PropertyId : uint8_t {
#define KIT_UI_ENUM(type, field, css, inh, def) field,
    KIT_UI_STYLE_PROPERTIES(KIT_UI_ENUM)
#undef KIT_UI_ENUM
        Count
};
// Count follows the last property, so its value is the number of rows. It sizes the masks and
// bounds loops over ids, and is not itself a property to pass to the functions below.
inline constexpr size_t kPropertyCount = static_cast<size_t>(PropertyId::Count);

// The resolved style of an element: every property has a value.
struct ComputedStyle {
// The table's default becomes the member initialiser, so a default-constructed ComputedStyle is
// the starting point of the cascade. A type or default in a row must have no comma outside
// parentheses, or the preprocessor would split it into two arguments.
#define KIT_UI_FIELD(type, field, css, inh, def) type field = def;
    KIT_UI_STYLE_PROPERTIES(KIT_UI_FIELD)
#undef KIT_UI_FIELD
    bool operator==(const ComputedStyle&) const = default;
};

// A set of declarations: the body of a style rule, or an element's inline style. Properties that
// are not set leave the cascade's value alone.
struct StyleDeclarations {
// An empty optional means not declared, which differs from declared with the default value: a
// flex-shrink of 1 set here still overrides a 0 from a weaker rule, while an unset one lets the 0
// stand.
#define KIT_UI_OPT(type, field, css, inh, def) std::optional<type> field;
    KIT_UI_STYLE_PROPERTIES(KIT_UI_OPT)
#undef KIT_UI_OPT

    // Writes every set property over `style`.
    void ApplyTo(ComputedStyle& style) const;
    // The same, visiting only the properties in `mask` (the set ones, known in advance).
    void ApplyTo(ComputedStyle& style, const std::bitset<kPropertyCount>& mask) const;
    bool Empty() const;
    // Copies every property set in `other` over this.
    void Merge(const StyleDeclarations& other);
    // Which properties are set (kept by the sheet parser for fast application).
    std::bitset<kPropertyCount> SetMask() const;

    // Shorthands for code.
    void SetMargin(Length all) { marginLeft = marginTop = marginRight = marginBottom = all; }
    // Sets all four edges, so zero is a real declaration that overrides weaker padding rather than
    // leaving it.
    void SetPadding(Length all) { paddingLeft = paddingTop = paddingRight = paddingBottom = all; }
    void SetBorderWidth(float all) {
        borderLeftWidth = borderTopWidth = borderRightWidth = borderBottomWidth = all;
    }
    void SetBorderColor(ColorF all) {
        borderLeftColor = borderTopColor = borderRightColor = borderBottomColor = all;
    }
    void SetBorderRadius(Length all) {
        borderTopLeftRadius = borderTopRightRadius = borderBottomRightRadius = borderBottomLeftRadius = all;
    }
    // The arguments go left, top, right, bottom, not in the CSS shorthand order of top, right,
    // bottom, left: SetInset(0, 10, 0, 0) sets top to 10.
    void SetInset(Length l, Length t, Length r, Length b) { left = l, top = t, right = r, bottom = b; }
    // Only width and height are written; minimum and maximum sizes set elsewhere stay.
    // Length::Auto() passed for one axis is a declaration too, overriding a weaker rule's size.
    void SetSize(Length w, Length h) { width = w, height = h; }
};

// The CSS name of a property ("flex-grow"), and the property of a CSS name.
const char* PropertyName(PropertyId id);
std::optional<PropertyId> PropertyByName(std::string_view name);
bool PropertyInherited(PropertyId id);
// Copies one property from `from` to `to`.
void CopyProperty(PropertyId id, const ComputedStyle& from, ComputedStyle& to);
// Transitions are started on the answer: a property that compares equal before and after a restyle
// begins none.
bool PropertyEquals(PropertyId id, const ComputedStyle& a, const ComputedStyle& b);
// True when a change of the property can move or resize anything (else it only repaints).
bool PropertyAffectsLayout(PropertyId id);
// Copies the inherited properties of a parent's style.
void InheritFrom(const ComputedStyle& parent, ComputedStyle& style);
// Compares two styles: whether anything, an inherited property, or a layout property differs.
struct StyleDiff {
    // The three flags lead to different work in the style engine: any lets the new style replace
    // the stored one, inherited forces the children to be restyled, and layout marks the element
    // for a new layout.
    bool any = false, inherited = false, layout = false;
};
StyleDiff Diff(const ComputedStyle& a, const ComputedStyle& b);

// Easing curves of transitions, t in 0..1.
float Ease(Easing easing, float t);

}  // namespace Kit::UI
