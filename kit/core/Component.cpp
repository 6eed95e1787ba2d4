#include "kit/core/Component.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"

namespace Kit {
namespace {

// One of the loop's lists: components in the order added, nullptr where one left. Compacted
// when no pass runs over it.
struct List {
    std::vector<Component*> items;
    std::size_t removed = 0;
};

struct Loop {
    List update;  // those whose Update may do something (or that have not started yet)
    List late;    // those whose LateUpdate may do something
    std::size_t count = 0;
    int running = 0;
};

Loop& L() {
    static Loop loop;
    return loop;
}

void Drop(List& list, std::size_t index, const Component& component) {
    if (index >= list.items.size() || list.items[index] != &component) return;
    list.items[index] = nullptr;
    ++list.removed;
}

}  // namespace

void ComponentLoop::Compact() {
    Loop& loop = L();
    if (loop.running > 0) return;
    auto compact = [](List& list, std::size_t Component::*index) {
        if (list.removed == 0) return;
        std::size_t out = 0;
        for (Component* component : list.items) {
            if (!component) continue;
            component->*index = out;
            list.items[out++] = component;
        }
        list.items.resize(out);
        list.removed = 0;
    };
    compact(loop.update, &Component::updateIndex_);
    compact(loop.late, &Component::lateIndex_);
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
        Log::Warning("Component: a routine cannot start while its object '" +
                     (owner_ ? owner_->Name() : std::string()) + "' is inactive.");
        return {};
    }
    return Routines::Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle) Routines::Stop(handle, this);  // only its own routines
}

void Component::StopAllRoutines() { Routines::StopAll(*this); }

// The per-frame calls go through these so the loop can reach the protected hooks. A hook that
// a class does not override clears its flag the first time it runs, and the component leaves
// that hook's list.
void ComponentLoop::RunUpdate() {
    Loop& loop = L();
    ++loop.running;
    const std::size_t count = loop.update.items.size();  // ones added now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = loop.update.items[i];
        if (!c || !c->activeAndEnabled_) continue;
        try {
            if (!c->started_) {
                c->started_ = true;
                c->OnStart();
                if (!c->activeAndEnabled_) continue;
            }
            c->Update();
            if (!c->wantsUpdate_) Drop(loop.update, i, *c);
        } catch (const std::exception& e) {
            Report(*c, "Update", e.what());
        } catch (...) {
            Report(*c, "Update", "an exception");
        }
    }
    --loop.running;
    Compact();
}

void ComponentLoop::RunLateUpdate() {
    Loop& loop = L();
    ++loop.running;
    const std::size_t count = loop.late.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = loop.late.items[i];
        if (!c || !c->activeAndEnabled_ || !c->started_) continue;
        try {
            c->LateUpdate();
            if (!c->wantsLateUpdate_) Drop(loop.late, i, *c);
        } catch (const std::exception& e) {
            Report(*c, "LateUpdate", e.what());
        } catch (...) {
            Report(*c, "LateUpdate", "an exception");
        }
    }
    --loop.running;
    Compact();
}

std::size_t ComponentLoop::Count() { return L().count; }

void ComponentLoop::Reset() {
    Loop& loop = L();
    for (List* list : {&loop.update, &loop.late})
        for (Component* c : list->items)
            if (c) c->inLoop_ = false;
    loop.update = {};
    loop.late = {};
    loop.count = 0;
    loop.running = 0;
}

void ComponentLoop::Add(Component& component) {
    Loop& loop = L();
    component.updateIndex_ = loop.update.items.size();
    loop.update.items.push_back(&component);
    component.lateIndex_ = loop.late.items.size();
    loop.late.items.push_back(&component);
    component.inLoop_ = true;
    ++loop.count;
}

void ComponentLoop::Remove(Component& component) {
    Loop& loop = L();
    if (!component.inLoop_) return;
    component.inLoop_ = false;
    Drop(loop.update, component.updateIndex_, component);
    Drop(loop.late, component.lateIndex_, component);
    --loop.count;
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
