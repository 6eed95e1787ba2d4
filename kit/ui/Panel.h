#pragma once
// Panel: the surface that one element tree lives on. It fits itself to the screen by its
// settings, resolves styles and layout once per frame for what changed, runs transitions,
// raises geometry events, and dispatches input to its elements. `Panels` holds every live panel
// in sort order and routes the window's input to them.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kit/core/Event.h"
#include "kit/core/Weak.h"
#include "kit/ui/Element.h"

namespace Kit::UI {

enum class PanelScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

struct PanelSettings {
    PanelScaleMode scaleMode = PanelScaleMode::ConstantPixelSize;
    float scale = 1.0f;                    // constant pixel size: pixels per panel unit
    Vec2 referenceResolution{1920, 1080};  // scale with screen size
    float match = 0.0f;                    // 0 matches the width, 1 the height, between: a mix
    int sortOrder = 0;                     // higher draws on top and gets input first
    bool operator==(const PanelSettings&) const = default;
};

// Counters of the last update, for benchmarks and tests of incremental work.
struct PanelStats {
    int styled = 0;    // elements whose style was resolved
    int laidOut = 0;   // elements placed by the layout pass
    int measured = 0;  // text measurements not served from a cache
};

class Panel : public Trackable {
public:
    Panel();
    ~Panel() override;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // The panel's own root; documents and code add their trees under it.
    Element& Root() { return *root_; }

    const PanelSettings& Settings() const { return settings_; }
    void SetSettings(const PanelSettings& settings);
    // The screen (or target picture) size in pixels.
    void SetScreenSize(float widthPx, float heightPx);
    Vec2 ScreenSize() const { return screen_; }
    // Pixels per panel unit.
    float Scale() const;
    // Panel size in panel units.
    Vec2 Size() const;
    Vec2 ScreenToPanel(Vec2 screenPx) const;
    Vec2 PanelToScreen(Vec2 panelPos) const;

    // Resolves styles, layout and transitions of what changed; raises geometry events.
    void Update();
    bool NeedsUpdate() const;
    const PanelStats& Stats() const { return stats_; }
    // True when anything visible changed since the last call (the renderer keeps its caches else).
    bool ConsumeVisualChange();
    void MarkVisualChange() { visualChanged_ = true; }

    // The topmost element under a panel point that takes the pointer, or null.
    Element* Pick(Vec2 panelPos);

    // ---- focus and capture ----------------------------------------------------------------
    Element* FocusedElement() const { return focused_.Get(); }
    void SetFocus(Element* element);
    // Moves the focus to the next (or previous) focusable element in tree order.
    void FocusNext(bool backwards = false);
    Element* CapturingElement(int32_t pointerId) const;
    void CapturePointer(int32_t pointerId, Element* element);
    void ReleasePointer(int32_t pointerId, Element* element);

    // ---- input (positions in panel units); each returns true when the panel used it ---------
    bool PointerDown(Vec2 pos, int32_t pointerId, PointerType type, int button = 0);
    bool PointerMove(Vec2 pos, int32_t pointerId, PointerType type);
    bool PointerUp(Vec2 pos, int32_t pointerId, PointerType type, int button = 0);
    void PointerCancel(int32_t pointerId);
    bool Wheel(Vec2 pos, Vec2 delta);
    bool KeyDown(KeyCode key, char32_t character, uint8_t modifiers = ModNone);
    bool KeyUp(KeyCode key, uint8_t modifiers = ModNone);
    // Types UTF-8 text into the focused element, one key event per character.
    bool TypeText(std::string_view utf8);
    bool HasPointerOver(Vec2 pos);

    // Sends an event to a target through the trickle-down, target and bubble-up phases.
    void Dispatch(EventBase& event, Element* target);

    // ---- internals used by elements ----------------------------------------------------------
    void ElementDetached(Element* element);
    void RequestUpdate() { updateRequested_ = true; }

private:
    friend class Element;
    friend class Panels;
    void ResolveStyles();
    void RunLayout();
    void RunTransitions();
    void RaiseGeometryEvents();
    void UpdateHover(Vec2 pos, int32_t pointerId, PointerType type);
    // Forgets the pointer's press and clears :active on the element it made active and its ancestors.
    void EndPress(int32_t pointerId);

    std::unique_ptr<Element> root_;
    PanelSettings settings_;
    Vec2 screen_{1280, 720};
    Vec2 lastLayoutSize_{-1, -1};
    Kit::Weak<Element> focused_;
    std::map<int32_t, Kit::Weak<Element>> captures_;
    std::map<int32_t, Kit::Weak<Element>> pressed_;  // pointer down target, for clicks
    std::map<int32_t, Kit::Weak<Element>> hovered_;  // deepest element under each pointer
    std::map<int32_t, Kit::Weak<Element>> active_;   // element with :active per pointer
    PanelStats stats_;
    bool updateRequested_ = true;
    bool visualChanged_ = true;
    bool transitionsRunning_ = false;
    double lastTransitionMs_ = -1;
};

class Panels {
public:
    // Every live panel, lowest sort order first (draw order).
    static std::vector<Panel*> All();
    // The same into `out`, which keeps its capacity (for the per-frame callers).
    static void All(std::vector<Panel*>& out);
    // Sets the screen size of every panel, now and of those made later.
    static void SetScreenSize(float widthPx, float heightPx);
    static Vec2 ScreenSize();
    static void UpdateAll();

    // Window input in screen pixels, routed to panels from the top sort order down.
    static bool PointerDown(Vec2 screenPx, int32_t pointerId, PointerType type, int button = 0);
    static bool PointerMove(Vec2 screenPx, int32_t pointerId, PointerType type);
    static bool PointerUp(Vec2 screenPx, int32_t pointerId, PointerType type, int button = 0);
    static void PointerCancel(int32_t pointerId);
    static bool Wheel(Vec2 screenPx, Vec2 delta);
    static bool KeyDown(KeyCode key, char32_t character, uint8_t modifiers = ModNone);
    static bool TypeText(std::string_view utf8);
    // True when a panel element under the point takes the pointer (the 3D scene should not).
    static bool IsPointerOverUi(Vec2 screenPx);
    // The element a press at the point reaches: the topmost hit of the highest panel, or null.
    static Element* Pick(Vec2 screenPx);

    // The UI's part of the redraw rule: true when a panel came or went, needs an update, or
    // changed what it shows (a focused field's caret blinking included) since the last call.
    static bool ConsumeVisualChange();
    // True when some shown element paints the whole screen opaque (square, unrotated, at full
    // opacity), so that nothing drawn behind the panels can be seen.
    static bool CoversScreen();
    // Milliseconds until the UI next changes by itself: a running transition (0), a scheduled
    // item, a caret blink; infinity when only input can change it.
    static double MsUntilDue();

    // Hooks the scheduler and panel updates into the frame loop (Schedulers stage); idempotent.
    static void InstallFrameHooks();
    static void Reset();

private:
    friend class Panel;
    static void Register(Panel* panel);
    static void Unregister(Panel* panel);
};

}  // namespace Kit::UI
