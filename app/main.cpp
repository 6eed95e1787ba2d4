// korvessa: the desktop program. Picks the backends, registers the scenes and runs the loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Korvessa::Program::ParseResult parsed = Korvessa::Program::ParseOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "korvessa: %s\n\n%s", parsed.error.c_str(), Korvessa::Program::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(Korvessa::Program::Usage().c_str(), stdout);
        return 0;
    }
    return Korvessa::Program::Run(parsed.options);
}
