#pragma once
// The backends the program runs with: a window with its GL context, the renderer, the input
// pump, and (as they come) the UI and audio. Headless runs keep the null ones. Each kit's
// backend plugs in here, in StartBackends and StopBackends, so main() stays the same.

#include "app/Options.h"
#include "kit/device/DeviceProfile.h"

namespace Korvessa::Program {

// The profile a run uses: --size as given; a handheld profile in a window at the size that keeps
// its layout (its size in points) and fits a display of that many pixels.
Kit::Device::DeviceProfile FitProfile(Kit::Device::DeviceProfile profile, const Options& options,
                                      int displayWidth, int displayHeight);
// Opens the window (or none when headless), starts the renderer and hooks the input pump.
// False when a window was wanted and none could be opened.
bool StartBackends(const Options& options);
// Asks for a screenshot of the frame about to be drawn (the last one).
void RequestScreenshot(const Options& options);
void StopBackends();

}  // namespace Korvessa::Program
