#include "games/poker/room/PokerRoomTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "games/poker/room/PokerPainting.h"
#include "kit/core/Random.h"
#include "kit/core/StaticResets.h"
#include "kit/math/Mathf.h"

namespace Games::Poker {

using Kit::Color;
using Kit::Vector3;
using Kit::Gfx::Texture;
using Kit::Gfx::TextureOptions;
using Painting::Centre;
using Painting::Coarse;
using Painting::Fbm;
using Painting::Mix;
using Painting::Paint;
using Painting::PaintRows;
using Painting::PixelByte;
using Painting::Smooth;

namespace {

constexpr float kPi = Kit::Mathf::PI;

std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    return cache;
}

// Weak: a room that leaves frees them. The preparation holds what it made until a room takes it.
struct Made {
    std::weak_ptr<Texture> leather;
    std::weak_ptr<Kit::Gfx::CubeMap> reflection;
    std::vector<std::shared_ptr<const void>> held;
};
Made& Kept() {
    static Made made;
    return made;
}

constexpr int kFeltW = 1024, kFeltH = 424;

// The felt's racetrack outline: straight sides for |x| <= 0.92 m, half ends of radius 0.654 m.
// Its distance inside (metres, negative outside) is worked out from a column's part and a row's.
std::shared_ptr<Texture> PaintFelt(TextureOptions options, bool grey) {
    constexpr float kHalf = 0.654f, kStraight = 0.92f;
    // The fibre on a grid of every second texel, the clouds on a much coarser one.
    const Coarse fibre(kFeltW / 2 + 1, kFeltH / 2 + 1,
                       [](float u, float v) { return Fbm(u * 120, v * 52, 2) - 0.5f; });
    const Coarse cloud(65, 33, [](float u, float v) { return Fbm(u * 9 + 3, v * 5, 3) - 0.5f; });
    struct Column {
        Coarse::Place fibre, cloud;
        bool straight;
        float endDx2;   // squared distance along x past the straight side
        float centreX;  // the centre glow's x term
    };
    std::vector<Column> columns(kFeltW);
    for (int i = 0; i < kFeltW; ++i) {
        const float u = Centre(i, kFeltW);
        const float x = u * 3.14f - 1.57f;
        const float dx = std::fabs(x) - kStraight;
        columns[static_cast<size_t>(i)] = {fibre.AlongU(u), cloud.AlongU(u), std::fabs(x) <= kStraight,
                                           dx * dx, x * x * 0.35f};
    }
    const Color print = grey ? Color{0.97f, 0.97f, 0.97f, 1} : Color{0.78f, 0.66f, 0.34f, 1};
    return PaintRows(kFeltW, kFeltH, std::move(options), [&](float v) {
        const float z = v * 1.3f - 0.65f;
        const float z2 = z * z, straightInside = kHalf - std::fabs(z);
        const Coarse::Place fibreV = fibre.AlongV(v), cloudV = cloud.AlongV(v);
        return [=, &columns, &fibre, &cloud](int i, float) {
            const Column& k = columns[static_cast<size_t>(i)];
            const float inside = k.straight ? straightInside : kHalf - std::sqrt(k.endDx2 + z2);
            const float centre = 1 - Kit::Mathf::Clamp01(std::sqrt(k.centreX + z2) / 1.1f);
            const float shade =
                0.78f + 0.3f * centre + 0.09f * fibre.At(k.fibre, fibreV) + 0.06f * cloud.At(k.cloud, cloudV);
            const Color c = grey ? Color{0.86f * shade, 0.86f * shade, 0.86f * shade, 1}
                                 : Color{0.03f * shade + 0.02f, 0.36f * shade, 0.25f * shade, 1};
            // A printed betting line round the table and a faint inner one. Past either's outer
            // edge its Smooth is exactly 1 and the print's weight exactly 0: the felt as it is.
            const float offLine = std::fabs(inside - 0.15f), offInner = std::fabs(inside - 0.165f);
            if (offLine >= 0.005f && offInner >= 0.0035f) return c;
            const float line = 1 - Smooth(0.0025f, 0.005f, offLine);
            const float inner = 1 - Smooth(0.0015f, 0.0035f, offInner);
            return Mix(c, print, 0.55f * line + 0.25f * inner);
        };
    });
}

Color Wood(float u, float v) {
    const float warp = Fbm(u * 3, v * 6, 3) * 6;
    const float rings = 0.5f + 0.5f * std::sin((v * 9 + warp) * 2 * kPi);
    const float fine = Fbm(u * 40, v * 140, 2);
    const float t = 0.55f * rings + 0.45f * fine;
    const Color dark{0.34f, 0.2f, 0.12f, 1}, light{0.68f, 0.46f, 0.3f, 1};
    return Mix(dark, light, t);
}

Color ShadowBlob(float u, float v) {
    const float dx = u * 2 - 1, dy = v * 2 - 1;
    const float r = Kit::Mathf::Clamp01(std::sqrt(dx * dx + dy * dy));
    const float a = (1 - r * r) * (1 - r * r);
    return {1, 1, 1, a * a * 0.85f + a * 0.15f};
}

// The card room behind the table: patterned carpet below, panelled walls with warm sconces
// above, a darker ceiling band, vignetted to the edges. What depends on the column alone (the
// panels, the stripes, the sconces in reach) is worked out once per column, the rest per row.
std::shared_ptr<Texture> PaintRoom(TextureOptions options) {
    constexpr int kW = 768, kH = 432;
    constexpr float kAspect = 1.7768332f, kWallFoot = 0.58f;
    // The carpet's noise below the wall's foot, the wallpaper's between the wainscot (a third of
    // the wall up) and the ceiling band (nine tenths), each with a margin.
    const Coarse carpet(
        385, 217, [](float u, float v) { return Fbm(u * 90, v * 60, 2) - 0.5f; }, 0, kWallFoot);
    const Coarse damask(
        193, 109,
        [](float u, float v) {
            return Fbm((u - 0.5f) * kAspect * 12, (v - kWallFoot) / (1 - kWallFoot) * 10, 3);
        },
        kWallFoot + 0.33f * (1 - kWallFoot), kWallFoot + 0.91f * (1 - kWallFoot));
    struct Sconce {
        float dx2, cone;  // squared distance across, and the light cone's strength on the paper
    };
    struct Column {
        Coarse::Place carpet, damask;
        float x, x7, poolX, panelLeft, panelRight, stripe, vignette;
        std::array<Sconce, 7> sconces;
        int sconceCount;
    };
    std::vector<Column> columns(kW);
    for (int i = 0; i < kW; ++i) {
        const float u = Centre(i, kW);
        const float x = (u - 0.5f) * kAspect;
        const float panel = std::fmod(x * 3.2f + 10, 1.0f);
        const float vx = u * 2 - 1;
        Column& k = columns[static_cast<size_t>(i)];
        k = {carpet.AlongU(u),
             damask.AlongU(u),
             x,
             x * 7,
             x * x * 1.2f,
             Smooth(0.0f, 0.06f, panel),
             Smooth(1.0f, 0.94f, panel),
             0.5f + 0.5f * std::cos(x * 38),
             0.45f * vx * vx,
             {},
             0};
        for (int s = -3; s <= 3; ++s) {
            const float dx = x - static_cast<float>(s) * 0.52f;
            if (dx * dx > 0.4f) continue;  // every term of its light is under 1e-8 this far off
            k.sconces[static_cast<size_t>(k.sconceCount++)] = {dx * dx, std::exp(-dx * dx * 60)};
        }
    }
    return PaintRows(kW, kH, std::move(options), [&](float v) {
        const float vy = v * 2 - 1;
        const float vignetteY = 0.3f * vy * vy;
        // Carpet: burgundy with a gold lattice, receding towards the wall.
        const float depth = v / kWallFoot;                // 0 near, 1 at the wall
        const float scale = 1 / (0.35f + 0.65f * depth);  // nearer is bigger
        const float pyPi = (1 - depth) * 9 * scale * kPi;
        const float poolY = (depth - 0.55f) * (depth - 0.55f) * 3.5f;
        const float skirting = 1 - 0.6f * Smooth(0.9f, 1.0f, depth);
        const Coarse::Place carpetV = carpet.AlongV(v), damaskV = damask.AlongV(v);
        // Walls.
        const float h = (v - kWallFoot) / (1 - kWallFoot);  // 0 at the floor, 1 at the top
        const float frameLow = Smooth(0.05f, 0.09f, h), frameHigh = Smooth(0.3f, 0.26f, h);
        const float h40 = h * 40;
        const float dy = (h - 0.62f) * 0.45f, dy2 = dy * dy;
        const bool cone = h < 0.62f && h > 0.34f;
        const float wallLight = 0.55f + 0.3f * (1 - h);
        return [=, &columns, &carpet, &damask](int i, float) {
            const Column& k = columns[static_cast<size_t>(i)];
            Color c;
            if (v < kWallFoot) {
                const float pxPi = k.x7 * scale * kPi;
                const float lattice = std::fabs(std::sin(pxPi + pyPi) * std::sin(pxPi - pyPi));
                const float rosette = 1 - Smooth(0.0f, 0.35f, std::fabs(lattice - 0.9f));
                const float n = carpet.At(k.carpet, carpetV);
                c = Color{0.30f + 0.05f * n, 0.055f + 0.02f * n, 0.06f + 0.015f * n, 1};
                c = Mix(c, Color{0.55f, 0.38f, 0.16f, 1}, 0.35f * rosette);
                c = Mix(c, Color{0.12f, 0.03f, 0.035f, 1}, 0.25f * Smooth(0.9f, 0.0f, lattice));
                // Light pool under the table lamp, falling off to the edges and the far wall.
                const float pool = std::exp(-(k.poolX + poolY));
                c = c * (0.35f + 0.85f * pool);
                // Skirting shadow.
                c = c * skirting;
            } else {
                if (h > 0.32f && h < 0.34f) {
                    c = Color{0.55f, 0.4f, 0.18f, 1};  // brass rail on top of the wainscot
                } else if (h < 0.34f) {
                    // Wood wainscot with raised panels.
                    const float frame = std::min({k.panelLeft, k.panelRight, frameLow, frameHigh});
                    const float grain = Fbm(k.x * 4, h40, 3);
                    c = Mix(Color{0.16f, 0.07f, 0.035f, 1}, Color{0.3f, 0.14f, 0.07f, 1}, grain);
                    c = c * (0.75f + 0.35f * frame);
                } else if (h > 0.9f) {
                    // The ceiling's dark band.
                    c = Mix(Color{0.16f, 0.1f, 0.06f, 1}, Color{0.08f, 0.05f, 0.03f, 1}, (h - 0.9f) * 10);
                } else {
                    // Damask wallpaper in deep teal with vertical stripes.
                    c = Mix(Color{0.05f, 0.13f, 0.14f, 1}, Color{0.09f, 0.2f, 0.2f, 1},
                            0.5f * k.stripe + 0.5f * damask.At(k.damask, damaskV));
                }
                // Sconces: warm lamps on the wall, each with a glow and a light cone on the paper.
                float glow = 0;
                for (int s = 0; s < k.sconceCount; ++s) {
                    const Sconce& lamp = k.sconces[static_cast<size_t>(s)];
                    const float d2 = lamp.dx2 + dy2;
                    glow += std::exp(-d2 * 420) * 2.2f + std::exp(-d2 * 45) * 0.35f;
                    if (cone) glow += lamp.cone * (0.62f - h) * 0.5f;
                }
                c = c * wallLight + Color{1.0f, 0.7f, 0.38f, 0} * glow;
            }
            // Vignette.
            c = c * (1 - 0.45f * Kit::Mathf::Clamp01(k.vignette + vignetteY));
            c.a = 1;
            return c;
        };
    });
}

Color CardBack(float u, float v) {
    const float bx = std::min(u, 1 - u) * 128, by = std::min(v, 1 - v) * 180;
    const float edge = std::min(bx, by);
    if (edge < 7) return {0.97f, 0.96f, 0.93f, 1};
    if (edge < 9) return {0.62f, 0.08f, 0.1f, 1};
    const float px = u * 128 / 9, py = v * 180 / 9;
    const float lattice =
        std::fabs(std::fmod(px + py + 100, 2.0f) - 1) + std::fabs(std::fmod(px - py + 100, 2.0f) - 1);
    return Mix(Color{0.7f, 0.1f, 0.12f, 1}, Color{0.93f, 0.86f, 0.8f, 1},
               Smooth(0.25f, 0.1f, std::fabs(lattice - 1)));
}

// Where texel centres fall between the texels of a picture of n along one axis (u in 0..1):
// the lower texel and the weight of the next, for a bilinear read.
struct Between {
    int low;
    float weight;
};
Between Bilinear(float u, int n) {
    const float f = Kit::Mathf::Clamp01(u) * static_cast<float>(n) - 0.5f;
    const int low = static_cast<int>(std::floor(f));
    return {low, f - static_cast<float>(low)};
}

// The picture the reflection samples: a 512 x 288 bilinear copy of the room's picture, read
// back bilinearly, edges clamped.
class ReducedPicture {
public:
    static constexpr int kW = 512, kH = 288;
    explicit ReducedPicture(const Texture& picture) : colours_(static_cast<size_t>(kW) * kH) {
        const int w = picture.Width(), h = picture.Height();
        const auto bytes = picture.Pixels();
        const bool rgba = picture.Format() == Kit::Gfx::TextureFormat::Rgba8;
        std::array<float, 256> unit{};
        for (int i = 0; i < 256; ++i) unit[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        auto texel = [&](int x, int y) {
            const size_t i = static_cast<size_t>(std::clamp(y, 0, h - 1)) * static_cast<size_t>(w) +
                             static_cast<size_t>(std::clamp(x, 0, w - 1));
            if (!rgba) return Color{1, 1, 1, unit[bytes[i]]};
            const uint8_t* p = &bytes[i * 4];
            return Color{unit[p[0]], unit[p[1]], unit[p[2]], unit[p[3]]};
        };
        std::vector<Between> columns(kW);
        for (int x = 0; x < kW; ++x) columns[static_cast<size_t>(x)] = Bilinear(Centre(x, kW), w);
        Color* out = colours_.data();
        for (int y = 0; y < kH; ++y) {
            const Between row = Bilinear(Centre(y, kH), h);
            for (const Between& col : columns)
                *out++ =
                    Blend(texel(col.low, row.low), texel(col.low + 1, row.low), texel(col.low, row.low + 1),
                          texel(col.low + 1, row.low + 1), col.weight, row.weight);
        }
    }
    Color operator()(float u, float v) const {
        const Between col = Bilinear(u, kW), row = Bilinear(v, kH);
        return Blend(At(col.low, row.low), At(col.low + 1, row.low), At(col.low, row.low + 1),
                     At(col.low + 1, row.low + 1), col.weight, row.weight);
    }

private:
    static Color Blend(Color c00, Color c10, Color c01, Color c11, float tx, float ty) {
        return Mix(Mix(c00, c10, tx), Mix(c01, c11, tx), ty);
    }
    Color At(int x, int y) const {
        return colours_[static_cast<size_t>(std::clamp(y, 0, kH - 1)) * kW +
                        static_cast<size_t>(std::clamp(x, 0, kW - 1))];
    }
    std::vector<Color> colours_;
};

// The reflection colour seen along a direction; picture(u, v) samples the room's picture, none
// gives the two-colour fallback.
template <class Picture>
Color Reflected(Vector3 d, const Picture* picture) {
    const float len = d.Magnitude();
    const Vector3 n = len <= 0.00001f ? Vector3::Zero() : d / len;
    // Round the horizon, 0..1; only asked for where the picture is sampled.
    const auto around = [&n] { return Kit::Mathf::Clamp01(std::atan2(n.x, std::fabs(n.z)) / kPi + 0.5f); };
    Color c;
    if (!picture)
        c = n.y > 0 ? Color{0.8f, 0.6f, 0.4f, 1} : Color{0.2f, 0.45f, 0.5f, 1};
    else if (n.y > 0.55f)
        c = {0.22f, 0.16f, 0.11f, 1};
    else if (n.y >= 0)
        c = (*picture)(around(), 0.8f + 0.19f * n.y / 0.55f);
    else {
        const float w = std::min(-n.y, 1.0f);
        const Color s = (*picture)(around(), 1 - (0.25f + 0.7f * w));
        const float l = 0.3f * s.r + 0.59f * s.g + 0.11f * s.b;
        c = {0.62f * l, 0.44f * l, 0.3f * l, l};
    }
    const float y = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    if (y > 0.72f) c = c * (1 + 3 * (y - 0.72f));
    return c;
}

}  // namespace

KIT_STATIC_RESET(PokerRoomTextures::Reset)

void PokerRoomTextures::Reset() {
    Cache().clear();
    Kept() = {};
}

std::shared_ptr<Texture> PokerRoomTextures::Leather() {
    auto leather = Kept().leather.lock();
    if (!leather || leather->Destroyed()) Kept().leather = leather = LeatherGrain(256);
    return leather;
}

std::shared_ptr<Kit::Gfx::CubeMap> PokerRoomTextures::Reflection() {
    auto reflection = Kept().reflection.lock();
    if (!reflection || reflection->Destroyed())
        Kept().reflection = reflection = RoomCubemap(128, Art("Room/room").get());
    return reflection;
}

void PokerRoomTextures::Hold(std::shared_ptr<const void> made) { Kept().held.push_back(std::move(made)); }

void PokerRoomTextures::LetGo() { Kept().held.clear(); }

std::vector<std::function<void()>> PokerRoomTextures::PreparationSteps() {
    std::vector<std::function<void()>> steps;
    for (const char* path :
         {"Room/room", "Table/felt_top", "Table/felt_gray", "Table/wood", "Ui/shadow_blob", "Cards/back"})
        steps.emplace_back([path] {
            if (auto art = Art(path)) art->GlName();
        });
    steps.emplace_back([] {
        auto leather = Leather();
        leather->GlName();
        Hold(leather);
    });
    steps.emplace_back([] {
        auto reflection = Reflection();
        reflection->GlName();
        Hold(reflection);
    });
    return steps;
}

std::shared_ptr<Texture> PokerRoomTextures::Draw(std::string_view path) {
    const TextureOptions colour{.mipmaps = true,
                                .filter = Kit::Gfx::FilterMode::Trilinear,
                                .wrap = Kit::Gfx::WrapMode::Repeat,
                                .anisoLevel = 4,
                                .name = "Poker/" + std::string(path)};
    if (path == "Table/felt_top") return PaintFelt(colour, false);
    if (path == "Table/felt_gray") return PaintFelt(colour, true);
    if (path == "Table/wood") return Paint(256, 128, colour, Wood);
    TextureOptions clamp = colour;
    clamp.wrap = Kit::Gfx::WrapMode::Clamp;
    if (path == "Ui/shadow_blob") return Paint(128, 128, clamp, ShadowBlob);
    if (path == "Cards/back") return Paint(128, 180, clamp, CardBack);
    clamp.mipmaps = false;
    clamp.filter = Kit::Gfx::FilterMode::Bilinear;
    if (path == "Room/room") return PaintRoom(clamp);
    return nullptr;
}

std::shared_ptr<Texture> PokerRoomTextures::Art(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end() && !it->second->Destroyed()) return it->second;
    const std::string full = "Poker/" + std::string(path);
    auto texture = Texture::Load(full, {.mipmaps = true,
                                        .filter = Kit::Gfx::FilterMode::Trilinear,
                                        .wrap = Kit::Gfx::WrapMode::Repeat,
                                        .anisoLevel = 4});
    if (!texture) texture = Draw(path);
    if (texture) cache[std::string(path)] = texture;
    return texture;
}

