#include "kit/testing/LayoutCheck.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "kit/testing/ClickPoint.h"
#include "kit/testing/NameCheck.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextElement.h"

namespace Kit::Testing {

using namespace Kit::UI;

namespace {

constexpr std::string_view kMayCut = MayCutClass;
constexpr std::string_view kDecoration = DecorationClass;
constexpr std::string_view kLayer = LayerClass;
// A container covering this share of the screen or more is a layer, not a thing on it.
constexpr float kLayerShare = 0.5f;

// Half a unit of slack: layout rounds text boxes up to whole units.
constexpr float kSlack = 0.5f;

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    return buf;
}

std::string RectText(const RectF& r) {
    return "(" + Number(r.x) + "," + Number(r.y) + " " + Number(r.width) + "x" + Number(r.height) + ")";
}

bool Inside(const RectF& inner, const RectF& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.XMax() <= outer.XMax() + kSlack && inner.YMax() <= outer.YMax() + kSlack;
}

bool HasArea(const RectF& r) { return r.width > kSlack && r.height > kSlack; }

bool Paints(const ComputedStyle& s) { return s.backgroundColor.a >= 0.5f || !s.backgroundImage.Empty(); }

bool Shows(const Element& e) {
    const ComputedStyle& s = e.Resolved();
    return s.display != Display::None && s.visibility == Visibility::Visible && s.opacity > 0.001f;
}

class Checker {
public:
    Checker(Panel& panel, std::vector<std::string>& out, LayoutCheckOptions options)
        : panel_(panel), out_(out), options_(options) {}

    void Run() {
        const Vec2 size = panel_.Size();
        screen_ = {0, 0, size.x, size.y};
        Visit(panel_.Root(), false, false, std::nullopt, {});
        if (options_.placedOverlaps) CheckMarks();
    }

private:
    // What a player reads or presses, for the overlap check across the tree.
    struct Mark {
        const Element* e;
        RectF box;
        bool placed;         // in an absolutely placed part of the tree
        bool text;           // a text's glyphs, else a pressable element's box
        bool plate;          // a placed element's painted box: it hides what was drawn before it
        const Element* key;  // the pressable element it is or lies in, if any
        RectF keyBox;
        size_t above;  // the marks before this index lie under the painted layer it is on
    };
    struct Where {
        bool placed = false;           // the element or an ancestor below every layer is placed absolutely
        bool decoration = false;       // inside an element declared decoration
        const Element* key = nullptr;  // the nearest pressable element, itself or an ancestor
        RectF keyBox;
        size_t above = 0;  // as in Mark
    };

    // `clip`: what the ancestors that hide their overflow leave visible; only that part of an
    // element can be off the screen (a decoration sliding out of a clipped strip is not).
    void Visit(Element& e, bool inScroll, bool outsideReported, std::optional<RectF> clip, Where where) {
        const ComputedStyle& s = e.Resolved();
        if (s.display == Display::None || s.opacity <= 0.001f) return;
        const bool visible = s.visibility == Visibility::Visible;
        const RectF whole = e.WorldBound();
        const RectF bound = clip ? whole.Intersection(*clip) : whole;
        where.decoration = where.decoration || e.HasClass(kDecoration);
        const bool layer = !e.HierarchyChildren().empty() &&
                           whole.width * whole.height >= kLayerShare * screen_.width * screen_.height;
        // A layer starts afresh: what lies on it is placed only if it is placed on the layer. One
        // that paints itself (a dialog's backdrop) hides what was drawn before it.
        if (layer) where.placed = false;
        if (layer && visible && Paints(s)) {
            marks_.clear();
            where.above = 0;
        }
        if (s.position == Position::Absolute && !layer) where.placed = true;
        // A smaller layer that paints itself (a toast) hides what was drawn before it, but is still
        // compared with what is drawn after it.
        if (visible && e.HasClass(kLayer) && Paints(s)) where.above = marks_.size();
        if (!layer && IsPressable(e) && HasArea(bound)) {
            where.key = &e;
            where.keyBox = bound;
        }
        if (options_.placedOverlaps && visible && !where.decoration) AddMarks(e, clip, where, layer);
        if (visible && !inScroll && !outsideReported && HasArea(bound) && !Inside(bound, screen_)) {
            Report(DescribeElement(e) + " is outside the screen: " + RectText(bound) + " on a " +
                   Number(screen_.width) + "x" + Number(screen_.height) + " screen");
            outsideReported = true;
        }
        if (visible) {
            if (auto* text = dynamic_cast<TextElement*>(&e)) CheckText(*text);
        }
        CheckSiblings(e);
        const bool scrolls = inScroll || dynamic_cast<ScrollView*>(&e) != nullptr;
        if (s.overflow == Overflow::Hidden) clip = clip ? clip->Intersection(whole) : whole;
        for (const auto& child : e.HierarchyChildren()) Visit(*child, scrolls, outsideReported, clip, where);
    }

