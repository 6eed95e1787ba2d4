#pragma once
// Graphics: the scene renderer. Each frame at FrameStage::Render it culls every enabled renderer
// for every camera (layer mask and frustum), sorts the draws (opaque front to back by material,
// transparent by sorting order then back to front), works out lighting and shadows, and hands the
// passes to the backend: the GL renderer, or the null renderer that only counts. At
// FrameStage::Present it takes any asked-for screenshot and presents the frame.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "kit/core/Event.h"
#include "kit/core/Image.h"
#include "kit/gfx/RenderTypes.h"

namespace Kit::Gfx {

enum class BackendKind { Null, Gl };

class Graphics {
public:
    // Picks the backend and hooks the frame stages. Gl needs GlContext::Create() first; without
    // a context it falls back to Null with a warning.
    static void Start(BackendKind kind);
    static bool Started();
    static BackendKind Kind();

    // The layer drawn over the scene (the UI) tells whether something opaque covers the whole
    // screen: the scene is then neither drawn nor a reason to draw. Asked once a frame.
    static void SetCoveredQuery(std::function<bool()> covered);
    // Whether the running frame found the scene covered.
    static bool SceneCovered();

    // Draws one frame now (the Render hook calls this).
    static void RenderFrame();
    // Prepares, out of sight, the shader states the scene would draw now that the GPU has never
    // drawn (each can cost a software GL 100s of ms), for about `budgetMs` (at least one state).
    // The states still left (0: all ready; always 0 without GL); while some are left, the frame
    // draws no camera (the UI over them still draws). A scene that shows after a loading cover
    // calls it each frame while covered, so that no single frame pays for all of them.
    static int WarmUp(double budgetMs);
    // Counts of the last frame.
    static const RenderStats& Stats();
    // The passes built for the last frame (tests look at what would be drawn).
    static const std::vector<CameraPass>& LastPasses();
    // Sprites sharing material, texture and block are drawn together (see SpriteBatcher); on by
    // default, off only to compare against drawing each alone.
    static void SetSpriteBatching(bool on);
    static bool SpriteBatching();
    // Draws that share mesh, material and blocks but for their transform and colours are drawn
    // as one instanced draw (see DrawInstancer); on by default, off only to compare.
    static void SetInstancing(bool on);
    static bool Instancing();

    // Screen size in pixels: the GL drawable, or the size set for the null renderer.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    // The frame as drawn so far (scene and UI), bottom row first; empty without GL.
    static Image CaptureFrame();
    // Writes the frame as PNG at the next Present, before it is shown.
    static void RequestScreenshot(std::filesystem::path path);
    // Raised after a requested screenshot was written (true) or failed (false).
    static Event<bool>& ScreenshotTaken();
    // Shows the frame (Present hook).
    static void Present();

    static void Reset();
};

}  // namespace Kit::Gfx
