/*
 * Finds where a press would reach an element, or words the reason why it can't. The element's
 * centre is mapped to the screen and hit-tested, and the hit's place in the hierarchy relative to
 * the element decides the answer.
 */
#include "kit/testing/ClickPoint.h"

#include "kit/ui/Panel.h"
#include "kit/ui/TextElement.h"

namespace Kit::Testing {

using namespace Kit::UI;

std::string DescribeElement(const Element& e) {
    std::string out(e.TypeName());
    if (!e.Name().empty()) out += " #" + e.Name();
    if (const auto* text = dynamic_cast<const TextElement*>(&e); text && !text->DisplayText().empty()) {
        constexpr size_t kMax = 40;
        const std::string& shown = text->DisplayText();
        // A text of size 40 is shown whole; one of size 41 keeps its first 40 and gains "...".
        out += " \"" + shown.substr(0, kMax) + (shown.size() > kMax ? "...\"" : "\"");
    }
    for (const Element* p = e.HierarchyParent(); p; p = p->HierarchyParent()) {
        if (!p->Name().empty()) {
            out += " in #" + p->Name();
            break;
        }
    }
    return out;
}

ClickPoint FindClickPoint(const Element& element) {
    Panel* panel = element.GetPanel();
    if (!panel) return {std::nullopt, "is not on a panel"};
    const RectF& r = element.Layout();
    // The point is in the element's own space, so a 200x40 element gives (100, 20) wherever its
    // parent puts it.
    const Vec2 centre = panel->PanelToScreen(element.LocalToWorld({r.width / 2, r.height / 2}));
    // Hit-test across every panel by sort order, as a real press is routed.
    Element* hit = Panels::Pick(centre);
    // A hit on a descendant counts, such as the label inside a button.
    if (hit == &element || (hit && element.IsAncestorOf(hit))) return {centre, {}};
    if (!hit) return {std::nullopt, "is hidden or does not take the pointer"};
    if (hit->IsAncestorOf(&element))
        return {std::nullopt, "does not take the pointer (" + DescribeElement(*hit) + " does)"};
    return {std::nullopt, "is covered by " + DescribeElement(*hit)};
}

}  // namespace Kit::Testing
