#include "app/Backends.h"

#include <SDL.h>

#include <algorithm>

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

// A handheld profile on a desktop screen: its window is scaled down to fit (density with it,
// so a point stays a point).
Kit::Device::DeviceProfile FitOnDesktop(Kit::Device::DeviceProfile profile, const Options& options) {
    if (options.width && options.height) {
        profile.width = *options.width;
        profile.height = *options.height;
        return profile;
    }
    if (options.headless || !profile.Handheld()) return profile;
    const float scale = std::min(1.0f, 900.0f / static_cast<float>(std::max(profile.width, profile.height)));
    if (scale >= 1.0f) return profile;
    auto scaled = [scale](auto v) { return static_cast<decltype(v)>(static_cast<float>(v) * scale); };
    profile.width = scaled(profile.width);
    profile.height = scaled(profile.height);
    profile.dpi *= scale;
    profile.insetLeft *= scale;
    profile.insetRight *= scale;
    profile.insetTop *= scale;
    profile.insetBottom *= scale;
    profile.keyboardHeight = scaled(profile.keyboardHeight);
    return profile;
}

}  // namespace

bool StartBackends(const Options& options) {
    const auto profile = FitOnDesktop(*Kit::Device::DeviceProfile::Named(options.device), options);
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
