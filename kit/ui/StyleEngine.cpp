/*
 * Turns style sheets and inline styles into each element's resolved style and runs the transitions
 * between old and new values. Resolve walks the tree from the root, with ResolveTree keeping the
 * stack of sheets in scope and restyling only dirty or forced elements. ResolveOne matches rules,
 * sorts them weakest first, layers them over defaults and inherited values, and compares the
 * result with the stored style. Parents must be done before children, since children read the
 * parent's computed style and custom properties. computed_ holds the target and shown_ the value
 * on show, which Advance works out again while transitions run.
 */
#include "kit/ui/StyleEngine.h"

#include <algorithm>
#include <optional>

#include "kit/ui/Atom.h"
#include "kit/ui/FlexLayout.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/StyleSheet.h"

namespace Kit::UI {
namespace {

using VarList = std::vector<std::pair<uint32_t, std::string>>;

// One entry per matching selector, so a rule can appear twice through its selector list. The first
// three fields are the sort keys, compared in this order.
struct Matched {
    uint32_t specificity;
    uint32_t scope;  // nearer sheets come later
    int order;
    const StyleRule* rule;
};

// Replaces var(--name[, fallback]) in a value with the custom property's text, as CSS does: a
// property whose value refers back to itself is invalid (its var() takes the fallback, or the
// declaration is dropped), and so is an expansion past a fixed size or depth, which only a sheet
// built to blow up reaches.
class VarExpander {
public:
    static constexpr size_t MaxLength = 16 * 1024;
    static constexpr int MaxDepth = 32;

    // An expander serves one declaration: failed_ stays set once the size limit is hit, so
    // ResolveOne makes a new one for each deferred value.
    explicit VarExpander(const VarList* vars) : vars_(vars) {}

    // The value with every var() replaced; none when the declaration is invalid.
    std::optional<std::string> Expand(std::string_view value) {
        // Each entry adds one level and each way out takes it back, through Invalid() or at the
        // end, so depth_ counts nesting and not calls. The 33rd nested level is refused.
        if (++depth_ > MaxDepth) return Invalid();
        std::string out;
        size_t i = 0;
        while (i < value.size()) {
            const size_t at = value.find("var(", i);
            if (at == std::string_view::npos) {
                out.append(value.substr(i));
                break;
            }
            out.append(value.substr(i, at - i));
            // The count starts at 1 for the parenthesis in var( itself, so nested ones stay
            // inside. In "var(--a, var(--b))" the scan ends at j = 18 and inner is "--a,
            // var(--b)".
            int parens = 1;
            size_t j = at + 4;
            while (j < value.size() && parens > 0) {
                if (value[j] == '(') ++parens;
                if (value[j] == ')') --parens;
                ++j;
            }
            const std::string_view inner = value.substr(at + 4, j - at - 4 - (parens == 0 ? 1 : 0));
            const size_t comma = inner.find(',');
            std::optional<std::string> replacement = Property(Trimmed(inner.substr(0, comma)));
            // An empty fallback, as in var(--a,), is valid and expands to nothing; a missing one
            // makes the whole value invalid below.
            if (!replacement && comma != std::string_view::npos && !failed_)
                replacement = Expand(inner.substr(comma + 1));
            if (!replacement || failed_) return Invalid();
            out.append(*replacement);
            // Nested properties can double the text at each level: one character doubled 14 times
            // gives 16384, which still fits, and the 15th doubling is refused. Setting failed_
            // also keeps an outer fallback from hiding the failure.
            if (out.size() > MaxLength) {
                failed_ = true;
                return Invalid();
            }
            i = j;
        }
        --depth_;
        return out;
    }

private:
    struct Known {
        uint32_t atom;
        std::optional<std::string> value;  // none: undefined or invalid
        bool expanding;
    };

    static std::string_view Trimmed(std::string_view text) {
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        return text;
    }

    std::optional<std::string> Invalid() {
        --depth_;
        return std::nullopt;
    }

