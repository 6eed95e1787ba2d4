#include "kit/core/Component.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"

namespace Kit {
namespace {

struct Loop {
    std::vector<Component*> components;  // in the order added; nullptr where one was removed
    std::size_t removed = 0;
    int running = 0;
};

Loop& L() {
    static Loop loop;
    return loop;
}

}  // namespace

void ComponentLoop::Compact() {
    Loop& loop = L();
    if (loop.running > 0 || loop.removed == 0) return;
    std::size_t out = 0;
    for (Component* component : loop.components) {
        if (!component) continue;
        component->loopIndex_ = out;
        loop.components[out] = component;
        ++out;
    }
    loop.components.resize(out);
    loop.removed = 0;
}

namespace {

void Report(const Component& component, const char* hook, const char* what) {
    Log::Error(std::string("Component: ") + hook + " of " + typeid(component).name() + " threw: " + what);
}

}  // namespace

Component::~Component() = default;

Transform& Component::Transform() const { return owner_->Transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && !destroying_) ComponentLoop::Refresh(*this);
}

void Component::Destroy() {
    if (destroying_ || !owner_) return;
    destroying_ = true;
    owner_->NoteMarkedComponent();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->ActiveInHierarchy() || owner_->Destroying()) {
        Log::Warning("Component: a routine cannot start while its object '" + (owner_ ? owner_->Name() : std::string()) +
                     "' is inactive.");
        return {};
    }
    return Routines::Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle) Routines::Stop(handle, this);  // only its own routines
}

void Component::StopAllRoutines() { Routines::StopAll(*this); }

// The per-frame calls go through these so the loop can reach the protected hooks.
void ComponentLoop::RunUpdate() {
    Loop& loop = L();
    ++loop.running;
    const std::size_t count = loop.components.size();  // ones added now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = loop.components[i];
        if (!c || !c->activeAndEnabled_) continue;
        try {
            if (!c->started_) {
                c->started_ = true;
                c->OnStart();
                if (!c->activeAndEnabled_) continue;
            }
            if (c->wantsUpdate_) c->Update();
        } catch (const std::exception& e) {
            Report(*c, "Update", e.what());
        }
    }
    --loop.running;
    Compact();
}

void ComponentLoop::RunLateUpdate() {
    Loop& loop = L();
    ++loop.running;
    const std::size_t count = loop.components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = loop.components[i];
        if (!c || !c->activeAndEnabled_ || !c->started_ || !c->wantsLateUpdate_) continue;
        try {
            c->LateUpdate();
        } catch (const std::exception& e) {
            Report(*c, "LateUpdate", e.what());
        }
    }
    --loop.running;
    Compact();
}

std::size_t ComponentLoop::Count() { return L().components.size() - L().removed; }

void ComponentLoop::Add(Component& component) {
    component.loopIndex_ = L().components.size();
    L().components.push_back(&component);
}

void ComponentLoop::Remove(Component& component) {
    Loop& loop = L();
    const std::size_t index = component.loopIndex_;
    if (index >= loop.components.size() || loop.components[index] != &component) return;
    loop.components[index] = nullptr;
    ++loop.removed;
    Compact();
}

void ComponentLoop::Refresh(Component& c) {
    if (c.destroying_ && !c.activeAndEnabled_) return;
    if (!c.created_ && c.owner_->ActiveInHierarchy() && !c.destroying_) {
        c.created_ = true;
        c.OnCreate();
    }
    // OnCreate may have disabled or deactivated it.
    const bool activeAndEnabled = c.enabled_ && c.owner_->ActiveInHierarchy() && !c.destroying_;
    if (activeAndEnabled == c.activeAndEnabled_) return;
    c.activeAndEnabled_ = activeAndEnabled;
    if (activeAndEnabled)
        c.OnEnable();
    else
        c.OnDisable();
}

}  // namespace Kit