std::shared_ptr<Texture> PokerRoomTextures::LeatherGrain(int size) {
    constexpr int kCells = 18;
    Kit::RandomStream uniform(7);
    std::vector<Kit::Vector2> points(kCells * kCells);
    for (int k = 0; k < kCells * kCells; ++k) {
        const float r1 = uniform.Value();
        const float r2 = uniform.Value();
        points[static_cast<size_t>(k)] = {(static_cast<float>(k % kCells) + r1) / kCells,
                                          (static_cast<float>(k / kCells) + r2) / kCells};
    }
    // Each cell's nine nearest feature points, those across the wrap moved by a whole tile.
    std::vector<std::array<Kit::Vector2, 9>> near(kCells * kCells);
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx) {
            auto& nine = near[static_cast<size_t>(cy * kCells + cx)];
            for (int dy = -1, k = 0; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx, ++k) {
                    const int r = (cy + dy + kCells) % kCells, c = (cx + dx + kCells) % kCells;
                    const Kit::Vector2 q = points[static_cast<size_t>(r * kCells + c)];
                    nine[static_cast<size_t>(k)] = {q.x + static_cast<float>(cx + dx - c) / kCells,
                                                    q.y + static_cast<float>(cy + dy - r) / kCells};
                }
        }
    const auto n = static_cast<size_t>(size);
    std::vector<float> centres(n);
    std::vector<int> cells(n);
    for (size_t i = 0; i < n; ++i) {
        centres[i] = Centre(static_cast<int>(i), size);
        cells[i] = static_cast<int>(centres[i] * kCells);
    }
    // The crease height: how much nearer the nearest feature point is than the second nearest.
    // Squared distances keep the same order, so only the two nearest need a square root.
    std::vector<float> height(n * n);
    for (size_t y = 0; y < n; ++y) {
        const float py = centres[y];
        for (size_t x = 0; x < n; ++x) {
            const float px = centres[x];
            const auto& nine = near[static_cast<size_t>(cells[y] * kCells + cells[x])];
            float f1 = 81, f2 = 81;
            for (const Kit::Vector2 q : nine) {
                const float d2 = (px - q.x) * (px - q.x) + (py - q.y) * (py - q.y);
                f2 = std::min(f2, std::max(f1, d2));
                f1 = std::min(f1, d2);
            }
            height[y * n + x] = Kit::Mathf::Clamp01((std::sqrt(f2) - std::sqrt(f1)) * kCells * 1.6f);
        }
    }
    std::vector<uint8_t> px(n * n * 4);
    for (size_t y = 0; y < n; ++y) {
        const size_t down = (y + n - 1) % n * n, row = y * n, up = (y + 1) % n * n;
        for (size_t x = 0; x < n; ++x) {
            const size_t left = (x + n - 1) % n, right = (x + 1) % n;
            const float sx = -2.2f * (height[row + right] - height[row + left]);
            const float sy = -2.2f * (height[up + x] - height[down + x]);
            const Vector3 nn = Vector3{sx, sy, 1}.Normalized();
            uint8_t* p = &px[(row + x) * 4];
            p[0] = PixelByte(nn.x * 0.5f + 0.5f);
            p[1] = PixelByte(nn.y * 0.5f + 0.5f);
            p[2] = PixelByte(nn.z * 0.5f + 0.5f);
            p[3] = p[0];
        }
    }
    return Texture::FromPixels(size, size, px,
                               {.mipmaps = true,
                                .linear = true,
                                .filter = Kit::Gfx::FilterMode::Trilinear,
                                .wrap = Kit::Gfx::WrapMode::Repeat,
                                .anisoLevel = 4,
                                .name = "LeatherGrain"});
}

Color PokerRoomTextures::CubeColour(Vector3 d, const Sampler& picture) {
    return picture ? Reflected(d, &picture) : Reflected(d, static_cast<const Sampler*>(nullptr));
}

std::shared_ptr<Kit::Gfx::CubeMap> PokerRoomTextures::RoomCubemap(int size, const Texture* picture) {
    auto cube = Kit::Gfx::CubeMap::Create(size, true, "RoomReflection");
    if (picture && !picture->Destroyed() && picture->Width() > 0) {
        const ReducedPicture copy(*picture);
        cube->Fill([&copy](Vector3 d) { return Reflected(d, &copy); });
    } else {
        cube->Fill([](Vector3 d) { return Reflected(d, static_cast<const ReducedPicture*>(nullptr)); });
    }
    return cube;
}

}  // namespace Games::Poker
