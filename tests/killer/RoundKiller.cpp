// round_killer: the korvessa program, ended abruptly (_exit, as a kill would: nothing is closed or
// flushed) right after its Nth durable store write, for the tests that cut rounds short.
//
//   round_killer [--exit-at-write N] [--count-writes FILE] <korvessa options>
//
// --count-writes writes the number of durable writes of a whole run to FILE when it ends.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"
#include "kit/store/Preferences.h"

// The exit code of a run ended at its write.
constexpr int kKilledCode = 86;

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    long exitAt = 0;
    std::string countFile;
    for (size_t i = 0; i + 1 < arguments.size();) {
        if (arguments[i] == "--exit-at-write") {
            exitAt = std::stol(arguments[i + 1]);
        } else if (arguments[i] == "--count-writes") {
            countFile = arguments[i + 1];
        } else {
            ++i;
            continue;
        }
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i + 2));
    }
    static long writes = 0;
    static long exitAtWrite = exitAt;
    Kit::Store::Preferences::SetAfterWrite([] {
        if (++writes == exitAtWrite) _exit(kKilledCode);
    });
    const auto parsed = Korvessa::Program::ParseOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "round_killer: %s\n", parsed.error.c_str());
        return 2;
    }
    const int code = Korvessa::Program::Run(parsed.options);
    if (!countFile.empty()) std::ofstream(countFile) << writes << "\n";
    return code;
}
