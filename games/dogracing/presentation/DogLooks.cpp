/*
 * Builds a dog's look from its number and the given jacket colour: a coat from the table, a darker
 * tone mixed from that coat, and three proportions near 1.
 */
#include "games/dogracing/presentation/DogLooks.h"

#include "games/racing/presentation/RunnerLooks.h"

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
    return HorseRacing::RunnerLooks::Variation(dogNumber, salt, MaxProportionVariation);
}

DogLooks DogLooks::For(int32_t dogNumber, Kit::Color jacket) {
    // The 10 must match the length of Coats, since the row indexes that table.
    const Kit::Color coat = Coats[HorseRacing::RunnerLooks::Row(dogNumber, 10)];
    // Salts 1, 2 and 3 let the proportions vary separately for the same dog.
    return {coat,
            HorseRacing::RunnerLooks::Toward(coat, {0.07f, 0.06f, 0.06f, 1}, 0.55f),
            {0.05f, 0.05f, 0.06f, 1},
            jacket,
            {1 + Variation(dogNumber, 1), 1 + Variation(dogNumber, 2), 1 + Variation(dogNumber, 3)}};
}

}  // namespace Games::DogRacing
