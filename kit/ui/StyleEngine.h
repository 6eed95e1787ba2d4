#pragma once
// StyleEngine: the cascade over a panel's tree (only the branches marked dirty) and the running
// transitions of opacity, transforms and colours. Internal to kit/ui.

#include <vector>

#include "kit/ui/Element.h"

namespace Kit::UI {

struct PanelStats;

struct ActiveTransition {
    PropertyId property;
    double startMs;
    double durationMs;
    Easing easing;
};

struct ElementTransitions {
    ComputedStyle from;  // the shown values when each running transition began
    std::vector<ActiveTransition> running;
};

class StyleEngine {
public:
    // Resolves every element marked dirty under root. Elements that start a transition are
    // appended to `animating`.
    static void Resolve(Element& root, PanelStats& stats, std::vector<Kit::Weak<Element>>& animating);
    // Advances the transitions of one element; false when none is left running.
    static bool Advance(Element& element, double nowMs);
    // Whether a property can transition.
    static bool Animatable(PropertyId id);

private:
    struct Scratch;
    // parentInheritedChanged: the parent's inherited values changed in this pass.
    static void ResolveTree(Element& e, const Element* parent, bool force, bool parentInheritedChanged,
                            Scratch& scratch, PanelStats& stats, std::vector<Kit::Weak<Element>>& animating,
                            bool& anyVisual);
    static void ResolveOne(Element& e, const Element* parent, bool parentInheritedChanged, Scratch& scratch,
                           PanelStats& stats, std::vector<Kit::Weak<Element>>& animating,
                           bool& inheritedChanged, bool& layoutChanged, bool& visualChanged);
};

}  // namespace Kit::UI
