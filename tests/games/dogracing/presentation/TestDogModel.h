#pragma once
// A rigged dog model written by the test itself (no dog model is packaged): the procedural
// greyhound's coat, dark and muzzle triangles as one skinned glTF mesh on three spine joints, so
// the model path runs on something shaped like a dog, and a coat mask of soft stripes.

#include <filesystem>
#include <memory>

#include "games/dogracing/presentation/DogModelSet.h"
#include "kit/core/Image.h"

namespace Games::DogRacing::Testing {

// withSpine false leaves the jacket's spine bones out (the head and tail bones stay).
std::string WriteTestDog(const std::filesystem::path& folder, bool withSpine = true);
// The set over that model: coat material, run clip, the model's own length and nose.
std::shared_ptr<DogModelSet> TestDogSet(const std::filesystem::path& folder, bool withSpine = true);
// 64 x 64: light stripes across a dark coat, shaded darker underneath.
Kit::Image TestCoatMask();

}  // namespace Games::DogRacing::Testing
