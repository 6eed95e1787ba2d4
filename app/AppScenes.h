#pragma once
// The scenes built into the program, registered by name before the first scene loads.

namespace Korvessa::Program {

// The scene the program starts in.
inline constexpr const char* FirstScene = "Boot";

void RegisterScenes();

}  // namespace Korvessa::Program
