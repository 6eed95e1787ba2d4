/*
 * Derives a horse's colours and proportions from its number, with the silks passed through
 * unchanged. For takes a coat row, mixes the muzzle colour from that coat and calls Variation once
 * per body axis; RunnerLooks does the number mixing for both.
 */
#include "games/racing/presentation/HorseLooks.h"

#include "games/racing/presentation/RunnerLooks.h"

namespace Games::HorseRacing {
namespace {

constexpr Kit::Color C(float r, float g, float b) { return {r, g, b, 1}; }

}  // namespace

// Rows are chosen by index, so reordering them changes the coat of existing runner numbers.
const std::array<HorseLooks::CoatRow, HorseLooks::CoatCount> HorseLooks::Coats = {{
    {C(0.5f, 0.28f, 0.14f), C(0.08f, 0.05f, 0.04f)},
    {C(0.62f, 0.3f, 0.12f), C(0.4f, 0.18f, 0.08f)},
    {C(0.07f, 0.07f, 0.08f), C(0.03f, 0.03f, 0.03f)},
    {C(0.74f, 0.74f, 0.76f), C(0.45f, 0.45f, 0.48f)},
    {C(0.84f, 0.66f, 0.36f), C(0.96f, 0.9f, 0.78f)},
    {C(0.26f, 0.15f, 0.09f), C(0.05f, 0.03f, 0.02f)},
    {C(0.38f, 0.17f, 0.1f), C(0.2f, 0.09f, 0.06f)},
    {C(0.97f, 0.97f, 0.95f), C(0.9f, 0.9f, 0.88f)},
    {C(0.72f, 0.54f, 0.3f), C(0.12f, 0.09f, 0.06f)},
    {C(0.55f, 0.4f, 0.36f), C(0.28f, 0.18f, 0.16f)},
}};

float HorseLooks::Variation(int32_t horseNumber, uint32_t salt) {
    return RunnerLooks::Variation(horseNumber, salt, MaxProportionVariation);
}

HorseLooks HorseLooks::For(int32_t horseNumber, Kit::Color silks) {
    const CoatRow& coat = Coats[RunnerLooks::Row(horseNumber, CoatCount)];
    // Each axis has its own salt (1, 2, 3), since one shared salt would give all three the same
    // offset and only scale the horse evenly. Offsets of at most 0.05 keep each factor within 0.95
    // to 1.05.
    return HorseLooks(
        coat.coat, coat.mane, {0.12f, 0.1f, 0.09f, 1},
        RunnerLooks::Toward(coat.coat, {0.1f, 0.08f, 0.07f, 1}, 0.55f), silks,
        {1 + Variation(horseNumber, 1), 1 + Variation(horseNumber, 2), 1 + Variation(horseNumber, 3)});
}

}  // namespace Games::HorseRacing
