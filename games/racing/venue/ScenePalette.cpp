/*
 * Keeps the fixed colour table and serves it in two matching forms: a small texture, and the
 * texture coordinates that pick one colour out of it. Build and Uv split an index into column and
 * row in the same way, so the coordinate Paint hands to a mesh builder lands on the texel Build
 * wrote. Both lookups clamp their index, and the texture is held in one shared slot until Reset.
 */
#include "games/racing/venue/ScenePalette.h"

#include <algorithm>
#include <array>

#include "games/racing/venue/GeneratedTexture.h"
#include "games/racing/venue/MeshBuilder.h"
#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The position in this table is the colour's index, so the order must match the constants in the
// header: entry 10, {40, 58, 96}, is SeatBlue. Inserting an entry in the middle would recolour
// everything after it.
constexpr std::array<Rgb, ScenePalette::Count> kColours = {{
    {232, 232, 226}, {158, 160, 164}, {44, 48, 56},    {92, 98, 108},   {168, 166, 160}, {116, 114, 110},
    {112, 80, 54},   {70, 50, 36},    {150, 154, 160}, {140, 38, 36},   {40, 58, 96},    {36, 76, 58},
    {30, 32, 38},    {22, 34, 44},    {78, 58, 42},    {98, 90, 80},    {58, 92, 44},    {70, 106, 48},
    {84, 118, 52},   {52, 84, 58},    {96, 120, 56},   {66, 98, 40},    {110, 128, 60},  {46, 72, 38},
    {52, 88, 48},    {64, 100, 52},   {44, 76, 44},    {78, 108, 56},   {240, 238, 230}, {234, 196, 68},
    {222, 130, 160}, {138, 98, 170},  {30, 66, 48},    {38, 54, 100},   {218, 184, 56},  {44, 80, 60},
    {150, 112, 74},  {140, 84, 66},   {96, 100, 108},  {222, 212, 190}, {176, 36, 40},   {240, 240, 236},
    {14, 14, 16},    {250, 250, 250}, {70, 72, 76},    {190, 166, 96},  {60, 110, 60},   {54, 82, 130},
    {36, 60, 40},    {48, 78, 52},    {88, 66, 48},    {70, 52, 40},    {100, 80, 60},   {62, 98, 54},
    {52, 86, 50},    {72, 108, 58},   {212, 170, 60},  {196, 200, 206}, {140, 180, 220}, {220, 120, 40},
    {150, 190, 60},  {50, 140, 140},  {24, 24, 26},    {230, 190, 30},
}};

std::shared_ptr<Kit::Gfx::Texture> g_texture;

int Clamped(int index) { return std::clamp(index, 0, ScenePalette::Count - 1); }

}  // namespace

Kit::Image ScenePalette::Build() {
    Kit::Image image = BlankImage(Columns, Rows);
    for (int i = 0; i < Count; ++i) PutPixel(image, i % Columns, i / Columns, ColourAt(i));
    return image;
}

const std::shared_ptr<Kit::Gfx::Texture>& ScenePalette::Texture() {
    return CachedTexture(g_texture, [] {
        // Point filtering keeps neighbouring texels, which are unrelated colours, from blending.
        return Kit::Gfx::Texture::FromImage(Build(), {.filter = Kit::Gfx::FilterMode::Point,
                                                      .wrap = Kit::Gfx::WrapMode::Clamp,
                                                      .name = "ScenePalette"});
    });
}

Kit::Color ScenePalette::ColourAt(int index) {
    const Rgb c = kColours[static_cast<size_t>(Clamped(index))];
    return C(c.r, c.g, c.b);
}

Kit::Vector2 ScenePalette::Uv(int index) {
    const int i = Clamped(index);
    // 0.03125 is 1 / 32 and 0.5 is 1 / 2, the size of a texel, so both must follow Columns and
    // Rows. Index 40 is column 8, row 1, which gives (0.265625, 0.75).
    return {(static_cast<float>(i % Columns) + 0.5f) * 0.03125f,
            (static_cast<float>(i / Columns) + 0.5f) * 0.5f};
}

void ScenePalette::Paint(MeshBuilder& builder, int index) {
    const Kit::Vector2 uv = Uv(index);
    builder.SetUv(uv, uv, uv);
}

void ScenePalette::Reset() { g_texture.reset(); }

KIT_STATIC_RESET(ScenePalette::Reset)

}  // namespace Games::HorseRacing