    // A custom property's expanded value, each worked out once.
    std::optional<std::string> Property(std::string_view name) {
        const uint32_t atom = FindAtom(name);
        if (!vars_ || !atom) return std::nullopt;
        for (size_t k = 0; k < known_.size(); ++k)
            if (known_[k].atom == atom) {
                // Met again while still expanding: every property on the way round is invalid.
                if (known_[k].expanding)
                    for (size_t m = k; m < known_.size(); ++m)
                        if (known_[m].expanding) cyclic_.push_back(known_[m].atom);
                return known_[k].expanding ? std::nullopt : known_[k].value;
            }
        const std::string* text = nullptr;
        // Searched from the back because inherited values come first in the list and stronger
        // rules' values last, so the last definition wins.
        for (auto it = vars_->rbegin(); it != vars_->rend(); ++it)
            if (it->first == atom) {
                text = &it->second;
                break;
            }
        // The slot is kept as an index: the nested Expand can add to known_ and move its storage,
        // which would leave a reference dangling.
        const size_t slot = known_.size();
        known_.push_back({atom, std::nullopt, true});
        std::optional<std::string> value = text ? Expand(*text) : std::nullopt;
        // A fallback inside the loop does not rescue its members. With --a: var(--b, 1) and --b:
        // var(--a, 2), expanding --a meets --a again inside --b, both are listed as cyclic, and
        // both values are dropped here although each fallback gave a number.
        if (std::find(cyclic_.begin(), cyclic_.end(), atom) != cyclic_.end()) value.reset();
        known_[slot].value = std::move(value);
        known_[slot].expanding = false;
        return known_[slot].value;
    }

