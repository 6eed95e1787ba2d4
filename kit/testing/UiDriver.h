#pragma once
// UiDriver: drives the UI of a headless run the way a player would: sizes the screen (or picks
// a device profile), binds a scene, steps frames, finds elements by name, type or class,
// clicks, drags, types and presses keys, reads texts, classes and resolved styles, and takes
// screenshots (with an offscreen GL context; without one the UI is built but not drawn).
//
//   Kit::Testing::Driver frames;
//   Kit::Testing::UiDriver ui(frames);
//   ui.SetScreenSize(1280, 720);
//   ui.BindScene("Login");
//   ui.Type("username", "ada");
//   ui.Click("sign-in");
//   ui.RunUntilExists("home-screen");

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Image.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Element.h"
#include "kit/ui/Query.h"

namespace Kit::Testing {

class UiDriver {
public:
    // Hooks the UI into the frame loop. With `gl`, opens an offscreen GL context (when none is
    // active) so that screenshots show the real renderer's picture.
    explicit UiDriver(Driver& frames, bool gl = false);
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    Driver& Frames() { return frames_; }

    // ---- screen and scene ----------------------------------------------------------------
    void SetScreenSize(int width, int height);
    // A named device profile ("phone-portrait" ...); false when unknown.
    bool UseDevice(std::string_view profile);
    // Loads a scene and runs its first frames; false for an unknown scene.
    bool BindScene(std::string_view name);
    void Step(int64_t frames = 1) { frames_.Step(frames); }
    void RunFor(double seconds) { frames_.RunFor(seconds); }
    // Runs for a stretch and says how many of its frames drew (a still screen draws none).
    int64_t DrawnFramesOver(double seconds);
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
        return frames_.RunUntil(done, maxSeconds);
    }
    bool RunUntilExists(std::string_view name, double maxSeconds = 30);

    // ---- finding (every panel, the top one first) -------------------------------------------
    UI::Element* Find(std::string_view name) const;
    template <typename T>
    T* Find(std::string_view name) const {
        return dynamic_cast<T*>(Find(name));
    }
    std::vector<UI::Element*> FindByClass(std::string_view cls) const;
    std::vector<UI::Element*> FindByType(std::string_view typeName) const;
    bool Exists(std::string_view name) const { return Find(name) != nullptr; }
    // Displayed, visible, on a panel and with an area on screen.
    bool IsShown(std::string_view name) const;

    // ---- pointer (screen pixels, y down) -----------------------------------------------------
    // Presses and releases on the element's centre, then runs a frame. False (and no click) when
    // the element is missing or something else covers its centre.
    bool Click(std::string_view name);
    bool Click(UI::Element& element);
    void ClickAt(UI::Vec2 screenPx);
    void PointerDown(UI::Vec2 screenPx, int32_t pointer = 1, UI::PointerType type = UI::PointerType::Touch);
    void PointerMove(UI::Vec2 screenPx, int32_t pointer = 1, UI::PointerType type = UI::PointerType::Touch);
    void PointerUp(UI::Vec2 screenPx, int32_t pointer = 1, UI::PointerType type = UI::PointerType::Touch);
    void PointerCancel(int32_t pointer = 1);
    // Press, move in `steps` frames to `to`, release.
    void Drag(UI::Vec2 from, UI::Vec2 to, int steps = 10, int32_t pointer = 1);
    // Press on an element and keep it pressed for a while, then release.
    bool Hold(std::string_view name, double seconds);
    // The element's centre in screen pixels.
    std::optional<UI::Vec2> CentreOf(const UI::Element& element) const;

    // ---- keyboard ------------------------------------------------------------------------------
    // Focuses the named field (by a click) and types the text into it.
    bool Type(std::string_view name, std::string_view text);
    void TypeText(std::string_view text);
    void PressKey(UI::KeyCode key, uint8_t modifiers = UI::ModNone);

    // ---- reading -------------------------------------------------------------------------------
    // A label's or button's text, or a text field's value; none when there is no such element.
    std::optional<std::string> Text(std::string_view name) const;
    std::vector<std::string> Classes(std::string_view name) const;
    bool HasClass(std::string_view name, std::string_view cls) const;
    const UI::ComputedStyle* ResolvedStyle(std::string_view name) const;

    // ---- pictures ------------------------------------------------------------------------------
    // Draws a frame and returns it (bottom row first); empty without a GL context.
    Kit::Image Screenshot();
    bool SaveScreenshot(const std::filesystem::path& path);

private:
    void Refresh() const;
    Driver& frames_;
    bool ownsContext_ = false;
};

}  // namespace Kit::Testing
