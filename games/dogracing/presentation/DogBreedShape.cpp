/*
 * Looks the head and tail bones up once in Set, then rewrites their uniform scales from Apply at
 * every late update.
 */
#include "games/dogracing/presentation/DogBreedShape.h"

#include "games/dogracing/presentation/DogModelSearch.h"
#include "kit/core/Transform.h"

namespace Games::DogRacing {

void DogBreedShape::Set(Kit::SceneObject& model, float head, float tail) {
    headScale_ = head;
    tailScale_ = tail;
    head_ = FindDeep(model, HeadBone);
    tail_ = FindDeep(model, TailBone);
    Apply();
}

void DogBreedShape::Apply() {
    // The bones are handled separately, so a model with only one of them still gets that scale.
    if (Kit::SceneObject* head = head_.Get())
        head->Transform().SetLocalScale({headScale_, headScale_, headScale_});
    if (Kit::SceneObject* tail = tail_.Get())
        tail->Transform().SetLocalScale({tailScale_, tailScale_, tailScale_});
}

}  // namespace Games::DogRacing
