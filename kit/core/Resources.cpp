/*
 * Finds files by relative path under an optional overlay folder and a root folder, and reads them
 * as text, bytes or images. The loaders share one resolver, which refuses unsafe paths before it
 * touches the disk. The asynchronous forms start no thread: they queue a job that runs the
 * ordinary loader inside DeliverPending on a later frame. Root, overlay and queue live in one
 * unlocked state, so calls belong on one thread.
 */
#include "kit/core/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "kit/core/Log.h"
#include "kit/core/Redraw.h"
#include "kit/core/Time.h"

#ifndef KORVESSA_ASSETS_DIR
#define KORVESSA_ASSETS_DIR "assets"
#endif

namespace Kit {
namespace fs = std::filesystem;
namespace {

// Order matters in these lists: the first extension that exists wins, so LoadText("a") prefers
// a.json to a.txt. An exact name is tried without consulting the list.
constexpr const char* kTextExtensions[] = {".json", ".txt", ".xml", ".layout", ".style", ".csv"};
constexpr const char* kImageExtensions[] = {".png", ".jpg", ".jpeg"};
constexpr const char* kAllExtensions[] = {".json", ".txt",  ".xml",   ".layout", ".style", ".csv", ".png",
                                          ".jpg",  ".jpeg", ".bytes", ".bin",    ".wav",   ".ogg", ".mp3"};

struct Job {
    int64_t askedInFrame;
    std::function<void()> deliver;
};

struct State {
    fs::path root = KORVESSA_ASSETS_DIR;
    std::optional<fs::path> overlay;
    std::vector<Job> jobs;
};

State& S() {
    static State state;
    return state;
}

bool IsFile(const fs::path& path) {
    // The error_code form makes a missing or inaccessible path count as "no file" instead of
    // throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

template <std::size_t N>
std::optional<fs::path> ResolveWith(std::string_view path, const char* const (&extensions)[N]) {
    if (!Resources::IsSafePath(path)) {
        Log::Warning("Resources: refused the path '" + std::string(path) + "'.");
        return std::nullopt;
    }
    std::vector<fs::path> bases;
    if (S().overlay) bases.push_back(*S().overlay);
    bases.push_back(S().root);
    // Every spelling is tried in one base before the next base is looked at. With an overlay
    // holding a.txt and a root holding a file named plain "a", LoadText("a") therefore returns the
    // overlay's a.txt, although the root has the exact name.
    for (const fs::path& base : bases) {
        const fs::path exact = base / fs::path(std::string(path));
        if (IsFile(exact)) return exact;
        for (const char* extension : extensions) {
            fs::path candidate = base / fs::path(std::string(path) + extension);
            if (IsFile(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<Resources::Bytes> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty vector, which callers can tell apart from a file that did not
    // open.
    Resources::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

template <typename T, typename Load>
Pending<T> Later(std::string path, Load load) {
    Pending<T> pending;
    // The job owns its path because the caller's string_view may be gone by delivery. The path is
    // resolved only when the job runs, so a root or overlay set in between applies to it.
    S().jobs.push_back(
        {Time::FrameCount(), [pending, path = std::move(path), load] { pending.Complete(load(path)); }});
    return pending;
}

}  // namespace

void Resources::SetRoot(fs::path root) { S().root = std::move(root); }
const fs::path& Resources::Root() { return S().root; }
void Resources::SetOverlay(std::optional<fs::path> overlay) { S().overlay = std::move(overlay); }
const std::optional<fs::path>& Resources::Overlay() { return S().overlay; }

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (const char c : path)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    std::size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second pass starts at 2, equal to the
    // size, finds an empty part and refuses the path. Only whole parts are compared, so a name
    // such as "a..b" passes.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        // Empty parts ("a//b") and "." are refused too: one spelling per file.
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Resources::Resolve(std::string_view path) {
    return ResolveWith(path, kAllExtensions);
}

bool Resources::Exists(std::string_view path) {
    // Checking first keeps a mere question about a refused path from logging the resolver's
    // warning.
    return IsSafePath(path) && ResolveWith(path, kAllExtensions).has_value();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const auto file = ResolveWith(path, kTextExtensions);
    if (!file) return std::nullopt;
    auto bytes = ReadFile(*file);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // editors' byte-order mark
    return text;
}

std::optional<Resources::Bytes> Resources::LoadBytes(std::string_view path) {
    const auto file = ResolveWith(path, kAllExtensions);
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::optional<Image> Resources::LoadImage(std::string_view path) {
    const auto file = ResolveWith(path, kImageExtensions);
    if (!file) return std::nullopt;
    const auto bytes = ReadFile(*file);
    if (!bytes) return std::nullopt;
    auto image = Image::Decode(*bytes);
    if (!image) Log::Warning("Resources: '" + std::string(path) + "' is not a readable image.");
    return image;
}

std::vector<std::string> Resources::List(std::string_view folder) {
    std::string_view trimmed = folder;
    // One trailing slash is dropped here because IsSafePath would refuse it. An empty result is
    // allowed and lists the base folders themselves.
    if (trimmed.ends_with('/')) trimmed.remove_suffix(1);
    std::set<std::string> names;
    if (!trimmed.empty() && !IsSafePath(trimmed)) {
        Log::Warning("Resources: refused the path '" + std::string(folder) + "'.");
        return {};
    }
    std::vector<fs::path> bases;
    if (S().overlay) bases.push_back(*S().overlay);
    bases.push_back(S().root);
    for (const fs::path& base : bases) {
        std::error_code error;
        // A base without this folder sets error at once and adds nothing, so the other base still
        // counts. Subfolders are not entered.
        for (fs::directory_iterator it(base / fs::path(std::string(trimmed)), error), end;
             !error && it != end; it.increment(error)) {
            // The set sorts and merges: a.png and a.json, or the same name in both bases, give a
            // single "a".
            if (it->is_regular_file(error)) names.insert(it->path().stem().string());
        }
    }
    return {names.begin(), names.end()};
}

Pending<std::optional<std::string>> Resources::LoadTextAsync(std::string_view path) {
    return Later<std::optional<std::string>>(std::string(path),
                                             [](const std::string& p) { return LoadText(p); });
}

Pending<std::optional<Resources::Bytes>> Resources::LoadBytesAsync(std::string_view path) {
    return Later<std::optional<Bytes>>(std::string(path), [](const std::string& p) { return LoadBytes(p); });
}

Pending<std::optional<Image>> Resources::LoadImageAsync(std::string_view path) {
    return Later<std::optional<Image>>(std::string(path), [](const std::string& p) { return LoadImage(p); });
}

void Resources::DeliverPending() {
    State& s = S();
    if (s.jobs.empty()) return;
    const int64_t frame = Time::FrameCount();
    std::vector<Job> due;
    std::vector<Job> later;
    // A load asked for in frame 7 is delivered in frame 8 at the earliest, and loads that are due
    // complete in the order they were asked for.
    for (Job& job : s.jobs) (job.askedInFrame < frame ? due : later).push_back(std::move(job));
    // The queue is settled before any job runs, so a load requested during delivery joins it
    // without disturbing the loop below, and waits for a later frame.
    s.jobs = std::move(later);
    for (Job& job : due) job.deliver();
    if (!due.empty()) Redraw::Request();
}

bool Resources::Loading() { return !S().jobs.empty(); }

void Resources::Reset() {
    State& s = S();
    s.root = KORVESSA_ASSETS_DIR;
    s.overlay.reset();
    // Dropped jobs never complete their Pending.
    s.jobs.clear();
}

}  // namespace Kit
