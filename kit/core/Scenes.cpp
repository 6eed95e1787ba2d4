/*
 * Registers scenes by name and replaces the current one on request. Load and LoadAsync only record
 * a request, and ApplyPending carries it out later; LoadNow does the work at once. All three paths
 * end in Switch, which clears the old objects, builds and announces the new scene. At most one
 * request waits at a time, because each new one first calls Supersede.
 */
#include "kit/core/Scenes.h"

#include <map>
#include <string>

#include "kit/core/Log.h"
#include "kit/core/Redraw.h"
#include "kit/core/SceneObject.h"

namespace Kit {
namespace {

struct Definition {
    Scenes::Builder build;
    std::vector<std::function<void()>> prepare;
};

struct State {
    // std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, Definition, std::less<>> scenes;
    std::string current;
    std::optional<std::string> pending;       // a plain load asked for
    std::shared_ptr<SceneLoad> pendingAsync;  // an asynchronous load in progress
    Event<const std::string&> loaded;
};

State& S() {
    static State state;
    return state;
}

bool Known(std::string_view name, const char* call) {
    if (name.empty()) {
        Log::Error(std::string("Scenes: ") + call + " with an empty scene name.");
        return false;
    }
    if (!S().scenes.contains(name)) {
        Log::Error(std::string("Scenes: scene '") + std::string(name) +
                   "' is not among the registered scenes.");
        return false;
    }
    return true;
}

}  // namespace

// Marks the load before letting go of it, since the caller of LoadAsync may still hold it and has
// no other sign that it will not complete.
void Scenes::Supersede() {
    State& s = S();
    if (s.pendingAsync) s.pendingAsync->superseded_ = true;
    s.pendingAsync.reset();
    s.pending.reset();
}

// Old objects are destroyed while Current() still gives the old name; the builder and the Loaded
// listeners already see the new one. An empty builder leaves just the kept objects.
void Scenes::Switch(const std::string& name) {
    State& s = S();
    const auto it = s.scenes.find(name);
    if (it == s.scenes.end()) return;
    const Scenes::Builder build = it->second.build;  // a builder may re-register scenes
    SceneObject::DestroySceneObjects();
    s.current = name;
    if (build) build();
    s.loaded.Raise(name);
    Redraw::Request();
}

bool Scenes::Loading() { return S().pending || S().pendingAsync; }

void Scenes::Register(std::string name, Builder build, std::vector<std::function<void()>> prepare) {
    S().scenes[std::move(name)] = Definition{std::move(build), std::move(prepare)};
}

bool Scenes::Exists(std::string_view name) { return !name.empty() && S().scenes.contains(name); }

bool Scenes::Prepares(std::string_view name) {
    const auto it = S().scenes.find(name);
    return it != S().scenes.end() && !it->second.prepare.empty();
}

std::vector<std::string> Scenes::Names() {
    std::vector<std::string> names;
    for (const auto& [name, definition] : S().scenes) names.push_back(name);
    return names;
}

bool Scenes::Load(std::string_view name) {
    if (!Known(name, "Load")) return false;
    Supersede();
    S().pending = std::string(name);
    return true;
}

std::shared_ptr<SceneLoad> Scenes::LoadAsync(std::string_view name) {
    if (!Known(name, "LoadAsync")) return nullptr;
    Supersede();
    S().pendingAsync = std::make_shared<SceneLoad>(std::string(name));
    return S().pendingAsync;
}

const std::string& Scenes::Current() { return S().current; }

Event<const std::string&>& Scenes::Loaded() { return S().loaded; }

void Scenes::ApplyPending() {
    State& s = S();
    if (s.pending) {
        // The request is cleared before any step or builder runs, so a Load made by one of them
        // stays waiting for the next call.
        const std::string name = *std::exchange(s.pending, std::nullopt);
        const auto it = s.scenes.find(name);
        // Loops over a copy, because a step that registers this scene again would replace the list
        // being walked.
        if (it != s.scenes.end())
            for (const auto& step : std::vector<std::function<void()>>(it->second.prepare)) step();
        Switch(name);
        return;
    }
    if (!s.pendingAsync) return;
    // This copy keeps the load alive if a step or the builder asks for another scene and Supersede
    // drops the shared one.
    const std::shared_ptr<SceneLoad> load = s.pendingAsync;
    const auto it = s.scenes.find(load->scene_);
    if (it == s.scenes.end()) {
        load->superseded_ = true;
        s.pendingAsync.reset();
        return;
    }
    // Counted anew on each call, as Register may have replaced the definition since the last.
    const std::size_t steps = it->second.prepare.size();
    if (load->nextStep_ < steps) {
        const auto step = it->second.prepare[load->nextStep_];
        // Advanced before the call, so a step that throws is not run again.
        load->nextStep_ += 1;
        if (step) step();
        // Three steps give 0.3, 0.6 and 0.9, and the fourth call switches. The last value is set
        // outright so that rounding cannot leave it below the 0.9 tested further down.
        load->progress_ = load->nextStep_ == steps
                              ? 0.9f
                              : 0.9f * static_cast<float>(load->nextStep_) / static_cast<float>(steps);
        return;
    }
    if (load->progress_ < 0.9f) {  // no steps: ready after one frame
        load->progress_ = 0.9f;
        return;
    }
    // Released before the switch, so a builder that asks for another scene neither marks this load
    // superseded nor has its own request wiped.
    s.pendingAsync.reset();
    Switch(load->scene_);
    // Set after Loaded was raised and before Completed is, so Completed listeners find Done()
    // true.
    load->progress_ = 1.0f;
    load->done_ = true;
    load->completed_.Raise();
}

bool Scenes::LoadNow(std::string_view name) {
    if (!Known(name, "LoadNow")) return false;
    Supersede();
    const auto it = S().scenes.find(name);
    for (const auto& step : std::vector<std::function<void()>>(it->second.prepare)) step();
    Switch(std::string(name));
    return true;
}

// Supersede comes first so that holders of an unfinished load learn of it. Scene objects are left
// alone; SceneObject::Reset drops those.
void Scenes::Reset() {
    State& s = S();
    Supersede();
    s.scenes.clear();
    s.current.clear();
    s.loaded.Clear();
}

}  // namespace Kit
