#pragma once
// Component: behaviour attached to a SceneObject, which owns it. The loop calls its hooks:
//   OnCreate   once, the first time its object is active in the hierarchy
//   OnEnable   each time it becomes enabled while its object is active in the hierarchy
//   OnStart    once, before its first Update
//   Update     once a frame while enabled and active (FrameStage::Update)
//   LateUpdate once a frame after every Update and routine (FrameStage::LateUpdate)
//   OnDisable  each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy  once, when destroyed (only when OnCreate ran)
// Hooks that a class does not override cost the loop nothing after the first frame (so an
// override must not call the base Update or LateUpdate).

#include <type_traits>
#include <utility>

#include "kit/core/Routine.h"
#include "kit/core/Weak.h"

namespace Kit {

class SceneObject;
class Transform;

class Component : public Trackable {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // The object this component is on.
    SceneObject& Owner() const { return *owner_; }
    Kit::Transform& Transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy (what the per-frame hooks need).
    bool ActiveAndEnabled() const { return activeAndEnabled_; }

    // Destroys this component at the end of the frame.
    void Destroy();
    bool Destroying() const { return destroying_; }

    // Starts a routine owned by this component. Refused (empty handle, a warning) while its
    // object is not active in the hierarchy.
    RoutineHandle StartRoutine(Routine routine);
    // Starts the routine that `function` (a lambda returning Routine) makes, keeping the lambda
    // and its captures alive as long as the routine runs.
    template <typename F>
    requires std::is_invocable_r_v<Routine, F&> RoutineHandle StartRoutine(F function) {
        return StartRoutine(detail::Hold(std::move(function)));
    }
    // Stops one of its own routines (a handle of another component's routine is ignored).
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // The first component of type T on the same object (nullptr when none).
    template <typename T>
    T* GetComponent() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void Update() { wantsUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class ComponentLoop;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool created_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
    bool inLoop_ = false;
    std::size_t updateIndex_ = 0;  // places in the loop's lists
    std::size_t lateIndex_ = 0;
};

// The per-frame calls of every live component, in the order they were added.
class ComponentLoop {
public:
    static void RunUpdate();
    static void RunLateUpdate();
    // Live components (enabled or not).
    static std::size_t Count();
    // Empties the lists (after every object is gone).
    static void Reset();

private:
    friend class SceneObject;
    friend class Component;
    static void Compact();
    static void Add(Component& component);
    static void Remove(Component& component);
    // Runs OnCreate, OnEnable or OnDisable as its object's and its own state now ask.
    static void Refresh(Component& component);
};

}  // namespace Kit
