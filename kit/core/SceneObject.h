#pragma once
// SceneObject: a named node of the scene with an active flag, a Transform, children and
// components (it owns both). Roots belong to the current scene, unless kept across loads.
// Destroy() takes effect at the end of the frame; a scene load destroys at once.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/core/Component.h"
#include "kit/core/Transform.h"
#include "kit/core/Weak.h"

namespace Kit {

class SceneObject : public Trackable {
    struct Key {};

public:
    // Makes an active object, a root or the last child of `parent`.
    static SceneObject& Create(std::string name, SceneObject* parent = nullptr);

    SceneObject(Key, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Its own flag, and whether it and every ancestor are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Kit::Transform& Transform() { return transform_; }
    const Kit::Transform& Transform() const { return transform_; }

    // Hierarchy. SetParent(nullptr) makes it a root; with keepWorld the world pose is kept.
    SceneObject* Parent() const { return parent_; }
    void SetParent(SceneObject* parent, bool keepWorld = true);
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(std::size_t index) const { return *children_.at(index); }
    // The first descendant (depth first, inactive ones included) with exactly this name.
    SceneObject* FindDescendant(std::string_view name) const;
    std::size_t DescendantCount() const;
    // The topmost ancestor (itself for a root).
    SceneObject& Root();
    bool IsDescendantOf(const SceneObject& ancestor) const;

    // Components, in the order added.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T& FindOrAddComponent();
    template <typename T>
    std::vector<T*> GetComponents() const;
    // The first T on this object or a descendant (inactive ones only when asked).
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    std::size_t ComponentCount() const { return components_.size(); }

    // Marks it (and its subtree) for destruction at the end of this frame.
    void Destroy();
    bool Destroying() const { return destroying_; }
    // Keeps its root across scene loads.
    void KeepAcrossLoads();
    bool KeptAcrossLoads() const;

    // Every root object, in creation order.
    static std::vector<SceneObject*> Roots();
    // The first active root-or-descendant object with this name (nullptr when none).
    static SceneObject* Find(std::string_view name);
    // The first component of type T in the scene (active objects only unless asked).
    template <typename T>
    static T* FindFirstComponent(bool includeInactive = false);
    // Live objects, counting descendants.
    static std::size_t Count();

    // Destroys now: hooks run, weak holders end, memory goes. Avoid inside its own hooks.
    static void DestroyImmediate(SceneObject& object);
    // Destroys every object marked by Destroy() and every component marked likewise (loop, EndOfFrame).
    static void DestroyMarked();
    // Destroys every root not kept across loads (scene loads).
    static void DestroySceneObjects();
    // Drops every object without running hooks (static reset).
    static void Reset();

private:
    friend class Component;
    friend class Kit::Transform;

    void AttachComponent(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    void RefreshComponents();
    void MarkDestroying();
    void NoteMarkedComponent();
    void RunDisable();
    void RunDestroy();
    void ForEachComponent(const std::function<bool(Component&)>& visit, bool includeInactive) const;
    void RemoveMarkedComponents();

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool kept_ = false;
    bool hasMarkedComponents_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Kit::Transform transform_;
};

// ---- templates ----

template <typename T, typename... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    AttachComponent(std::move(owned));
    return component;
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_)
        if (!component->destroying_)
            if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    return nullptr;
}

template <typename T>
T& SceneObject::FindOrAddComponent() {
    if (T* existing = GetComponent<T>()) return *existing;
    return AddComponent<T>();
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_)
        if (!component->destroying_)
            if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    return found;
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachComponent(
        [&](Component& component) {
            found = dynamic_cast<T*>(&component);
            return found != nullptr;
        },
        includeInactive);
    return found;
}

template <typename T>
T* SceneObject::FindFirstComponent(bool includeInactive) {
    for (SceneObject* root : Roots())
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace Kit
