/*
 * Keeps the process's one SDL window and ES 3.0 context in a single static record that the static
 * methods read and change. Create fills the record and raises its generation, SetSize may move the
 * same context to another window, and Destroy empties the record but leaves the generation as it
 * was. A frame goes into framebuffer 0, may be copied out by ReadFrame, and ends in Present, which
 * swaps a visible window or fences a hidden one. Reading has to come before presenting.
 */
#include "kit/gfx/GlContext.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"

namespace Kit::Gfx {
namespace {

// `context` decides whether the record is live: a failed Create leaves it null, and Active tests
// nothing else.
struct State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ContextMode mode = ContextMode::Offscreen;
    ContextOptions options;
    // Grows by one per successful Create and is not lowered by Destroy, so a resource made in
    // generation 1 no longer matches once a second Create has made it 2.
    uint64_t generation = 0;
    std::unordered_set<std::string> extensions;
    GLsync lastFrame = nullptr;  // offscreen: the fence after the frame before
};

State& S() {
    static State state;
    return state;
}

// Takes the size apart from the options because SetSize opens a replacement window with the old
// options and a new size. Returns null on failure, leaving the error in SDL_GetError for the
// caller to log.
SDL_Window* OpenWindow(const ContextOptions& options, int width, int height) {
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.mode == ContextMode::Offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    }
    return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            std::max(1, width), std::max(1, height), flags);
}

}  // namespace

bool GlContext::Create(const ContextOptions& options) {
    State& s = S();
    // A second Create replaces the first context, so GPU names from before it go stale.
    if (s.context) Destroy();

    // SDL reads the driver hint when video starts, so it has to come before SDL_InitSubSystem and
    // is skipped if video already runs.
    if (options.mode == ContextMode::Offscreen && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // ES contexts through EGL on X11 too, so that the GLES library we link dispatches to them.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // SDL counts these inits, so each success needs one SDL_QuitSubSystem: the failure branches
    // below do it, or else Destroy.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("GlContext: no video: ") + SDL_GetError());
        return false;
    }

    // SDL chooses the window's pixel format from these attributes, so they are set before the
    // window is opened; the reset drops values left by earlier callers.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    s.window = OpenWindow(options, options.width, options.height);
    if (!s.window) {
        Log::Error(std::string("GlContext: no window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        Log::Error(std::string("GlContext: no GL ES 3 context: ") + SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    if (options.mode == ContextMode::Windowed) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    s.mode = options.mode;
    s.options = options;
    ++s.generation;
    s.extensions.clear();
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    // ES 3.0 lists extensions by index; copying the names into a set lets HasExtension answer
    // without a GL call.
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name) s.extensions.insert(name);
    }
    Log::Info(std::string("GlContext: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void GlContext::Destroy() {
    State& s = S();
    if (!s.context) return;
    // The fence belongs to the context, so it is deleted while that context is still current.
    if (s.lastFrame) glDeleteSync(std::exchange(s.lastFrame, nullptr));
    SDL_GL_MakeCurrent(s.window, nullptr);
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    s.extensions.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlContext::Active() { return S().context != nullptr; }
ContextMode GlContext::Mode() { return S().mode; }
uint64_t GlContext::Generation() { return S().generation; }
SDL_Window* GlContext::Window() { return S().window; }

// Asks SDL on each call instead of caching, so a window the user has resized reports its new size.
// Without a window the result is 0.
int GlContext::Width() {
    if (!S().window) return 0;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(S().window, &w, &h);
    return w;
}

int GlContext::Height() {
    if (!S().window) return 0;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(S().window, &w, &h);
    return h;
}

void GlContext::SetSize(int width, int height) {
    State& s = S();
    if (!s.context) return;
    width = std::max(1, width);
    height = std::max(1, height);
    if (s.mode == ContextMode::Windowed) {
        SDL_SetWindowSize(s.window, width, height);
        return;
    }
    // An offscreen surface keeps its size: move the context to a new one.
    SDL_Window* next = OpenWindow(s.options, width, height);
    // The context moves to the new surface before the old one is destroyed. If that fails, it is
    // bound to the old surface again and the size stays as it was.
    if (!next || SDL_GL_MakeCurrent(next, s.context) != 0) {
        Log::Error(std::string("GlContext: cannot resize: ") + SDL_GetError());
        if (next) SDL_DestroyWindow(next);
        SDL_GL_MakeCurrent(s.window, s.context);
        return;
    }
    SDL_DestroyWindow(s.window);
    s.window = next;
    s.options.width = width;
    s.options.height = height;
}

FramePixels GlContext::ReadFrame() {
    FramePixels frame;
    if (!Active()) return frame;
    frame.width = Width();
    frame.height = Height();
    // Four bytes a pixel: 1280 x 720 needs 3,686,400. The cast comes first so that the product is
    // computed in size_t rather than int.
    frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    // Framebuffer 0 stays bound after the read, and the pack alignment set below stays at 1.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    return frame;
}

void GlContext::Present() {
    State& s = S();
    if (!s.context) return;
    if (s.mode == ContextMode::Windowed) {
        SDL_GL_SwapWindow(s.window);
        return;
    }
    // Nothing paces an offscreen surface: without a wait the driver queues frame after frame (and
    // a copy of every buffer each one uploaded). Keep at most one frame in flight.
    GLsync frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Submits this frame's commands and fence now, so the GPU can work on them while the next
    // frame is prepared.
    glFlush();
    if (s.lastFrame) {
        // Each wait lasts up to one second (the timeout is in nanoseconds) and repeats on a
        // timeout; another result, a failed wait included, ends the loop. The first frame finds no
        // fence and does not wait, the second waits for the first.
        while (glClientWaitSync(s.lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000) ==
               GL_TIMEOUT_EXPIRED) {
        }
        glDeleteSync(s.lastFrame);
    }
    s.lastFrame = frame;
}

bool GlContext::HasExtension(const std::string& name) { return S().extensions.contains(name); }

void GlContext::Reset() { Destroy(); }

KIT_STATIC_RESET(GlContext::Reset);

}  // namespace Kit::Gfx
