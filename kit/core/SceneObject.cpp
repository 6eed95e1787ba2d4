/*
 * Keeps the scene tree and carries out changes of parent, activity and lifetime in it. Ownership
 * runs downwards through unique_ptrs, from the shared World's roots to children and components,
 * while parent_ only points back up. Active state and the destroying mark are pushed down the
 * subtree when they change, so lookups test a flag instead of climbing. Destroy() marks a subtree
 * and queues its top; DestroyMarked() later runs disable hooks, then destroy hooks, then frees the
 * memory. Hooks can change the tree during a walk, hence the index loops, moved-out lists and Weak
 * checks.
 */
#include "kit/core/SceneObject.h"

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "kit/core/Log.h"

namespace Kit {
namespace {

struct World {
    std::vector<std::unique_ptr<SceneObject>> roots;  // in creation order
    // Weak, so an entry whose object went earlier by another path reads as empty and is skipped.
    std::vector<Weak<SceneObject>> marked;            // Destroy() called
    std::vector<Weak<SceneObject>> markedComponents;  // holds components with Destroy() called
    std::size_t count = 0;
};

// Never destroyed: a program may exit with objects alive, and their destructors unregister from
// other statics (the component loop, the renderer lists) that static destruction may already have
// ended. What is alive at exit goes with the process.
World& W() {
    // The raw buffer has no destructor and the static beside it is only a pointer, so nothing here
    // is torn down at exit.
    alignas(World) static unsigned char storage[sizeof(World)];
    static World* const world = new (storage) World;
    return *world;
}

// Logs a std::exception from one hook and returns normally, so the remaining components still get
// their hooks and the teardown goes on.
template <typename Hook>
void Guarded(Component& component, const char* name, Hook&& hook) {
    try {
        hook();
    } catch (const std::exception& e) {
        Log::Error(std::string("SceneObject: ") + name + " of " + typeid(component).name() +
                   " threw: " + e.what());
    }
}

// Takes `object` out of its parent's children or the roots, handing over its ownership.
std::unique_ptr<SceneObject> Detach(SceneObject& object,
                                    std::vector<std::unique_ptr<SceneObject>>& siblings) {
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == siblings.end()) return nullptr;
    // Moved out before the erase, which then removes an empty pointer instead of deleting the
    // object. parent_ is left as it was; the caller sets it.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

}  // namespace

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(Key{}, std::move(name));
    SceneObject& object = *owned;
    if (parent) {
        object.parent_ = parent;
        object.activeInHierarchy_ = parent->activeInHierarchy_;
        // A child made under a doomed parent is marked but not queued, since it goes when the
        // parent does.
        if (parent->destroying_) object.MarkDestroying();
        parent->children_.push_back(std::move(owned));
    } else {
        W().roots.push_back(std::move(owned));
    }
    return object;
}

SceneObject::SceneObject(Key, std::string name) : name_(std::move(name)), transform_(*this) { ++W().count; }

// Runs no OnDestroy itself; that belongs to RunDestroy and RemoveMarkedComponents. Each component
// leaves the routines and the loop before components_ is cleared, so neither is left holding a
// freed one.
SceneObject::~SceneObject() {
    // Children first, then the components (in the order added).
    children_.clear();
    for (auto& component : components_) {
        Routines::StopAll(*component);
        ComponentLoop::Remove(*component);
    }
    components_.clear();
    --W().count;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops where the combined flag stays the same, because the descendants' flags derive from it.
// With an inactive parent, SetActive(true) changes only activeSelf_: now is still false and no
// component is refreshed.
void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!now)
        for (auto& component : components_) Routines::StopAll(*component);
    RefreshComponents();
    // Passes the member rather than now, since a hook run by the refresh may have switched this
    // object again. The size is read on each turn because hooks can add or remove children.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::RefreshComponents() {
    const std::size_t count = components_.size();  // ones added by a hook refreshed themselves
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) ComponentLoop::Refresh(*components_[i]);
}

