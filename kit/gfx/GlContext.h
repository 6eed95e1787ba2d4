#pragma once
// GlContext: the one OpenGL ES 3.0 context of the process, in an SDL window (the app) or an
// offscreen surface (tests and headless screenshots: SDL's "offscreen" video driver on Mesa).
// Every GL user (the scene renderer, the UI) draws with it on the main thread.
//
// GPU resources remember the Generation() they were made in: after Destroy() and a new
// Create() their old names are stale and they upload again on next use.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace Kit::Gfx {

enum class ContextMode {
    Windowed,   // a visible, resizable SDL window
    Offscreen,  // no display; the frame stays readable until Present
};

struct ContextOptions {
    ContextMode mode = ContextMode::Offscreen;
    int width = 1280;
    int height = 720;
    std::string title = "Korvessa";
    bool vsync = true;
    bool resizable = true;
};

// The frame's pixels as read back: RGBA8, row 0 is the bottom row.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // The pixel at (x, y) with y counted from the bottom; {0,0,0,0} outside.
    std::array<uint8_t, 4> At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

class GlContext {
public:
    // Opens the window or offscreen surface and makes an ES 3.0 context current. False (with
    // one logged error) when no context can be had; callers then keep the null renderer.
    static bool Create(const ContextOptions& options);
    // Releases the context and its window. GPU names held anywhere become stale.
    static void Destroy();
    static bool Active();
    static ContextMode Mode();
    // Counts successful Create() calls; 0 while none was ever made.
    static uint64_t Generation();

    static SDL_Window* Window();
    // Drawable size in pixels (larger than the window's size on high-density screens).
    static int Width();
    static int Height();
    // Offscreen: sets the surface size. Windowed: resizes the window.
    static void SetSize(int width, int height);

    // Reads the frame drawn so far (call before Present when a screenshot is wanted).
    static FramePixels ReadFrame();
    // Shows the frame (windowed); offscreen, sends it off and waits for the frame before it, so
    // that at most one frame is ever in flight.
    static void Present();

    // Whether the context has an extension, such as "GL_EXT_texture_filter_anisotropic".
    static bool HasExtension(const std::string& name);

    static void Reset();
};

}  // namespace Kit::Gfx
