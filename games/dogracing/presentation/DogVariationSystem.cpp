/*
 * Keeps the breed table and picks an entry from it by runner number. Breed fills in each row and
 * derives its tint, and For turns a number into an index that is valid for any input.
 */
#include "games/dogracing/presentation/DogVariationSystem.h"

#include <algorithm>

namespace Games::DogRacing {
namespace {

constexpr Kit::Color C(float r, float g, float b) { return {r, g, b, 1}; }

// The last three numbers are head scale, tail scale and contrast, in that order; all are plain
// floats, so swapped arguments would still compile. Only the tint is derived: white when ownCoat
// is set, otherwise the light colour.
DogCoat Breed(const char* name, Kit::Color dark, Kit::Color light, bool ownCoat, Kit::Vector3 proportions,
              float head, float tail, float contrast) {
    return {name, dark, light,   ownCoat ? Kit::Color::White() : light, ownCoat, proportions,
            head, tail, contrast};
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. Row order matters: runner 1 takes the first row, and moving a row changes
// which dog wears that breed.
const std::array<DogCoat, 10>& DogVariationSystem::Coats() {
    static const std::array<DogCoat, 10> coats = {
        Breed("Labrador Retriever", C(0.7f, 0.5f, 0.25f), C(0.93f, 0.78f, 0.5f), false, {1.06f, 0.92f, 0.92f},
              1.08f, 1, 1),
        Breed("Golden Retriever", C(0.58f, 0.33f, 0.1f), C(0.95f, 0.68f, 0.28f), false, {1.04f, 0.94f, 0.96f},
              1, 1.25f, 1),
        Breed("German Shepherd", C(1, 1, 1), C(1, 1, 1), true, {1, 1, 1}, 1, 1, 1),
        Breed("French Bulldog", C(0.22f, 0.16f, 0.12f), C(0.6f, 0.45f, 0.32f), false, {1, 0.62f, 0.66f},
              1.35f, 0.4f, 1),
        Breed("Siberian Husky", C(0.34f, 0.36f, 0.41f), C(0.98f, 0.98f, 1), false, {0.98f, 0.95f, 0.95f},
              0.95f, 1.35f, 1),
        Breed("Beagle", C(0.2f, 0.12f, 0.07f), C(0.86f, 0.58f, 0.28f), false, {0.84f, 0.7f, 0.76f}, 1.05f,
              0.9f, 1),
        Breed("Poodle", C(0.82f, 0.74f, 0.62f), C(0.99f, 0.97f, 0.92f), false, {0.8f, 1.02f, 0.82f}, 0.85f,
              0.8f, 1),
        Breed("Rottweiler", C(0.03f, 0.03f, 0.03f), C(0.56f, 0.27f, 0.1f), false, {1.14f, 1, 0.98f}, 1.2f,
              0.45f, 7),
        Breed("Border Collie", C(0.04f, 0.04f, 0.05f), C(0.96f, 0.96f, 0.96f), false, {0.88f, 0.88f, 0.92f},
              0.95f, 1.15f, 2.2f),
        Breed("Pug", C(0.55f, 0.42f, 0.28f), C(0.88f, 0.73f, 0.5f), false, {1, 0.58f, 0.62f}, 1.4f, 0.45f, 1),
    };
    return coats;
}

// Clamping comes before the subtraction, so even the lowest integer cannot overflow: 0 becomes 1
// and gives index 0, while 14 becomes 10 and gives index 9.
const DogCoat& DogVariationSystem::For(int32_t dogNumber) {
    // Breeds clamp (the procedural looks wrap instead).
    return Coats()[static_cast<size_t>(std::clamp(dogNumber, 1, 10) - 1)];
}

}  // namespace Games::DogRacing
