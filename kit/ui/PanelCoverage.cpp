// Whether the UI hides the scene behind it: some element paints the whole screen opaque.
#include <cmath>
#include <vector>

#include "kit/ui/Panel.h"

namespace Kit::UI {
namespace {

// Only elements that span the whole screen are looked into: an element that does not can hold
// one that does only by overflowing it, which the screens do not do for their covers (and missing
// a cover only costs a frame drawn that needed not be).
bool Covers(const Element& e, const Affine2& parent, float parentOpacity, Vec2 screen) {
    const ComputedStyle& s = e.Resolved();
    if (s.display == Display::None) return false;
    const float opacity = parentOpacity * s.opacity;
    if (opacity < 0.999f) return false;
    const Affine2 m = parent * e.LocalTransform();
    if (!m.IsAxisAligned()) return false;
    const RectF r = m.MapRect({0, 0, e.Layout().width, e.Layout().height});
    if (r.x > 0.5f || r.y > 0.5f || r.XMax() < screen.x - 0.5f || r.YMax() < screen.y - 0.5f) return false;
    const bool rounded =
        s.borderTopLeftRadius.Resolve(r.width) > 0 || s.borderTopRightRadius.Resolve(r.width) > 0 ||
        s.borderBottomRightRadius.Resolve(r.width) > 0 || s.borderBottomLeftRadius.Resolve(r.width) > 0;
    if (s.visibility == Visibility::Visible && s.backgroundColor.a >= 0.999f && !rounded) return true;
    for (const auto& child : e.HierarchyChildren())
        if (Covers(*child, m, opacity, screen)) return true;
    return false;
}

}  // namespace

bool Panels::CoversScreen() {
    static std::vector<Panel*> panels;  // kept: a frame allocates nothing
    All(panels);
    for (Panel* p : panels) {
        const Vec2 screen = p->ScreenSize();
        if (screen.x <= 0 || screen.y <= 0) continue;
        if (Covers(p->Root(), Affine2::Scale(p->Scale(), p->Scale()), 1.0f, screen)) return true;
    }
    return false;
}

}  // namespace Kit::UI