// Makes this the last child of parent, or the last root for null. Activity is updated at the end,
// so hooks it triggers see the new parent and pose.
void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A cycle would cut the subtree off from the roots and leave it owning itself.
    if (parent == this || (parent && parent->IsDescendantOf(*this)))
        throw std::invalid_argument("SceneObject: cannot parent an object to itself or its own descendant.");
    // The world pose depends on the old parent, so it is read before the move.
    const Vector3 position = transform_.Position();
    const Quaternion rotation = transform_.Rotation();
    const Vector3 scale = transform_.LossyScale();

    std::unique_ptr<SceneObject> owned = Detach(*this, parent_ ? parent_->children_ : W().roots);
    if (!owned) throw std::logic_error("SceneObject: not found under its parent.");
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(owned));
        if (parent->destroying_) MarkDestroying();
    } else {
        W().roots.push_back(std::move(owned));
    }
    transform_.MarkWorldDirty();
    if (keepWorld) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        const Vector3 parentScale = parent ? parent->transform_.LossyScale() : Vector3{1, 1, 1};
        // World scale 6 under a parent scale of 2 gives local 3. A parent scale of 0 has no
        // answer, so the world value is used unchanged.
        auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_.SetLocalScale(
            {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
    }
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

// Tests a child, then its whole subtree, before the next sibling, so a deep match under the first
// child wins over a later direct child.
SceneObject* SceneObject::FindDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (SceneObject* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

// Two children, one of them with three of its own, give 2 + 3 = 5.
std::size_t SceneObject::DescendantCount() const {
    std::size_t count = children_.size();
    for (const auto& child : children_) count += child->DescendantCount();
    return count;
}

SceneObject& SceneObject::Root() {
    SceneObject* object = this;
    while (object->parent_) object = object->parent_;
    return *object;
}

// Strict: an object is not its own descendant, which is why SetParent compares with this
// separately.
bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

// Owner, mark and list entry are set before the loop hears of the component, so a hook run from
// there can already use its owner and be found on it. The reference c outlives the move, which
// transfers only the pointer.
void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    if (destroying_) c.destroying_ = true;
    components_.push_back(std::move(component));
    ComponentLoop::Add(c);
    ComponentLoop::Refresh(c);
}

// Visits own components before the children's, until visit answers true. includeInactive lets in
// inactive objects, but not those being destroyed.
void SceneObject::ForEachComponent(const std::function<bool(Component&)>& visit, bool includeInactive) const {
    if (destroying_ || (!includeInactive && !activeInHierarchy_)) return;
    for (const auto& component : components_)
        if (!component->destroying_ && visit(*component)) return;
    for (const auto& child : children_) {
        bool stop = false;
        // The recursive call returns nothing, so this wrapper records whether visit asked to stop;
        // otherwise the search would run on into the next sibling.
        child->ForEachComponent(
            [&](Component& c) {
                stop = visit(c);
                return stop;
            },
            includeInactive);
        if (stop) return;
    }
}

// Only the top of the subtree is queued. A repeated call, or one on an object below an already
// doomed ancestor, does nothing.
void SceneObject::Destroy() {
    if (destroying_) return;
    MarkDestroying();
    W().marked.push_back(this);
}

// The flag keeps the object listed once however many of its components are marked;
// RemoveMarkedComponents clears it.
void SceneObject::NoteMarkedComponent() {
    if (hasMarkedComponents_) return;
    hasMarkedComponents_ = true;
    W().markedComponents.push_back(this);
}

void SceneObject::MarkDestroying() {
    destroying_ = true;
    for (auto& child : children_) child->MarkDestroying();
}

// The flag sits on the root because DestroySceneObjects looks at roots alone. An object moved
// under another root follows that root's flag from then on.
void SceneObject::KeepAcrossLoads() { Root().kept_ = true; }

bool SceneObject::KeptAcrossLoads() const {
    const SceneObject* object = this;
    while (object->parent_) object = object->parent_;
    return object->kept_;
}

// A copy of the pointers, so the caller's loop survives changes to the root list, though not the
// destruction of an object in it.
std::vector<SceneObject*> SceneObject::Roots() {
    std::vector<SceneObject*> roots;
    roots.reserve(W().roots.size());
    for (auto& root : W().roots) roots.push_back(root.get());
    return roots;
}

SceneObject* SceneObject::Find(std::string_view name) {
    for (auto& root : W().roots) {
        // Skipping the object skips its subtree too, as both flags are passed down to descendants.
        if (root->destroying_ || !root->activeInHierarchy_) continue;
        if (root->name_ == name) return root.get();
        SceneObject* found = nullptr;
        // A std::function, so that the lambda can call itself through the captured variable.
        std::function<bool(SceneObject&)> walk = [&](SceneObject& object) {
            for (auto& child : object.children_) {
                if (child->destroying_ || !child->activeInHierarchy_) continue;
                if (child->name_ == name) {
                    found = child.get();
                    return true;
                }
                if (walk(*child)) return true;
            }
            return false;
        };
        if (walk(*root)) return found;
    }
    return nullptr;
}

std::size_t SceneObject::Count() { return W().count; }

// Covers the whole subtree, parents first, before RunDestroy starts on any of it. Marking each
// component before its hook also hides it from GetComponent.
void SceneObject::RunDisable() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        c.destroying_ = true;
        Routines::StopAll(c);
        Guarded(c, "OnDisable", [&] { ComponentLoop::Refresh(c); });
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RunDisable();
}

