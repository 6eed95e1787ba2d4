#pragma once
// Scenes: scenes are C++ builder functions registered by name. Loading one (at the start of the
// next frame) destroys every root object not kept across loads, then runs the builder.
// An asynchronous load runs the scene's preparation steps one a frame, reporting progress
// (0 to 0.9 while preparing, 1 when the scene has replaced the old one, as engines do).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Event.h"

namespace Kit {

// The progress of one asynchronous scene load.
class SceneLoad {
public:
    explicit SceneLoad(std::string scene) : scene_(std::move(scene)) {}
    const std::string& Scene() const { return scene_; }
    // 0 to 0.9 while preparing, 0.9 when ready to switch, 1 once the scene is in place.
    float Progress() const { return progress_; }
    bool Done() const { return done_; }
    // True when another load was asked for before this one switched; it then never completes.
    bool Superseded() const { return superseded_; }
    // Raised once, right after the new scene was built.
    Event<>& Completed() { return completed_; }

private:
    friend class Scenes;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool superseded_ = false;
    std::size_t nextStep_ = 0;
    Event<> completed_;
};

class Scenes {
public:
    using Builder = std::function<void()>;

    // Registers (or replaces) a scene. Preparation steps run one per frame before an
    // asynchronous load switches (loading resources, warming caches); a plain load runs them all at once.
    static void Register(std::string name, Builder build, std::vector<std::function<void()>> prepare = {});
    static bool Exists(std::string_view name);
    // Whether the scene has preparation steps (worth loading asynchronously).
    static bool Prepares(std::string_view name);
    static std::vector<std::string> Names();

    // Loads the scene at the start of the next frame. False (and an error line) for an
    // unknown or empty name. The last request made before the switch wins.
    static bool Load(std::string_view name);
    // Starts an asynchronous load; nullptr (and an error line) for an unknown or empty name.
    static std::shared_ptr<SceneLoad> LoadAsync(std::string_view name);
    // The scene now in place ("" before the first).
    static const std::string& Current();
    // Raised after a scene's builder ran, with the scene's name.
    static Event<const std::string&>& Loaded();

    // Frame loop: carries out a pending load or the next step of an asynchronous one.
    static void ApplyPending();
    // True while a load waits to be carried out (the loop keeps running frames for it).
    static bool Loading();
    // Loads now, in this frame (the app's first scene, tests).
    static bool LoadNow(std::string_view name);

    // Forgets the registrations, the loads in progress and the current name.
    static void Reset();

private:
    static void Supersede();
    static void Switch(const std::string& name);
};

}  // namespace Kit
