/*
 * Keeps a fixed table of coats and picks one by runner number, with numbers outside the table
 * falling to its nearest end.
 */
#include "games/racing/presentation/HorseVariationSystem.h"

#include <algorithm>

namespace Games::HorseRacing {

const std::array<HorseCoat, HorseVariationSystem::Count>& HorseVariationSystem::Coats() {
    // Built on the first call and kept until the program ends, so references handed out by Coats
    // and For stay valid. Some colour factors exceed 1, so readers must not assume a 0..1 range;
    // only the White row fills the optional last field.
    static const std::array<HorseCoat, Count> coats = {{
        {"Black", {0.22f, 0.21f, 0.21f, 1}, {0.12f, 0.12f, 0.12f, 1}, {1, 1, 1}, std::nullopt},
        {"Chestnut", {1.1f, 0.62f, 0.38f, 1}, {0.7f, 0.38f, 0.22f, 1}, {1.01f, 1.02f, 1}, std::nullopt},
        {"Dark brown", {0.5f, 0.36f, 0.3f, 1}, {0.2f, 0.14f, 0.12f, 1}, {1.02f, 1, 1.01f}, std::nullopt},
        {"Grey", {0.82f, 0.85f, 0.9f, 1}, {0.65f, 0.67f, 0.7f, 1}, {0.99f, 1.01f, 1}, std::nullopt},
        {"Bay", {0.8f, 0.5f, 0.34f, 1}, {0.14f, 0.1f, 0.09f, 1}, {1, 1, 1.02f}, std::nullopt},
        {"Light brown", {1, 0.8f, 0.6f, 1}, {0.55f, 0.4f, 0.28f, 1}, {1.01f, 0.99f, 1}, std::nullopt},
        {"White", {0.99f, 0.99f, 0.99f, 1}, {1.6f, 1.6f, 1.55f, 1}, {1, 1, 0.99f}, "HorseCoat/White_Albedo"},
        {"Palomino", {1.25f, 1, 0.65f, 1}, {1.25f, 1.15f, 0.95f, 1}, {0.99f, 1, 1.01f}, std::nullopt},
        {"Pinto", {1, 1, 1, 1}, {0.35f, 0.26f, 0.2f, 1}, {1.02f, 1.01f, 1}, std::nullopt},
        {"Liver chestnut", {0.62f, 0.38f, 0.28f, 1}, {0.3f, 0.18f, 0.13f, 1}, {1, 1.02f, 1}, std::nullopt},
    }};
    return coats;
}

const HorseCoat& HorseVariationSystem::For(int32_t horseNumber) {
    // Widened to 64 bits before subtracting, since the lowest 32-bit number minus 1 would
    // overflow. Runners 1, 0 and below get Black; 10 and above get Liver chestnut.
    const int32_t index = std::clamp<int64_t>(static_cast<int64_t>(horseNumber) - 1, 0, Count - 1);
    return Coats()[static_cast<size_t>(index)];
}

}  // namespace Games::HorseRacing
