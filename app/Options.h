#pragma once
// The korvessa program's command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Korvessa::Program {

struct Options {
    bool headless = false;
    bool realtime = false;                               // --realtime (headless frames by the wall clock)
    std::optional<int> width, height;                    // --size WxH
    std::string device = "desktop";                      // --device NAME
    std::optional<std::filesystem::path> dataFolder;     // --data DIR
    std::optional<std::filesystem::path> assetsOverlay;  // --assets-overlay DIR
    std::string launchUrl;                               // --launch-url URL
    std::optional<int64_t> frames;                       // --frames N
    std::optional<double> seconds;                       // --seconds S
    std::optional<std::filesystem::path> screenshot;     // --screenshot FILE
    std::optional<std::filesystem::path> script;         // --script FILE (UI test scripts)
    std::optional<std::filesystem::path> audioWav;       // --audio-wav FILE (sound to a file)
    bool drawEveryFrame = false;                         // --draw-every-frame (headless)
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

// Reads "--name value" and "--name=value" forms; the first bad argument gives the error.
ParseResult ParseOptions(const std::vector<std::string>& arguments);
// The text printed for --help.
std::string Usage();

}  // namespace Korvessa::Program
