#pragma once
// The SDL event pump: window, pointer, touch, key and text events into Kit::Device::Input,
// window size into Kit::Device::Screen, pause and focus notices into Kit::App, quit.

struct SDL_Window;

namespace Korvessa::Program {

// Hooks the pump to FrameStage::Input for this window.
void StartSdlEvents(SDL_Window* window);
void StopSdlEvents();

}  // namespace Korvessa::Program