    void AddMarks(Element& e, const std::optional<RectF>& clip, const Where& where, bool layer) {
        if (auto* text = dynamic_cast<TextElement*>(&e); text && !text->DisplayText().empty()) {
            const RectF glyphs = e.WorldTransform().MapRect(text->TextBox());
            const RectF box = clip ? glyphs.Intersection(*clip) : glyphs;
            if (HasArea(box))
                marks_.push_back({&e, box, where.placed, true, false, where.key, where.keyBox, where.above});
        }
        if (where.key == &e) {
            marks_.push_back({&e, where.keyBox, where.placed, false, false, &e, where.keyBox, where.above});
            return;
        }
        // A placed chip's plate can hide a word whose glyphs its own few letters never touch.
        const ComputedStyle& s = e.Resolved();
        if (!layer && where.placed && !e.HasClass(kLayer) && Paints(s)) {
            const RectF whole = e.WorldBound();
            const RectF box = clip ? whole.Intersection(*clip) : whole;
            if (HasArea(box))
                marks_.push_back({&e, box, true, false, true, where.key, where.keyBox, where.above});
        }
    }

    // Pairs of marks that overlap, one of them placed absolutely; an element and what it holds
    // (a key and its word) do not count as a pair, nor does a pressable element with its words
    // lying wholly on another pressable one (an eye key inside a password field). Marks come in
    // drawing order: a plate counts only over a key or its word drawn before it.
    void CheckMarks() {
        for (size_t i = 0; i < marks_.size(); ++i) {
            for (size_t j = i + 1; j < marks_.size(); ++j) {
                const Mark &a = marks_[i], &b = marks_[j];
                if (!a.placed && !b.placed) continue;
                if (a.plate || (b.plate && !Hides(b, a))) continue;
                if (a.e == b.e || a.e->IsAncestorOf(b.e) || b.e->IsAncestorOf(a.e)) continue;
                if (OnKey(a, b) || OnKey(b, a)) continue;
                if (i < b.above) continue;  // `a` is covered by the layer `b` lies on
                const RectF overlap = a.box.Intersection(b.box);
                if (overlap.width > 1 && overlap.height > 1)
                    Report(DescribeElement(*a.e) + " and " + DescribeElement(*b.e) +
                           " lie over each other by " + Number(overlap.width) + "x" + Number(overlap.height));
            }
        }
    }

