#pragma once
// Shared set-up for scene rendering tests: an offscreen GL ES context with the GL renderer, or
// the null renderer, and helpers to read the drawn frame in memory.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "kit/core/Image.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"

namespace Kit::Gfx::Testing {

inline bool StartGl(int width, int height) {
    if (!GlContext::Create({.width = width, .height = height})) return false;
    Graphics::Start(BackendKind::Gl);
    return true;
}

inline std::array<int, 4> PixelAt(const Image& image, int x, int y) {
    const uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Whether the pixel is near the colour (each channel within `tolerance`).
inline bool Near(std::array<int, 4> pixel, std::array<int, 3> rgb, int tolerance = 12) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - rgb[i]) > tolerance) return false;
    return true;
}

// Writes the frame when KORVESSA_WRITE_FRAMES is set (for looking at it by eye).
inline void MaybeWrite(const Image& image, const char* name) {
    if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
        image.WritePng(std::string(dir) + "/" + name + ".png");
}

inline Camera& MakeCamera(Vector3 position, Vector3 lookAt, ClearMode clear = ClearMode::SolidColor,
                          Color background = Color::Black()) {
    SceneObject& object = SceneObject::Create("Camera");
    object.Transform().SetPosition(position);
    object.Transform().LookAt(lookAt);
    Camera& camera = object.AddComponent<Camera>();
    camera.SetClearFlags(clear);
    camera.SetBackgroundColor(background);
    return camera;
}

}  // namespace Kit::Gfx::Testing
