/*
 * Lets a test act on the UI in step with the frame loop: input goes to the panels, and the frame
 * steps that follow let the program react. Lookups bring styles and layout up to date first, and
 * the methods that take a name build on them. The renderers are shared by the whole process, so
 * the constructor starts only those not running yet, and the destructor resets them only when this
 * driver opened the GL context.
 */
#include "kit/testing/UiDriver.h"

#include "kit/core/Log.h"
#include "kit/core/Redraw.h"
#include "kit/core/Scenes.h"
#include "kit/device/DeviceProfile.h"
#include "kit/device/Screen.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/ClickPoint.h"
#include "kit/ui/Panel.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/TextField.h"
#include "kit/ui/UiInput.h"
#include "kit/ui/UiRenderer.h"

namespace Kit::Testing {

using namespace Kit::UI;

// The context comes first because both renderers pick their backend from whether one is active:
// with it they start on GL, without it on the null backend. A renderer that is already started
// keeps the backend it has.
UiDriver::UiDriver(Driver& frames, bool gl) : frames_(frames) {
    if (gl && !Kit::Gfx::GlContext::Active()) {
        ownsContext_ = Kit::Gfx::GlContext::Create(
            {.width = Kit::Gfx::Graphics::ScreenWidth(), .height = Kit::Gfx::Graphics::ScreenHeight()});
    }
    if (!Kit::Gfx::Graphics::Started())
        Kit::Gfx::Graphics::Start(Kit::Gfx::GlContext::Active() ? Kit::Gfx::BackendKind::Gl
                                                                : Kit::Gfx::BackendKind::Null);
    if (!UiRenderer::Started())
        UiRenderer::Start(Kit::Gfx::GlContext::Active() ? UiBackendKind::Gl : UiBackendKind::Null);
    UiInput::Start();
}

// The renderers are reset before the context is destroyed, as releasing GL objects needs a live
// context. With a borrowed context, or none, everything is left running.
UiDriver::~UiDriver() {
    if (ownsContext_) {
        UiRenderer::Reset();
        Kit::Gfx::Graphics::Reset();
        Kit::Gfx::GlContext::Destroy();
    }
}

// Graphics, the device screen and the panels each get the size, and must agree for pointer
// positions and pictures to match the layout.
void UiDriver::SetScreenSize(int width, int height) {
    Kit::Gfx::Graphics::SetScreenSize(width, height);
    Kit::Device::Screen::SetSize(width, height);
    Panels::SetScreenSize(static_cast<float>(width), static_cast<float>(height));
}

bool UiDriver::UseDevice(std::string_view name) {
    auto profile = Kit::Device::DeviceProfile::Named(name);
    if (!profile) return false;
    Kit::Device::Screen::SetProfile(*profile);
    SetScreenSize(profile->width, profile->height);
    return true;
}

bool UiDriver::BindScene(std::string_view name) {
    if (!frames_.LoadScene(name)) return false;
    frames_.Step(2);  // the screen binds, styles and lays out
    return true;
}

bool UiDriver::RunUntilExists(std::string_view name, double maxSeconds) {
    return frames_.RunUntil([&] { return Exists(name); }, maxSeconds);
}

void UiDriver::Refresh() const { Panels::UpdateAll(); }

// Walks the panels from last to first, so when two hold the same name the later panel in the list
// wins.
UI::Element* UiDriver::Find(std::string_view name) const {
    Refresh();
    auto panels = Panels::All();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (Element* e = Query::ByName((*it)->Root(), name)) return e;
    return nullptr;
}

std::vector<UI::Element*> UiDriver::FindByClass(std::string_view cls) const {
    Refresh();
    std::vector<Element*> out;
    for (Panel* p : Panels::All()) {
        auto found = Query::ByClass(p->Root(), cls);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

std::vector<UI::Element*> UiDriver::FindByType(std::string_view typeName) const {
    Refresh();
    std::vector<Element*> out;
    for (Panel* p : Panels::All()) {
        auto found = Query::ByTypeName(p->Root(), typeName);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

bool UiDriver::IsShown(std::string_view name) const {
    Element* e = Find(name);
    if (!e || !e->GetPanel()) return false;
    // One undisplayed or fully transparent ancestor hides the element, while visibility is read
    // from the element alone.
    for (Element* p = e; p; p = p->HierarchyParent())
        if (!p->IsDisplayed() || p->Resolved().opacity <= 0) return false;
    if (e->Resolved().visibility != Visibility::Visible) return false;
    const RectF r = e->WorldBound();
    return r.width > 0 && r.height > 0;
}

// The middle is taken in the element's own space and then mapped out, so a 200 by 40 element
// starts from (100, 20) whatever its place. It uses the last layout and does not look for anything
// covering that point.
std::optional<UI::Vec2> UiDriver::CentreOf(const UI::Element& element) const {
    Panel* panel = element.GetPanel();
    if (!panel) return std::nullopt;
    const RectF& r = element.Layout();
    return panel->PanelToScreen(element.LocalToWorld({r.width / 2, r.height / 2}));
}

bool UiDriver::Click(std::string_view name) {
    Element* e = Find(name);
    if (!e) {
        Kit::Log::Warning("UiDriver: no element named '" + std::string(name) + "' to click");
        return false;
    }
    return Click(*e);
}

bool UiDriver::Click(UI::Element& element) {
    Refresh();
    const ClickPoint point = FindClickPoint(element);
    if (!point.screenPx) {
        Kit::Log::Warning("UiDriver: " + DescribeElement(element) + " " + point.problem);
        return false;
    }
    ClickAt(*point.screenPx);
    return true;
}

// Mouse pointer 0 is used here, while the separate pointer calls default to touch pointer 1.
void UiDriver::ClickAt(UI::Vec2 p) {
    PointerDown(p, 0, PointerType::Mouse);
    PointerUp(p, 0, PointerType::Mouse);
    frames_.Step();
}

void UiDriver::PointerDown(UI::Vec2 p, int32_t pointer, UI::PointerType type) {
    Refresh();
    Panels::PointerDown(p, pointer, type);
}

void UiDriver::PointerMove(UI::Vec2 p, int32_t pointer, UI::PointerType type) {
    Refresh();
    Panels::PointerMove(p, pointer, type);
}

void UiDriver::PointerUp(UI::Vec2 p, int32_t pointer, UI::PointerType type) {
    Refresh();
    Panels::PointerUp(p, pointer, type);
}

void UiDriver::PointerCancel(int32_t pointer) { Panels::PointerCancel(pointer); }

// The press and the release each get a frame of their own besides the moves. From x 0 to 100 in 4
// steps the moves land on 25, 50, 75 and 100, over 6 frames in all; a count below 1 becomes 1,
// which also avoids dividing by zero.
void UiDriver::Drag(UI::Vec2 from, UI::Vec2 to, int steps, int32_t pointer) {
    PointerDown(from, pointer);
    frames_.Step();
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        PointerMove(from + (to - from) * t, pointer);
        frames_.Step();
    }
    PointerUp(to, pointer);
    frames_.Step();
}

bool UiDriver::Hold(std::string_view name, double seconds) {
    Element* e = Find(name);
    if (!e) return false;
    const auto centre = CentreOf(*e);
    if (!centre) return false;
    PointerDown(*centre);
    frames_.RunFor(seconds);
    PointerUp(*centre);
    frames_.Step();
    return true;
}

bool UiDriver::Type(std::string_view name, std::string_view text) {
    Element* e = Find(name);
    if (!e) return false;
    e->Focus();
    if (!e->HasFocus()) {
        // The field may be inside the named element.
        auto* field = Query::FindFirst<TextField>(*e);
        if (!field) return false;
        field->Focus();
        if (!field->HasFocus()) return false;
    }
    TypeText(text);
    return true;
}

void UiDriver::TypeText(std::string_view text) {
    Panels::TypeText(text);
    frames_.Step();
}

void UiDriver::PressKey(UI::KeyCode key, uint8_t modifiers) {
    Refresh();
    Panels::KeyDown(key, 0, modifiers);
    frames_.Step();
}

std::optional<std::string> UiDriver::Text(std::string_view name) const {
    Element* e = Find(name);
    if (!e) return std::nullopt;
    // The field is tried first so that its value is returned; an element holding no text gives an
    // empty string, unlike a missing one.
    if (auto* field = dynamic_cast<TextField*>(e)) return field->Value();
    if (auto* text = dynamic_cast<TextElement*>(e)) return text->Text();
    if (auto* inner = Query::FindFirst<TextElement>(*e)) return inner->Text();
    return std::string();
}

std::vector<std::string> UiDriver::Classes(std::string_view name) const {
    Element* e = Find(name);
    return e ? e->Classes() : std::vector<std::string>{};
}

bool UiDriver::HasClass(std::string_view name, std::string_view cls) const {
    Element* e = Find(name);
    return e && e->HasClass(cls);
}

const UI::ComputedStyle* UiDriver::ResolvedStyle(std::string_view name) const {
    Element* e = Find(name);
    return e ? &e->Resolved() : nullptr;
}

Kit::Image UiDriver::Screenshot() {
    if (!Kit::Gfx::GlContext::Active()) return {};
    // The scene is drawn before the UI so that the UI lies on top, and the capture comes last to
    // hold both.
    Kit::Gfx::Graphics::RenderFrame();
    UiRenderer::RenderFrame();
    return Kit::Gfx::Graphics::CaptureFrame();
}

bool UiDriver::SaveScreenshot(const std::filesystem::path& path) {
    const Kit::Image image = Screenshot();
    return !image.Empty() && image.WritePng(path);
}

// Takes the difference of a running counter: 120 before and 123 after gives 3.
int64_t UiDriver::DrawnFramesOver(double seconds) {
    const int64_t before = Kit::Redraw::DrawnFrames();
    RunFor(seconds);
    return Kit::Redraw::DrawnFrames() - before;
}

}  // namespace Kit::Testing
