#pragma once
// The 3D scene's part of the redraw rule: everything the cameras would show (cameras, renderers,
// lights, scene settings) folded into one number. The same number as at the last drawn frame
// means the same picture.

#include <cstdint>
#include <vector>

namespace Kit::Gfx {

class Camera;

uint64_t FoldScene(const std::vector<Camera*>& cameras);

}  // namespace Kit::Gfx
