#pragma once
// One frame as the app runs it: the loop step, whose render stage builds every panel's draw list on
// the null renderer when the frame has something new to show. A frame with nothing new builds
// nothing, as in the app; building the list again after the step would time it twice.

#include "kit/testing/Driver.h"
#include "kit/ui/UiRenderer.h"

namespace Bench {

// The frame's UI figures (batches, triangles, glyphs) are those of the last frame that drew.
inline Kit::UI::UiRenderStats UiFrame(Kit::Testing::Driver& driver) {
    driver.Step(1);
    return Kit::UI::UiRenderer::Stats();
}

}  // namespace Bench
