#pragma once
// The backends the program runs with: a window with its GL context, the renderer, the input
// pump, and (as they come) the UI and audio. Headless runs keep the null ones. Each kit's
// backend plugs in here, in StartBackends and StopBackends, so main() stays the same.

#include "app/Options.h"

namespace Korvessa::Program {

// Opens the window (or none when headless), starts the renderer and hooks the input pump.
// False when a window was wanted and none could be opened.
bool StartBackends(const Options& options);
// Asks for a screenshot of the frame about to be drawn (the last one).
void RequestScreenshot(const Options& options);
void StopBackends();

}  // namespace Korvessa::Program
