#pragma once
// A polite stop: SIGTERM and SIGINT end the run at its next frame, through the same way out as a
// finished run (scenes torn down, the store closed), in every mode. A second signal while the
// first is still being honoured ends the process at once, as it would without us.

namespace Korvessa::Program {

// Installs the handlers (and keeps SDL from installing its own) and hooks the check into the
// frame loop's input stage. Stop() puts back what was there before.
void StartStopSignals();
void StopStopSignals();
// The signal that asked for the stop, 0 while none did.
int StopSignal();

}  // namespace Korvessa::Program
