#pragma once
// The layout rules every screen shares: ResponsiveLayout picks the canvas size for a device (a
// short side of 600 canvas units on small phones, 0.65 points a unit in between, 1210 units on
// large screens) and ResponsivePanel keeps the screen's panel settings fitted each frame.

#include <optional>
#include <utility>

#include "kit/core/Component.h"
#include "kit/ui/Panel.h"

namespace Kit::UI {
class UiDocument;
}

namespace Korvessa::UI {

class ResponsiveLayout {
public:
    static constexpr float LandscapeMinAspect = 1.15f;
    static constexpr float PhoneShortSide = 600;
    static constexpr float LargeShortSide = 1210;
    static constexpr float PlateauPointsPerUnit = 0.65f;
    static constexpr float PhoneMaxWidthPoints = 600;

    // A simulated screen size in pixels (a development hook: nothing in the app sets it).
    static const std::optional<std::pair<int32_t, int32_t>>& Simulated();
    static void SetSimulated(std::optional<std::pair<int32_t, int32_t>> size);

    // The simulated size when set, else the device screen's, in pixels.
    static std::pair<int32_t, int32_t> ScreenSize();
    // Device pixels per point: dpi / 160 within 1..4 on phones and tablets, else 1; read again
    // at most every 0.5 s while the pixel size stays.
    static float PixelsPerPoint();
    // ScreenSize in points.
    static std::pair<float, float> LogicalSize();
    static bool IsPortrait(float width, float height);
    static float PointsPerUnit(float widthPoints, float heightPoints);
    static std::pair<float, float> CanvasSize(float widthPoints, float heightPoints);
    // Fits the settings to a screen of that many pixels; fields written only when they differ.
    static void Apply(Kit::UI::PanelSettings* settings, float screenWidth, float screenHeight);
    // Back to 1920 by 1080, match by height (a development aid).
    static void Restore(Kit::UI::PanelSettings* settings);
    static void Reset();
};

// Keeps the document's panel settings fitted to the screen, on enabling and every frame.
class ResponsivePanel : public Kit::Component {
public:
    void Refresh();

protected:
    void OnEnable() override;
    void Update() override { Refresh(); }

private:
    Kit::UI::UiDocument* document_ = nullptr;
    int32_t lastWidth_ = 0, lastHeight_ = 0;
    float lastRatio_ = 0;
    bool lastSimulated_ = false;
};

}  // namespace Korvessa::UI
