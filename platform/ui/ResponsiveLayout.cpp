/*
 * Turns a pixel size into a canvas size and keeps a document's panel settings on it. Pixels are
 * divided by PixelsPerPoint to give points, PointsPerUnit chooses a scale from the shorter side,
 * and Apply stores the resulting canvas as the reference resolution. ResponsivePanel repeats this
 * through Refresh, which leaves early unless the size, the ratio or the simulated flag has
 * changed. The simulated size and the cached ratio share one process-wide state, which Reset puts
 * back to its defaults.
 */
#include "platform/ui/ResponsiveLayout.h"

#include <cmath>

#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/device/Screen.h"
#include "kit/ui/UiDocument.h"

namespace Korvessa::UI {

namespace {

struct LayoutState {
    std::optional<std::pair<int32_t, int32_t>> simulated;
    // No screen has this size, so the first PixelsPerPoint call for the device misses the cache
    // and reads the dpi.
    std::pair<int32_t, int32_t> ratioFor{-1, -1};
    float ratio = 1.0f;
    double ratioReadAt = -10;
};

LayoutState& L() {
    static LayoutState state;
    return state;
}

}  // namespace

const std::optional<std::pair<int32_t, int32_t>>& ResponsiveLayout::Simulated() { return L().simulated; }

void ResponsiveLayout::SetSimulated(std::optional<std::pair<int32_t, int32_t>> size) { L().simulated = size; }

std::pair<int32_t, int32_t> ResponsiveLayout::ScreenSize() {
    if (L().simulated) return *L().simulated;
    return {Kit::Device::Screen::Width(), Kit::Device::Screen::Height()};
}

float ResponsiveLayout::PixelsPerPoint() {
    // Simulated pixels count as points, whatever the real device's dpi; the cached device ratio is
    // left alone.
    if (L().simulated) return 1.0f;
    const std::pair<int32_t, int32_t> size{Kit::Device::Screen::Width(), Kit::Device::Screen::Height()};
    const double now = Kit::Time::RealTimeSinceStartup();
    if (size == L().ratioFor && now - L().ratioReadAt <= 0.5) return L().ratio;
    L().ratioFor = size;
    L().ratioReadAt = now;
    float ratio = 1.0f;
    const float dpi = Kit::Device::Screen::Dpi();
    // A dpi of 0 or less leaves the ratio at 1. On a handheld, 420 dpi gives 2.625, 120 dpi is
    // raised to 1 and 800 dpi is held at 4.
    if (Kit::Device::Screen::Handheld() && dpi > 0) ratio = std::fmin(std::fmax(dpi / 160.0f, 1.0f), 4.0f);
    L().ratio = ratio;
    return ratio;
}

std::pair<float, float> ResponsiveLayout::LogicalSize() {
    const auto [w, h] = ScreenSize();
    const float ppp = PixelsPerPoint();
    return {static_cast<float>(w) / ppp, static_cast<float>(h) / ppp};
}

bool ResponsiveLayout::IsPortrait(float width, float height) {
    // A height of 0 or less counts as not portrait, which also avoids the division by zero.
    return height > 0 && width / height < LandscapeMinAspect;
}

float ResponsiveLayout::PointsPerUnit(float wp, float hp) {
    const float s = std::fmax(std::fmin(wp, hp), 1.0f);
    // A short side of 360 points gives 0.6 points a unit and a canvas side of 600; 500 gives the
    // plateau of 0.65 and about 769; 1080 gives about 0.893 and 1210. The plateau starts at 390
    // points and ends at 786.5, so the scale has no jumps.
    return std::fmax(std::fmin(s / PhoneShortSide, PlateauPointsPerUnit), s / LargeShortSide);
}

std::pair<float, float> ResponsiveLayout::CanvasSize(float wp, float hp) {
    const float ppu = PointsPerUnit(wp, hp);
    return {wp / ppu, hp / ppu};
}

void ResponsiveLayout::Apply(Kit::UI::PanelSettings* settings, float screenWidth, float screenHeight) {
    if (!settings || screenWidth <= 0 || screenHeight <= 0) return;
    const float ppp = PixelsPerPoint();
    auto [cw, ch] = CanvasSize(screenWidth / ppp, screenHeight / ppp);
    // Whole units keep tiny float differences from counting as a new resolution in the comparison
    // below.
    cw = std::fmax(std::nearbyint(cw), 1.0f);
    ch = std::fmax(std::nearbyint(ch), 1.0f);
    if (settings->scaleMode != Kit::UI::PanelScaleMode::ScaleWithScreenSize)
        settings->scaleMode = Kit::UI::PanelScaleMode::ScaleWithScreenSize;
    if (settings->referenceResolution.x != cw || settings->referenceResolution.y != ch)
        settings->referenceResolution = {cw, ch};
    if (std::abs(settings->match) > 1e-5f) settings->match = 0;
}

void ResponsiveLayout::Restore(Kit::UI::PanelSettings* settings) {
    if (!settings) return;
    settings->scaleMode = Kit::UI::PanelScaleMode::ScaleWithScreenSize;
    settings->referenceResolution = {1920, 1080};
    settings->match = 1;
}

void ResponsiveLayout::Reset() { L() = LayoutState{}; }

KIT_STATIC_RESET(Korvessa::UI::ResponsiveLayout::Reset);

// ---- ResponsivePanel ----------------------------------------------------------------------------

void ResponsivePanel::OnEnable() {
    document_ = GetComponent<Kit::UI::UiDocument>();
    // A zero size matches no real screen, so the Refresh below gets past its early return and fits
    // the panel again.
    lastWidth_ = lastHeight_ = 0;
    Refresh();
}

void ResponsivePanel::Refresh() {
    if (!document_) return;
    const auto [w, h] = ResponsiveLayout::ScreenSize();
    const bool simulated = ResponsiveLayout::Simulated().has_value();
    const float ratio = ResponsiveLayout::PixelsPerPoint();
    if (w == lastWidth_ && h == lastHeight_ && simulated == lastSimulated_ &&
        std::abs(ratio - lastRatio_) < 0.01f)
        return;
    lastWidth_ = w, lastHeight_ = h, lastSimulated_ = simulated, lastRatio_ = ratio;
    // Apply works on a copy, and the document receives it only when something in it really
    // changed.
    Kit::UI::PanelSettings settings = document_->Settings();
    ResponsiveLayout::Apply(&settings, static_cast<float>(w), static_cast<float>(h));
    if (!(settings == document_->Settings())) document_->SetPanelSettings(settings);
}

}  // namespace Korvessa::UI