// Skips components whose created_ is not set, and clears it before the call so that a nested
// destruction cannot run OnDestroy twice.
void SceneObject::RunDestroy() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.created_) continue;
        c.created_ = false;  // once
        Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
        Routines::StopAll(c);  // one started by OnDestroy ends too
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroy();
}

void SceneObject::DestroyImmediate(SceneObject& object) {
    // A hook may destroy this same object; the checks after each pass then return before touching
    // freed memory.
    Weak<SceneObject> alive(&object);
    object.MarkDestroying();
    object.RunDisable();
    if (!alive) return;
    object.RunDestroy();
    if (!alive) return;
    object.ReleaseWeakHolders();
    // Taken out of the list first, so the destructors run when owned leaves scope and not in the
    // middle of an erase on the sibling vector.
    std::unique_ptr<SceneObject> owned =
        Detach(object, object.parent_ ? object.parent_->children_ : W().roots);
    // `owned` goes here, with its subtree.
}

// Runs the hooks in one pass and erases in a second, so that no element shifts under the index
// while hooks are running.
void SceneObject::RemoveMarkedComponents() {
    hasMarkedComponents_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.destroying_) continue;
        Routines::StopAll(c);
        Guarded(c, "OnDisable", [&] { ComponentLoop::Refresh(c); });
        if (c.created_) {
            c.created_ = false;
            Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
        Routines::StopAll(c);
    }
    for (auto it = components_.begin(); it != components_.end();) {
        if ((*it)->destroying_) {
            ComponentLoop::Remove(**it);
            it = components_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneObject::DestroyMarked() {
    World& w = W();
    // Hooks may mark more; those go at the end of the next frame.
    auto components = std::move(w.markedComponents);
    w.markedComponents.clear();
    // An object that is itself being destroyed is passed over, since its components go with it.
    for (auto& object : components)
        if (object && !object->destroying_ && object->hasMarkedComponents_) object->RemoveMarkedComponents();
    // Taken after the component pass, so an object marked by a hook in that pass still goes in
    // this sweep.
    auto objects = std::move(w.marked);
    w.marked.clear();
    for (auto& object : objects)
        if (object) DestroyImmediate(*object);
}

void SceneObject::DestroySceneObjects() {
    // Each destruction erases from the root list and its hooks may destroy other roots, so the
    // walk uses a weak snapshot. Roots created by those hooks are not in it and stay.
    std::vector<Weak<SceneObject>> doomed;
    for (auto& root : W().roots)
        if (!root->kept_) doomed.emplace_back(root.get());
    for (auto& root : doomed)
        if (root) DestroyImmediate(*root);
}

void SceneObject::Reset() {
    World& w = W();
    // The world's list is already empty while the destructors run, and they bring count back down.
    auto roots = std::move(w.roots);
    w.roots.clear();
    w.marked.clear();
    w.markedComponents.clear();
    roots.clear();
}

}  // namespace Kit