    const VarList* vars_;
    std::vector<Known> known_;
    std::vector<uint32_t> cyclic_;
    int depth_ = 0;
    bool failed_ = false;  // past the size limit: the whole declaration is invalid
};

// Starts from shownNow, not before, so a change in the middle of a transition carries on from what
// is on show without a jump. before and after decide only which properties changed.
void StartTransitions(const ComputedStyle& before, const ComputedStyle& after,
                      std::unique_ptr<ElementTransitions>& state, const ComputedStyle& shownNow,
                      bool& started) {
    if (after.transitionDuration.empty()) return;
    const double now = Scheduler::NowMs();
    static const Names all{"all"};
    const Names& props = after.transitionProperty.empty() ? all : after.transitionProperty;
    for (size_t i = 0; i < kPropertyCount; ++i) {
        const auto id = static_cast<PropertyId>(i);
        if (!StyleEngine::Animatable(id) || PropertyEquals(id, before, after)) continue;
        // Find which entry of the lists applies (CSS: the last matching name wins; lists repeat).
        int entry = -1;
        // No early exit: a later matching name overwrites entry, so with "all, opacity" opacity
        // uses entry 1 and the rest entry 0.
        for (size_t k = 0; k < props.size(); ++k) {
            const std::string& p = props[k];
            const std::string_view name = PropertyName(id);
            const bool colourAll = p == "border-color" && name.find("border-") == 0;
            if (p == "all" || p == name || colourAll) entry = static_cast<int>(k);
        }
        if (entry < 0) continue;
        const auto& durations = after.transitionDuration;
        // Shorter lists repeat: with three names and two durations, entry 2 takes duration 2 % 2 =
        // 0, the first one.
        const float duration = durations[static_cast<size_t>(entry) % durations.size()];
        const float delay =
            after.transitionDelay.empty()
                ? 0.0f
                : after.transitionDelay[static_cast<size_t>(entry) % after.transitionDelay.size()];
        const Easing easing = after.transitionTimingFunction.empty()
                                  ? Easing::Ease
                                  : after.transitionTimingFunction[static_cast<size_t>(entry) %
                                                                   after.transitionTimingFunction.size()];
        if (duration <= 0) continue;
        if (!state) state = std::make_unique<ElementTransitions>();
        CopyProperty(id, shownNow, state->from);
        // At most one transition per property may run, because from holds a single start value for
        // each.
        std::erase_if(state->running, [id](const ActiveTransition& t) { return t.property == id; });
        // Times turn from seconds to milliseconds here: 0.25 s becomes 250. A negative delay puts
        // the start in the past, so the transition begins partway through.
        state->running.push_back({id, now + delay * 1000.0, duration * 1000.0, easing});
        started = true;
    }
}

float LerpF(float a, float b, float t) { return a + (b - a) * t; }

Length LerpL(const Length& a, const Length& b, float t) {
    // Pixels and percentages cannot be mixed without a reference size, so with differing units the
    // old length holds until t reaches 1.
    if (a.unit != b.unit) return t < 1 ? a : b;
    return {LerpF(a.value, b.value, t), a.unit};
}

// Writes only the one property, so several transitions can be layered into the same out. The cases
// must match Animatable: a property listed only there would show its target from the start.
void Interpolate(PropertyId id, const ComputedStyle& from, const ComputedStyle& to, float t,
                 ComputedStyle& out) {
    switch (id) {
        case PropertyId::opacity:
            out.opacity = LerpF(from.opacity, to.opacity, t);
            break;
        case PropertyId::rotate:
            out.rotate = LerpF(from.rotate, to.rotate, t);
            break;
        case PropertyId::scale:
            out.scale = {LerpF(from.scale.x, to.scale.x, t), LerpF(from.scale.y, to.scale.y, t)};
            break;
        case PropertyId::translate:
            out.translate = {LerpL(from.translate.x, to.translate.x, t),
                             LerpL(from.translate.y, to.translate.y, t)};
            break;
        case PropertyId::color:
            out.color = ColorF::Lerp(from.color, to.color, t);
            break;
        case PropertyId::backgroundColor:
            out.backgroundColor = ColorF::Lerp(from.backgroundColor, to.backgroundColor, t);
            break;
        case PropertyId::backgroundTint:
            out.backgroundTint = ColorF::Lerp(from.backgroundTint, to.backgroundTint, t);
            break;
        case PropertyId::borderLeftColor:
            out.borderLeftColor = ColorF::Lerp(from.borderLeftColor, to.borderLeftColor, t);
            break;
        case PropertyId::borderTopColor:
            out.borderTopColor = ColorF::Lerp(from.borderTopColor, to.borderTopColor, t);
            break;
        case PropertyId::borderRightColor:
            out.borderRightColor = ColorF::Lerp(from.borderRightColor, to.borderRightColor, t);
            break;
        case PropertyId::borderBottomColor:
            out.borderBottomColor = ColorF::Lerp(from.borderBottomColor, to.borderBottomColor, t);
            break;
        case PropertyId::textOutlineColor:
            out.textOutlineColor = ColorF::Lerp(from.textOutlineColor, to.textOutlineColor, t);
            break;
        default:
            break;
    }
}

}  // namespace

struct StyleEngine::Scratch {
    std::vector<const StyleSheet*> scope;
    std::vector<StyleSheet::IndexEntry> candidates;
    std::vector<Matched> matched;
    // The cascade's result is built here and copied out, so that its texts and lists keep their
    // storage from element to element instead of being allocated for each one.
    ComputedStyle style;
    VarList vars;
    // An ancestor of the element being resolved shows nothing (display: none or no opacity).
    bool hidden = false;
};

namespace {

// Visibility is not considered: it is inherited, and a descendant can make itself visible again.
bool ShowsNothing(const ComputedStyle& s) { return s.display == Display::None || s.opacity <= 0; }

}  // namespace

bool StyleEngine::Animatable(PropertyId id) {
    switch (id) {
        case PropertyId::opacity:
        case PropertyId::rotate:
        case PropertyId::scale:
        case PropertyId::translate:
        case PropertyId::color:
        case PropertyId::backgroundColor:
        case PropertyId::backgroundTint:
        case PropertyId::borderLeftColor:
        case PropertyId::borderTopColor:
        case PropertyId::borderRightColor:
        case PropertyId::borderBottomColor:
        case PropertyId::textOutlineColor:
            return true;
        default:
            return false;
    }
}

bool StyleEngine::Advance(Element& e, double nowMs) {
    auto& state = e.transitions_;
    if (!state || state->running.empty()) return false;
    // Copied into the shown style's own storage and finished transitions dropped in place: a
    // running transition allocates nothing from frame to frame.
    e.shown_ = e.computed_;
    ++e.styleVersion_;
    e.MarkDrawChanged();
    size_t kept = 0;
    for (const ActiveTransition& t : state->running) {
        const double elapsed = nowMs - t.startMs;
        if (elapsed >= t.durationMs) continue;  // done: the target value stands
        // During the delay p stays 0. With a delay of 100 ms and a duration of 200 ms, 50 ms after
        // the restyle gives 0, 200 ms gives 0.5, and at 300 ms the transition is dropped.
        const float p = elapsed <= 0 ? 0.0f : static_cast<float>(elapsed / t.durationMs);
        Interpolate(t.property, state->from, e.computed_, Ease(t.easing, p), e.shown_);
        state->running[kept++] = t;
    }
    state->running.resize(kept);
    return !state->running.empty();
}

void StyleEngine::ResolveOne(Element& e, const Element* parent, bool parentInheritedChanged, Scratch& scratch,
                             PanelStats& stats, std::vector<Kit::Weak<Element>>& animating,
                             bool& inheritedChanged, bool& layoutChanged, bool& visualChanged) {
    ++stats.styled;
    // Gather matching rules from every sheet in scope.
    scratch.matched.clear();
    for (uint32_t si = 0; si < scratch.scope.size(); ++si) {
        const StyleSheet* sheet = scratch.scope[si];
        scratch.candidates.clear();
        sheet->Candidates(e, scratch.candidates);
        for (const auto& c : scratch.candidates) {
            const StyleRule& rule = sheet->Rules()[c.rule];
            const Selector& sel = rule.selectors[c.selector];
            if (sel.Matches(e)) scratch.matched.push_back({sel.specificity, si, rule.order, &rule});
        }
    }
    // Weakest first, since later rules overwrite earlier ones. Specificity 20 from an outer sheet
    // beats 10 from a nearer one; at equal specificity the nearer sheet wins, then the higher
    // order within it.
    std::sort(scratch.matched.begin(), scratch.matched.end(), [](const Matched& a, const Matched& b) {
        if (a.specificity != b.specificity) return a.specificity < b.specificity;
        if (a.scope != b.scope) return a.scope < b.scope;
        return a.order < b.order;
    });
    if (e.inlineTouched_) {
        e.inlineSet_ = e.inline_.SetMask();
        e.inlineTouched_ = false;
    } else if (e.styledOnce_ && !parentInheritedChanged && e.styledParent_ == parent &&
               e.appliedRules_.size() == scratch.matched.size()) {
        // The same rules over the same inherited values and inline style: nothing can change. Rules
        // with custom properties read the parent's too, so they always run.
        bool same = true;
        for (size_t i = 0; same && i < scratch.matched.size(); ++i) {
            const Matched& m = scratch.matched[i];
            const StyleSheet* sheet = scratch.scope[m.scope];
            same = m.rule->customProperties.empty() && m.rule->deferred.empty() &&
                   e.appliedRules_[i].first == sheet->Id() &&
                   e.appliedRules_[i].second == static_cast<uint32_t>(m.rule - sheet->Rules().data());
        }
        if (same) {
            // No matched rule has custom properties, so the element has no list of its own, but
            // the parent's may have been replaced since.
            e.vars_ = parent ? parent->vars_ : nullptr;
            return;
        }
    }
    e.appliedRules_.clear();
    for (const Matched& m : scratch.matched) {
        const StyleSheet* sheet = scratch.scope[m.scope];
        e.appliedRules_.emplace_back(sheet->Id(), static_cast<uint32_t>(m.rule - sheet->Rules().data()));
    }
    e.styledParent_ = parent;
    static const ComputedStyle defaults;
    ComputedStyle& s = scratch.style;
    // Scratch still holds the previous element's values, so everything must be reset before
    // inheriting.
    s = defaults;
    const VarList* parentVars = parent && parent->vars_ ? parent->vars_.get() : nullptr;
    // Children inherit the parent's target and not its half-finished transition value.
    if (parent) InheritFrom(parent->computed_, s);
    // A rule matched through two selectors of its list applies once (the strongest place).
    // Custom properties first, so that var() sees the element's own values.
    std::shared_ptr<const VarList> vars = parent ? parent->vars_ : nullptr;
    bool ownVars = false;
    for (const Matched& m : scratch.matched) {
        if (m.rule->customProperties.empty()) continue;
        if (!ownVars) {
            scratch.vars.clear();
            // Parent entries go first so that the element's own, found from the back, override
            // them.
            if (parentVars) scratch.vars.insert(scratch.vars.end(), parentVars->begin(), parentVars->end());
            ownVars = true;
        }
        for (const auto& cp : m.rule->customProperties) scratch.vars.push_back(cp);
    }
    // The element's own list stays when a restyle gives the same one (the usual case).
    if (ownVars) {
        const bool same = e.vars_ && *e.vars_ == scratch.vars;
        vars = same ? e.vars_ : std::make_shared<VarList>(scratch.vars);
    }
    for (const Matched& m : scratch.matched) {
        m.rule->declarations.ApplyTo(s, m.rule->mask);
        if (!m.rule->deferred.empty()) {
            // Expanded values are applied at this rule's turn, so a stronger rule still overrides
            // them. A declaration that fails to expand is left out and the weaker value stays.
            StyleDeclarations extra;
            for (const auto& d : m.rule->deferred)
                if (std::optional<std::string> value = VarExpander(vars.get()).Expand(d.value))
                    StyleSheet::ParseDeclaration(d.property, *value, extra);
            extra.ApplyTo(s);
        }
    }
    // Inline values come last and so beat each matched rule, whatever its specificity.
    if (e.inlineSet_.any()) e.inline_.ApplyTo(s, e.inlineSet_);
    e.vars_ = vars;

    // This is a reference to e.computed_, so StartTransitions has to run before that field is
    // overwritten.
    const ComputedStyle& before = e.computed_;
    const StyleDiff diff = Diff(before, s);
    if (!e.styledOnce_ || diff.any) {
        // What no one can see changing (under a hidden ancestor, or hidden before and after) asks
        // for no picture: a drift on hidden glows must not redraw the screen.
        const bool wasShown = e.styledOnce_ && !ShowsNothing(e.shown_);
        inheritedChanged |= diff.inherited;
        layoutChanged |= diff.layout;
        bool started = false;
        // A first styling starts no transitions: there is no earlier style to move from.
        if (e.styledOnce_ && e.GetPanel()) StartTransitions(before, s, e.transitions_, e.shown_, started);
        e.computed_ = s;
        FlexLayout::KeepLengths(e);
        if (!e.styledOnce_) layoutChanged = true;
        e.styledOnce_ = true;
        if (e.transitions_ && !e.transitions_->running.empty()) {
            // Run at once so that shown_ holds the start of the transition and not the target
            // until the next frame.
            StyleEngine::Advance(e, Scheduler::NowMs());
            if (started) animating.emplace_back(&e);
        } else {
            e.shown_ = e.computed_;
            ++e.styleVersion_;
            e.MarkDrawChanged();
        }
        if (!scratch.hidden && (wasShown || !ShowsNothing(e.shown_))) visualChanged = true;
    }
}

void StyleEngine::ResolveTree(Element& e, const Element* parent, bool force, bool parentInheritedChanged,
                              Scratch& scratch, PanelStats& stats, std::vector<Kit::Weak<Element>>& animating,
                              bool& anyVisual) {
    // Remembered so the element's own sheets can be popped at the end and do not reach its
    // siblings.
    const size_t scopeSize = scratch.scope.size();
    for (const auto& sheet : e.StyleSheets()) scratch.scope.push_back(sheet.get());
    const uint8_t flags = e.dirty_;
    bool forceChildren = force || (flags & Element::DirtySubtreeStyle);
    const bool hiddenAbove = scratch.hidden;
    bool inheritedChanged = false;
    if (force || (flags & Element::DirtyStyle)) {
        bool layoutChanged = false;
        ResolveOne(e, parent, parentInheritedChanged, scratch, stats, animating, inheritedChanged,
                   layoutChanged, anyVisual);
        if (inheritedChanged) forceChildren = true;
        if (layoutChanged) e.MarkLayoutDirty();
        e.OnStyleResolved();
    }
    // Only the three style bits go; other marks in dirty_ survive.
    e.dirty_ &=
        static_cast<uint8_t>(~(Element::DirtyStyle | Element::DirtySubtreeStyle | Element::DirtyChildStyle));
    if (forceChildren || (flags & Element::DirtyChildStyle)) {
        // Uses shown_, so a parent still fading out counts as visible until its opacity reaches 0.
        scratch.hidden = hiddenAbove || ShowsNothing(e.shown_);
        for (const auto& child : e.HierarchyChildren())
            ResolveTree(*child, &e, forceChildren, inheritedChanged, scratch, stats, animating, anyVisual);
        scratch.hidden = hiddenAbove;
    }
    scratch.scope.resize(scopeSize);
}

void StyleEngine::Resolve(Element& root, PanelStats& stats, std::vector<Kit::Weak<Element>>& animating) {
    // Static so that buffers keep their capacity between calls. It is shared state: a nested or
    // concurrent Resolve would overwrite it.
    static Scratch scratch;
    scratch.scope.clear();
    scratch.hidden = false;
    // Sheets on ancestors of root (none for a panel root) would be gathered here.
    bool anyVisual = false;
    ResolveTree(root, root.HierarchyParent(), false, false, scratch, stats, animating, anyVisual);
    // The panel is told at most once for the whole walk.
    if (anyVisual && root.GetPanel()) root.GetPanel()->MarkVisualChange();
}

}  // namespace Kit::UI
