#pragma once
// Finding bones in a dog model: the first object named exactly `name`, depth first (the object
// itself, then each child in order).

#include <string_view>

#include "kit/core/SceneObject.h"

namespace Games::DogRacing {

inline Kit::SceneObject* FindDeep(Kit::SceneObject& object, std::string_view name) {
    if (object.Name() == name) return &object;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (Kit::SceneObject* found = FindDeep(object.Child(i), name)) return found;
    return nullptr;
}

}  // namespace Games::DogRacing
