#pragma once
// Runs the program with parsed options: resets, settings from the command line, backends,
// scenes, the loop. Answers the exit code.

#include "app/Options.h"

namespace Korvessa::Program {

int Run(const Options& options);

}  // namespace Korvessa::Program
