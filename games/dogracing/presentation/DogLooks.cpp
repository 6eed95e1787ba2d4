#include "games/dogracing/presentation/DogLooks.h"

namespace Games::DogRacing {
namespace {

constexpr Kit::Color C(float r, float g, float b) { return {r, g, b, 1}; }

}  // namespace

const std::array<Kit::Color, 10> DogLooks::Coats = {
    C(0.7f, 0.52f, 0.32f),  C(0.07f, 0.07f, 0.08f), C(0.36f, 0.26f, 0.17f), C(0.42f, 0.45f, 0.52f),
    C(0.9f, 0.88f, 0.84f),  C(0.58f, 0.3f, 0.16f),  C(0.2f, 0.15f, 0.12f),  C(0.82f, 0.66f, 0.46f),
    C(0.55f, 0.55f, 0.56f), C(0.52f, 0.4f, 0.28f),
};

float DogLooks::Variation(int32_t dogNumber, uint32_t salt) {
    // Unsigned arithmetic wraps the same way everywhere.
    uint32_t h = salt * 40503u + static_cast<uint32_t>(dogNumber) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return (static_cast<float>(h & 0xFFFFu) / 65535.0f * 2 - 1) * MaxProportionVariation;
}

DogLooks DogLooks::For(int32_t dogNumber, Kit::Color jacket) {
    int64_t row = (static_cast<int64_t>(dogNumber) - 1) % 10;
    if (row < 0) row += 10;
    const Kit::Color coat = Coats[static_cast<size_t>(row)];
    const Kit::Color toward{0.07f, 0.06f, 0.06f, 1};
    const Kit::Color muzzle{coat.r + (toward.r - coat.r) * 0.55f, coat.g + (toward.g - coat.g) * 0.55f,
                            coat.b + (toward.b - coat.b) * 0.55f, coat.a + (toward.a - coat.a) * 0.55f};
    return {coat,
            muzzle,
            {0.05f, 0.05f, 0.06f, 1},
            jacket,
            {1 + Variation(dogNumber, 1), 1 + Variation(dogNumber, 2), 1 + Variation(dogNumber, 3)}};
}

}  // namespace Games::DogRacing
