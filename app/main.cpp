// korvessa: the desktop program. Picks the backends, registers the scenes and runs the loop.
#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"

int main() {
    Kit::StaticResets::RunAll();
    Kit::Log::Info("Korvessa " KORVESSA_VERSION);
    return 0;
}
