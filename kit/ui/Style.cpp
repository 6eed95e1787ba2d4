/*
 * Applies, merges, compares and copies style properties, and computes easing curves. The property
 * functions expand one list, KIT_UI_STYLE_PROPERTIES, with a different macro each time, so a
 * property added to the list reaches them without further edits. Declarations hold optional
 * fields, where unset means no opinion, while a computed style has a value for every property.
 * PropertyId ties the parts together: it numbers the mask bits, indexes the info table and selects
 * the switch cases. PropertyAffectsLayout is the exception, a list kept by hand that Diff relies
 * on.
 */
#include "kit/ui/Style.h"

#include <array>
#include <cmath>
#include <string_view>

namespace Kit::UI {

void StyleDeclarations::ApplyTo(ComputedStyle& style) const {
#define KIT_UI_APPLY(type, field, css, inh, def) \
    if (field) style.field = *field;
    KIT_UI_STYLE_PROPERTIES(KIT_UI_APPLY)
#undef KIT_UI_APPLY
}

// Visits only the bits set in the mask, which is cheaper than testing every field when few are
// declared. Each bit must belong to a field that is set, as in a mask from SetMask or a subset of
// it, because the fields are read without a check.
void StyleDeclarations::ApplyTo(ComputedStyle& style, const std::bitset<kPropertyCount>& mask) const {
    // _Find_first and _Find_next return the bitset's size when no bit is left, which ends the
    // loop; an empty mask applies nothing.
    for (size_t i = mask._Find_first(); i < kPropertyCount; i = mask._Find_next(i)) {
        switch (static_cast<PropertyId>(i)) {
#define KIT_UI_APPLY_ONE(type, field, css, inh, def) \
    case PropertyId::field:                          \
        style.field = *field;                        \
        break;
            KIT_UI_STYLE_PROPERTIES(KIT_UI_APPLY_ONE)
#undef KIT_UI_APPLY_ONE
            case PropertyId::Count:
                break;
        }
    }
}

// Overwrites the inherited properties whatever they held, so it has to run before the element's
// own declarations are applied. The others are left alone.
void InheritFrom(const ComputedStyle& parent, ComputedStyle& style) {
#define KIT_UI_INHERIT(type, field, css, inh, def) \
    if constexpr (inh) style.field = parent.field;
    KIT_UI_STYLE_PROPERTIES(KIT_UI_INHERIT)
#undef KIT_UI_INHERIT
}

// Sorts the differences by what they affect: a changed opacity sets any but not layout, while a
// changed property marked inherited in the list also sets inherited. Equal styles leave the flags
// as StyleDiff starts them.
StyleDiff Diff(const ComputedStyle& a, const ComputedStyle& b) {
    StyleDiff d;
#define KIT_UI_DIFF(type, field, css, inh, def)                        \
    if (!(a.field == b.field)) {                                       \
        d.any = true;                                                  \
        if constexpr (inh) d.inherited = true;                         \
        if (PropertyAffectsLayout(PropertyId::field)) d.layout = true; \
    }
    KIT_UI_STYLE_PROPERTIES(KIT_UI_DIFF)
#undef KIT_UI_DIFF
    return d;
}

bool StyleDeclarations::Empty() const { return SetMask().none(); }

// Fields set in other win and fields unset there keep their value here, so merge in order of
// rising priority.
void StyleDeclarations::Merge(const StyleDeclarations& other) {
#define KIT_UI_MERGE(type, field, css, inh, def) \
    if (other.field) field = other.field;
    KIT_UI_STYLE_PROPERTIES(KIT_UI_MERGE)
#undef KIT_UI_MERGE
}

std::bitset<kPropertyCount> StyleDeclarations::SetMask() const {
    std::bitset<kPropertyCount> mask;
#define KIT_UI_MASK(type, field, css, inh, def) \
    if (field) mask.set(static_cast<size_t>(PropertyId::field));
    KIT_UI_STYLE_PROPERTIES(KIT_UI_MASK)
#undef KIT_UI_MASK
    return mask;
}

namespace {

struct PropertyInfo {
    const char* name;
    bool inherited;
};

// Rows follow the order of the property list and are looked up by PropertyId, so the enumerators
// must keep that same order. Count has no row and must not be passed to the lookups below.
constexpr std::array<PropertyInfo, kPropertyCount> kInfo = {{
#define KIT_UI_INFO(type, field, css, inh, def) {css, inh},
    KIT_UI_STYLE_PROPERTIES(KIT_UI_INFO)
#undef KIT_UI_INFO
}};

}  // namespace

const char* PropertyName(PropertyId id) { return kInfo[static_cast<size_t>(id)].name; }
bool PropertyInherited(PropertyId id) { return kInfo[static_cast<size_t>(id)].inherited; }

// Linear search for an exact, case-sensitive match; an unknown name gives nullopt.
std::optional<PropertyId> PropertyByName(std::string_view name) {
    for (size_t i = 0; i < kPropertyCount; ++i)
        if (name == kInfo[i].name) return static_cast<PropertyId>(i);
    return std::nullopt;
}

void CopyProperty(PropertyId id, const ComputedStyle& from, ComputedStyle& to) {
    switch (id) {
#define KIT_UI_COPY(type, field, css, inh, def) \
    case PropertyId::field:                     \
        to.field = from.field;                  \
        break;
        KIT_UI_STYLE_PROPERTIES(KIT_UI_COPY)
#undef KIT_UI_COPY
        case PropertyId::Count:
            break;
    }
}

// Count stands for no property, so it compares as equal, just as CopyProperty copies nothing for
// it.
bool PropertyEquals(PropertyId id, const ComputedStyle& a, const ComputedStyle& b) {
    switch (id) {
#define KIT_UI_EQ(type, field, css, inh, def) \
    case PropertyId::field:                   \
        return a.field == b.field;
        KIT_UI_STYLE_PROPERTIES(KIT_UI_EQ)
#undef KIT_UI_EQ
        case PropertyId::Count:
            break;
    }
    return true;
}

// Names the properties that can change without a new layout.
bool PropertyAffectsLayout(PropertyId id) {
    switch (id) {
        case PropertyId::visibility:
        case PropertyId::borderLeftColor:
        case PropertyId::borderTopColor:
        case PropertyId::borderRightColor:
        case PropertyId::borderBottomColor:
        case PropertyId::borderTopLeftRadius:
        case PropertyId::borderTopRightRadius:
        case PropertyId::borderBottomRightRadius:
        case PropertyId::borderBottomLeftRadius:
        case PropertyId::backgroundColor:
        case PropertyId::backgroundImage:
        case PropertyId::backgroundTint:
        case PropertyId::backgroundScaleMode:
        case PropertyId::sliceLeft:
        case PropertyId::sliceTop:
        case PropertyId::sliceRight:
        case PropertyId::sliceBottom:
        case PropertyId::sliceScale:
        case PropertyId::opacity:
        case PropertyId::overflow:
        case PropertyId::translate:
        case PropertyId::scale:
        case PropertyId::rotate:
        case PropertyId::transformOrigin:
        case PropertyId::color:
        case PropertyId::textAlign:
        case PropertyId::textShadow:
        case PropertyId::textOutlineColor:
        case PropertyId::transitionProperty:
        case PropertyId::transitionDuration:
        case PropertyId::transitionDelay:
        case PropertyId::transitionTimingFunction:
            return false;
        // A property not listed above counts as affecting layout, so forgetting to list a new one
        // costs extra work rather than leaving a stale layout.
        default:
            return true;
    }
}

namespace {

// The curve runs from (0,0) to (1,1) with two control points between. For Ease at x = 0.5, the
// first guess t = 0.5 gives x(t) = 0.3125 with slope 0.75, so the next t is 0.5 + 0.1875 / 0.75 =
// 0.75.
float CubicBezier(float x1, float y1, float x2, float y2, float x) {
    // Solve the curve's x(t) = x by Newton steps, then evaluate y(t).
    auto bez = [](float a, float b, float t) {
        const float u = 1 - t;
        // The start point is 0 and the end point 1, so the first term drops out and the last is
        // plain t cubed.
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    float t = x;
    for (int i = 0; i < 8; ++i) {
        const float u = 1 - t;
        // The derivative of x(t), used as the Newton slope.
        const float dx = 3 * u * u * x1 + 6 * u * t * (x2 - x1) + 3 * t * t * (1 - x2);
        const float err = bez(x1, x2, t) - x;
        // Stops when close enough, or when the slope is too flat to divide by.
        if (std::fabs(err) < 1e-5f || std::fabs(dx) < 1e-6f) break;
        // Clamping keeps an overshooting step on the curve's segment.
        t = std::clamp(t - err / dx, 0.0f, 1.0f);
    }
    return bez(y1, y2, t);
}

}  // namespace

float Ease(Easing easing, float t) {
    // Input outside 0 to 1 is held at the ends, so late or early times give the end values.
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kPi = 3.14159265358979f;
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::Ease:
            return CubicBezier(0.25f, 0.1f, 0.25f, 1.0f, t);
        case Easing::EaseIn:
            return CubicBezier(0.42f, 0, 1, 1, t);
        case Easing::EaseOut:
            return CubicBezier(0, 0, 0.58f, 1, t);
        case Easing::EaseInOut:
            return CubicBezier(0.42f, 0, 0.58f, 1, t);
        case Easing::EaseInSine:
            return 1 - std::cos(t * kPi / 2);
        case Easing::EaseOutSine:
            return std::sin(t * kPi / 2);
        case Easing::EaseInOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Easing::EaseInCubic:
            return t * t * t;
        case Easing::EaseOutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Easing::EaseInOutCubic:
            // Two cubic halves that meet at t = 0.5, where both give 0.5.
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Easing::EaseOutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            // Passes the target before settling: t = 0.5 gives about 1.09, so results may exceed
            // 1. EaseInBack mirrors this and dips below 0, to about -0.09 at t = 0.5.
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
        case Easing::EaseInBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return c3 * t * t * t - c1 * t * t;
        }
    }
    // Reached only for a value outside the cases above, which is treated as linear.
    return t;
}

}  // namespace Kit::UI
