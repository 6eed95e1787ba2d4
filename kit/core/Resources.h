#pragma once
// Resources: the packaged files under assets/ read by path, e.g. "ServerSettings" or
// "UI/runner_horse_0" (the extension may be left out). An overlay folder (command line) takes
// precedence over the packaged files. Paths with "..", a leading "/", a backslash, a drive
// or a NUL are refused, so no text from a server can walk out of the folders.
// The asynchronous forms complete on a later frame, before routines resume.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Image.h"
#include "kit/core/Routine.h"

namespace Kit {

class Resources {
public:
    using Bytes = std::vector<uint8_t>;

    // The packaged folder (the build's assets/ by default) and the optional overlay.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    static void SetOverlay(std::optional<std::filesystem::path> overlay);
    static const std::optional<std::filesystem::path>& Overlay();

    // True for a relative path of plain names joined by '/'.
    static bool IsSafePath(std::string_view path);
    // The file a path names (overlay first; exact name, then with a known extension).
    static std::optional<std::filesystem::path> Resolve(std::string_view path);
    static bool Exists(std::string_view path);

    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<Bytes> LoadBytes(std::string_view path);
    static std::optional<Image> LoadImage(std::string_view path);
    // Names (without extension, sorted, overlay and packaged merged) of the files in a folder.
    static std::vector<std::string> List(std::string_view folder);

    static Pending<std::optional<std::string>> LoadTextAsync(std::string_view path);
    static Pending<std::optional<Bytes>> LoadBytesAsync(std::string_view path);
    static Pending<std::optional<Image>> LoadImageAsync(std::string_view path);

    // Frame loop: completes the asynchronous loads asked for before this frame.
    static void DeliverPending();
    // True while asynchronous loads wait for delivery.
    static bool Loading();
    static void Reset();
};

}  // namespace Kit
