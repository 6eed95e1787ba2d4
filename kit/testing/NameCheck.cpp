/*
 * Walks the element tree of one panel or of every live panel, parents before children, and turns
 * each pressable element with no name, or with a name met earlier, into a line of text. One map of
 * names runs through a whole call, so names clash across panels only when those panels are checked
 * together.
 */
#include "kit/testing/NameCheck.h"

#include <map>

#include "kit/testing/ClickPoint.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toggle.h"

namespace Kit::Testing {

using namespace Kit::UI;

namespace {

// Names of the pressable elements seen so far, across every panel.
using Seen = std::map<std::string, const Element*>;

void Visit(const Element& e, Seen& seen, std::vector<std::string>& out) {
    if (IsPressable(e)) {
        if (e.Name().empty()) {
            out.push_back(DescribeElement(e) + " can be pressed but has no name");
        } else if (const auto [it, added] = seen.emplace(e.Name(), &e); !added) {
            // The map keeps the first holder of a name, so with three equal names the second and
            // the third are each reported against the first.
            out.push_back(DescribeElement(e) + " shares its name with " + DescribeElement(*it->second));
        }
    }
    // Children are visited even when the element itself ignores picking.
    for (const auto& child : e.HierarchyChildren()) Visit(*child, seen, out);
}

std::vector<std::string> Check(const std::vector<Panel*>& panels) {
    Seen seen;
    std::vector<std::string> out;
    for (Panel* panel : panels) Visit(panel->Root(), seen, out);
    return out;
}

}  // namespace

bool IsPressable(const Element& e) {
    if (e.Picking() == PickingMode::Ignore) return false;
    // These types count even with no handler attached.
    if (dynamic_cast<const Button*>(&e) || dynamic_cast<const Toggle*>(&e) ||
        dynamic_cast<const TextField*>(&e))
        return true;
    // A scroll view takes drags and wheels, not presses.
    if (dynamic_cast<const ScrollView*>(&e)) return false;
    return e.HasCallbacks(EventType::Click) || e.HasCallbacks(EventType::PointerDown) ||
           e.HasCallbacks(EventType::PointerUp);
}

std::vector<std::string> NameCheck(const UiDriver&) {
    Panels::UpdateAll();
    return Check(Panels::All());
}

std::vector<std::string> NameCheck(Panel& panel) { return Check({&panel}); }

}  // namespace Kit::Testing