    void CheckText(TextElement& e) {
        const std::string shown = e.DisplayText();
        if (shown.empty()) return;
        const TextLayoutResult& r = e.LaidOut();
        const RectF content = e.ContentRect();
        if (r.width > content.width + kSlack || r.height > content.height + kSlack) {
            Report(DescribeElement(e) + " does not fit its element: text " + Number(r.width) + "x" +
                   Number(r.height) + " in a " + Number(content.width) + "x" + Number(content.height) +
                   " box");
            return;
        }
        // A text may end in an ellipsis only where the screen says a cut is meant (a long name).
        if (r.truncated && !e.HasClass(kMayCut)) {
            size_t kept = 0, lines = 0;
            for (const TextLine& line : r.lines) kept += line.glyphCount, ++lines;
            kept = kept > lines ? kept - lines : 0;  // each cut line ends in one ellipsis glyph
            Report(DescribeElement(e) + " is cut to " + std::to_string(kept) + " of " +
                   std::to_string(CountCodePoints(shown)) + " characters by an ellipsis");
            return;
        }
        // Clipped by an ancestor that hides its overflow; a scroll view's content may scroll
        // into view, so the search ends there.
        const RectF box = e.WorldTransform().MapRect(e.TextBox());
        for (Element* p = e.HierarchyParent(); p; p = p->HierarchyParent()) {
            if (dynamic_cast<ScrollView*>(p) || dynamic_cast<ScrollView*>(p->HierarchyParent())) break;
            if (p->Resolved().overflow != Overflow::Hidden) continue;
            const RectF clip = p->WorldBound();
            if (!Inside(box, clip)) {
                Report(DescribeElement(e) + " is cut off by " + DescribeElement(*p) + ": text " +
                       RectText(box) + " in " + RectText(clip));
                return;
            }
        }
    }

    void CheckSiblings(Element& parent) {
        const auto& children = parent.HierarchyChildren();
        std::vector<std::pair<Element*, RectF>> placed;
        for (const auto& child : children)
            if (InFlowAndShown(*child)) placed.emplace_back(child.get(), Extent(*child));
        for (size_t i = 0; i < placed.size(); ++i) {
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const RectF overlap = placed[i].second.Intersection(placed[j].second);
                if (overlap.width > kSlack && overlap.height > kSlack)
                    Report(DescribeElement(*placed[i].first) + " and " + DescribeElement(*placed[j].first) +
                           " overlap by " + Number(overlap.width) + "x" + Number(overlap.height));
            }
        }
    }

    // What an element covers in its parent's space: its box, and what its in-flow content spills
    // out of it unless it hides its overflow (a column too short for its content draws over
    // whatever follows it).
    static RectF Extent(const Element& e) {
        RectF box = e.Layout();
        if (e.Resolved().overflow == Overflow::Hidden) return box;
        for (const auto& child : e.HierarchyChildren()) {
            if (!InFlowAndShown(*child)) continue;
            RectF inner = Extent(*child);
            inner.x += box.x;
            inner.y += box.y;
            box = box.Union(inner);
        }
        return box;
    }

    static bool InFlowAndShown(const Element& e) {
        return Shows(e) && e.Resolved().position != Position::Absolute && HasArea(e.Layout());
    }

    // A plate hides a key's word, or part of a key; an icon lying wholly on a key (in a text
    // field) is the key's own.
    static bool Hides(const Mark& plate, const Mark& m) {
        return m.text ? m.key != nullptr : !Inside(plate.box, m.box);
    }

    // The key `a` lies in sits wholly on the pressable element `b`.
    static bool OnKey(const Mark& a, const Mark& b) {
        return !b.text && !b.plate && a.key && a.key != b.e && Inside(a.keyBox, b.box);
    }

    void Report(std::string line) { out_.push_back(std::move(line)); }

    Panel& panel_;
    std::vector<std::string>& out_;
    LayoutCheckOptions options_;
    RectF screen_;
    std::vector<Mark> marks_;
};

}  // namespace

std::vector<std::string> LayoutCheck(UI::Panel& panel, LayoutCheckOptions options) {
    std::vector<std::string> out;
    if (!Shows(panel.Root())) return out;
    Checker(panel, out, options).Run();
    return out;
}

std::vector<std::string> LayoutCheck(const UiDriver&, LayoutCheckOptions options) {
    Panels::UpdateAll();
    std::vector<std::string> out;
    for (Panel* panel : Panels::All()) {
        auto found = LayoutCheck(*panel, options);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}  // namespace Kit::Testing
