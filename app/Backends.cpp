#include "app/Backends.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/SdlEvents.h"
#include "kit/audio/AudioSystem.h"
#include "kit/audio/NullAudioBackend.h"
#include "kit/audio/SdlAudioBackend.h"
#include "kit/audio/WavWriterBackend.h"
#include "kit/core/Log.h"
#include "kit/device/Browser.h"
#include "kit/device/Screen.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Graphics.h"
#include "kit/ui/UiInput.h"
#include "kit/ui/UiRenderer.h"

namespace Korvessa::Program {
namespace {

// The display's room for a window, less its frame; none when it cannot be read.
std::optional<std::pair<int, int>> DisplayRoom() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    SDL_Rect usable{};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) return std::nullopt;
    return std::pair{usable.w - 40, usable.h - 60};
}

}  // namespace

Kit::Device::DeviceProfile FitProfile(Kit::Device::DeviceProfile profile, const Options& options,
                                      int displayWidth, int displayHeight) {
    if (options.width && options.height) {
        profile.width = *options.width;
        profile.height = *options.height;
        return profile;
    }
    if (options.headless || !profile.Handheld() || displayWidth <= 0 || displayHeight <= 0) return profile;
    // The screens lay out by points (pixels over dpi / 160, at least 1), so the window keeps the
    // profile's size in points at the most pixels a point that fit the display; only a display
    // smaller than that in points shrinks the points too.
    const float pixelsPerPoint = std::clamp(profile.dpi / 160.0f, 1.0f, 4.0f);
    const float widthPoints = static_cast<float>(profile.width) / pixelsPerPoint;
    const float heightPoints = static_cast<float>(profile.height) / pixelsPerPoint;
    const float fit = std::min({pixelsPerPoint, static_cast<float>(displayWidth) / widthPoints,
                                static_cast<float>(displayHeight) / heightPoints});
    const float scale = fit / pixelsPerPoint;
    if (scale >= 1.0f) return profile;
    auto scaled = [scale](auto v) {
        return static_cast<decltype(v)>(std::lround(static_cast<double>(v) * static_cast<double>(scale)));
    };
    profile.width = scaled(profile.width);
    profile.height = scaled(profile.height);
    profile.dpi = 160.0f * fit;
    profile.insetLeft *= scale;
    profile.insetRight *= scale;
    profile.insetTop *= scale;
    profile.insetBottom *= scale;
    profile.keyboardHeight = scaled(profile.keyboardHeight);
    return profile;
}

bool StartBackends(const Options& options) {
    auto profile = *Kit::Device::DeviceProfile::Named(options.device);
    const auto room = options.headless || !profile.Handheld() ? std::nullopt : DisplayRoom();
    // Without a display to measure, a window of 900 pixels at most.
    const auto [roomWidth, roomHeight] = room.value_or(std::pair{900, 900});
    profile = FitProfile(profile, options, roomWidth, roomHeight);
    Kit::Device::Screen::SetProfile(profile);

    // Renderer: a window with its GL context, an offscreen context for a headless screenshot,
    // or the null renderer.
    if (!options.headless) {
        Kit::Gfx::ContextOptions context;
        context.mode = Kit::Gfx::ContextMode::Windowed;
        context.width = profile.width;
        context.height = profile.height;
        if (!Kit::Gfx::GlContext::Create(context)) return false;
        Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Gl);
        StartSdlEvents(Kit::Gfx::GlContext::Window());
        Kit::Device::Browser::UseSystemBrowser();
    } else if (options.screenshot || options.script) {
        Kit::Gfx::ContextOptions context;
        context.mode = Kit::Gfx::ContextMode::Offscreen;
        context.width = profile.width;
        context.height = profile.height;
        const bool gl = Kit::Gfx::GlContext::Create(context);
        Kit::Gfx::Graphics::Start(gl ? Kit::Gfx::BackendKind::Gl : Kit::Gfx::BackendKind::Null);
        Kit::Gfx::Graphics::SetScreenSize(profile.width, profile.height);
    } else {
        Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
        Kit::Gfx::Graphics::SetScreenSize(profile.width, profile.height);
    }

    // UI toolkit: draws at FrameStage::RenderUi with the same context; takes the device's input.
    Kit::UI::UiRenderer::Start(Kit::Gfx::GlContext::Active() ? Kit::UI::UiBackendKind::Gl
                                                             : Kit::UI::UiBackendKind::Null);
    Kit::UI::UiInput::Start();
    // Audio: a WAV file when asked; SDL output with a window (SDL's dummy driver when no device
    // opens); the null output when headless or when nothing else opened.
    using namespace Kit::Audio;
    bool audio = false;
    if (options.audioWav) audio = AudioSystem::Start(std::make_unique<WavWriterBackend>(*options.audioWav));
    if (!audio && !options.headless) audio = AudioSystem::Start(std::make_unique<SdlAudioBackend>());
    if (!audio) AudioSystem::Start(std::make_unique<NullAudioBackend>());
    return true;
}

void RequestScreenshot(const Options& options) {
    if (options.screenshot) Kit::Gfx::Graphics::RequestScreenshot(*options.screenshot);
}

void StopBackends() {
    // Audio and UI backends stop here, before the renderer.
    Kit::Audio::AudioSystem::Stop();
    Kit::UI::UiRenderer::Reset();
    StopSdlEvents();
    Kit::Gfx::Graphics::Reset();
    Kit::Gfx::GlContext::Destroy();
}

}  // namespace Korvessa::Program
