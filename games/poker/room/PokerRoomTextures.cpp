#include "games/poker/room/PokerRoomTextures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "kit/core/Random.h"
#include "kit/core/StaticResets.h"
#include "kit/math/Mathf.h"
#include "kit/math/Perlin.h"

namespace Games::Poker {

using Kit::Color;
using Kit::Vector3;
using Kit::Gfx::Texture;
using Kit::Gfx::TextureOptions;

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

float Smooth(float e0, float e1, float x) {
    const float t = Kit::Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

Color Mix(Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); }

// Fractal noise in 0..1 from a few octaves of the kit's Perlin noise.
float Fbm(float x, float y, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Kit::Mathf::PerlinNoise(x, y);
        norm += amp;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
        amp *= 0.5f;
    }
    return sum / norm;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Kit::Mathf::Clamp01(v) * 255)); }

// Draws a picture by a colour function of texel centres (u, v in 0..1, v from the bottom).
std::shared_ptr<Texture> Paint(int w, int h, TextureOptions options,
                               const std::function<Color(float, float)>& f) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = f((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                              (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
        }
    return Texture::FromPixels(w, h, px, options);
}

// Distance inside the felt's racetrack outline (metres, negative outside).
float FeltInside(float x, float z) {
    const float half = 0.654f;
    if (std::fabs(x) <= 0.92f) return half - std::fabs(z);
    const float dx = std::fabs(x) - 0.92f;
    return half - std::sqrt(dx * dx + z * z);
}

// A noise field evaluated on a coarse grid over the picture (u, v in 0..1) and read back
// bilinearly: a large picture's slow noise is worked out once per few texels, not per texel.
class Coarse {
public:
    Coarse(int nu, int nv, const std::function<float(float, float)>& f)
        : nu_(nu), nv_(nv), values_(static_cast<size_t>(nu) * static_cast<size_t>(nv)) {
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i)
                values_[Index(i, j)] = f(static_cast<float>(i) / static_cast<float>(nu - 1),
                                         static_cast<float>(j) / static_cast<float>(nv - 1));
    }
    float At(float u, float v) const {
        const float fu = Kit::Mathf::Clamp01(u) * static_cast<float>(nu_ - 1);
        const float fv = Kit::Mathf::Clamp01(v) * static_cast<float>(nv_ - 1);
        const int i = std::min(static_cast<int>(fu), nu_ - 2), j = std::min(static_cast<int>(fv), nv_ - 2);
        const float a = fu - static_cast<float>(i), b = fv - static_cast<float>(j);
        const float low = values_[Index(i, j)] + (values_[Index(i + 1, j)] - values_[Index(i, j)]) * a;
        const float high =
            values_[Index(i, j + 1)] + (values_[Index(i + 1, j + 1)] - values_[Index(i, j + 1)]) * a;
        return low + (high - low) * b;
    }

private:
    size_t Index(int i, int j) const {
        return static_cast<size_t>(j) * static_cast<size_t>(nu_) + static_cast<size_t>(i);
    }
    int nu_, nv_;
    std::vector<float> values_;
};

constexpr int kFeltW = 1024, kFeltH = 424;

std::shared_ptr<Texture> PaintFelt(TextureOptions options, bool grey) {
    // The fibre on a grid of every second texel, the clouds on a much coarser one.
    const Coarse fibre(kFeltW / 2 + 1, kFeltH / 2 + 1,
                       [](float u, float v) { return Fbm(u * 120, v * 52, 2) - 0.5f; });
    const Coarse cloud(65, 33, [](float u, float v) { return Fbm(u * 9 + 3, v * 5, 3) - 0.5f; });
    return Paint(kFeltW, kFeltH, std::move(options), [&](float u, float v) {
        const float x = u * 3.14f - 1.57f, z = v * 1.3f - 0.65f;
        const float inside = FeltInside(x, z);
        const float centre = 1 - Kit::Mathf::Clamp01(std::sqrt(x * x * 0.35f + z * z) / 1.1f);
        const float shade = 0.78f + 0.3f * centre + 0.09f * fibre.At(u, v) + 0.06f * cloud.At(u, v);
        // A printed betting line round the table and a faint inner one.
        const float line = 1 - Smooth(0.0025f, 0.005f, std::fabs(inside - 0.15f));
        const float inner = 1 - Smooth(0.0015f, 0.0035f, std::fabs(inside - 0.165f));
        Color c = grey ? Color{0.86f * shade, 0.86f * shade, 0.86f * shade, 1}
                       : Color{0.03f * shade + 0.02f, 0.36f * shade, 0.25f * shade, 1};
        const Color print = grey ? Color{0.97f, 0.97f, 0.97f, 1} : Color{0.78f, 0.66f, 0.34f, 1};
        return Mix(c, print, 0.55f * line + 0.25f * inner);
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
// above, a darker ceiling band, vignetted to the edges.
Color RoomPicture(float u, float v, const Coarse& carpet, const Coarse& damaskNoise) {
    const float aspect = 1.7768332f;
    const float x = (u - 0.5f) * aspect;
    Color c;
    const float wallFoot = 0.58f;
    if (v < wallFoot) {
        // Carpet: burgundy with a gold lattice, receding towards the wall.
        const float depth = v / wallFoot;                 // 0 near, 1 at the wall
        const float scale = 1 / (0.35f + 0.65f * depth);  // nearer is bigger
        const float px = x * 7 * scale, py = (1 - depth) * 9 * scale;
        const float lattice = std::fabs(std::sin(px * kPi + py * kPi) * std::sin(px * kPi - py * kPi));
        const float rosette = 1 - Smooth(0.0f, 0.35f, std::fabs(lattice - 0.9f));
        const float n = carpet.At(u, v);
        c = Color{0.30f + 0.05f * n, 0.055f + 0.02f * n, 0.06f + 0.015f * n, 1};
        c = Mix(c, Color{0.55f, 0.38f, 0.16f, 1}, 0.35f * rosette);
        c = Mix(c, Color{0.12f, 0.03f, 0.035f, 1}, 0.25f * Smooth(0.9f, 0.0f, lattice));
        // Light pool under the table lamp, falling off to the edges and the far wall.
        const float pool = std::exp(-(x * x * 1.2f + (depth - 0.55f) * (depth - 0.55f) * 3.5f));
        c = c * (0.35f + 0.85f * pool);
        // Skirting shadow.
        c = c * (1 - 0.6f * Smooth(0.9f, 1.0f, depth));
    } else {
        const float h = (v - wallFoot) / (1 - wallFoot);  // 0 at the floor, 1 at the top
        if (h < 0.34f) {
            // Wood wainscot with raised panels.
            const float panel = std::fmod(x * 3.2f + 10, 1.0f);
            const float frame = std::min({Smooth(0.0f, 0.06f, panel), Smooth(1.0f, 0.94f, panel),
                                          Smooth(0.05f, 0.09f, h), Smooth(0.3f, 0.26f, h)});
            const float grain = Fbm(x * 4, h * 40, 3);
            c = Mix(Color{0.16f, 0.07f, 0.035f, 1}, Color{0.3f, 0.14f, 0.07f, 1}, grain);
            c = c * (0.75f + 0.35f * frame);
            if (h > 0.32f) c = Color{0.55f, 0.4f, 0.18f, 1};  // brass rail on top
        } else {
            // Damask wallpaper in deep teal with vertical stripes.
            const float stripe = 0.5f + 0.5f * std::cos(x * 38);
            const float damask = damaskNoise.At(u, v);
            c = Mix(Color{0.05f, 0.13f, 0.14f, 1}, Color{0.09f, 0.2f, 0.2f, 1},
                    0.5f * stripe + 0.5f * damask);
            if (h > 0.9f)
                c = Mix(Color{0.16f, 0.1f, 0.06f, 1}, Color{0.08f, 0.05f, 0.03f, 1}, (h - 0.9f) * 10);
        }
        // Sconces: warm lamps on the wall, each with a glow and a light cone on the paper.
        float glow = 0;
        for (int i = -3; i <= 3; ++i) {
            const float sx = static_cast<float>(i) * 0.52f;
            const float dx = x - sx, dy = (h - 0.62f) * 0.45f;
            if (dx * dx > 0.4f) continue;  // every term below is under 1e-8 this far off
            const float d2 = dx * dx + dy * dy;
            glow += std::exp(-d2 * 420) * 2.2f + std::exp(-d2 * 45) * 0.35f;
            if (h < 0.62f && h > 0.34f) glow += std::exp(-dx * dx * 60) * (0.62f - h) * 0.5f;
        }
        c = c * (0.55f + 0.3f * (1 - h)) + Color{1.0f, 0.7f, 0.38f, 0} * glow;
    }
    // Vignette.
    const float vx = u * 2 - 1, vy = v * 2 - 1;
    c = c * (1 - 0.45f * Kit::Mathf::Clamp01(0.45f * vx * vx + 0.3f * vy * vy));
    c.a = 1;
    return c;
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
    if (path == "Room/room") {
        constexpr float kAspect = 1.7768332f, kWallFoot = 0.58f;
        const Coarse carpet(385, 217, [](float u, float v) { return Fbm(u * 90, v * 60, 2) - 0.5f; });
        const Coarse damask(193, 109, [](float u, float v) {
            return Fbm((u - 0.5f) * kAspect * 12, (v - kWallFoot) / (1 - kWallFoot) * 10, 3);
        });
        return Paint(768, 432, clamp, [&](float u, float v) { return RoomPicture(u, v, carpet, damask); });
    }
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
    const auto n = static_cast<size_t>(size);
    std::vector<float> height(n * n);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const int cx = static_cast<int>(px * kCells), cy = static_cast<int>(py * kCells);
            float f1 = 9, f2 = 9;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int r = (cy + dy + kCells) % kCells, c = (cx + dx + kCells) % kCells;
                    const Kit::Vector2 q = points[static_cast<size_t>(r * kCells + c)];
                    const float qx = q.x + static_cast<float>(cx + dx - c) / kCells;
                    const float qy = q.y + static_cast<float>(cy + dy - r) / kCells;
                    const float d = std::sqrt((px - qx) * (px - qx) + (py - qy) * (py - qy));
                    if (d < f1) {
                        f2 = f1;
                        f1 = d;
                    } else if (d < f2) {
                        f2 = d;
                    }
                }
            height[static_cast<size_t>(y) * n + static_cast<size_t>(x)] =
                Kit::Mathf::Clamp01((f2 - f1) * kCells * 1.6f);
        }
    auto at = [&](int x, int y) {
        return height[static_cast<size_t>((x + size) % size) + n * static_cast<size_t>((y + size) % size)];
    };
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float sx = -2.2f * (at(x + 1, y) - at(x - 1, y));
            const float sy = -2.2f * (at(x, y + 1) - at(x, y - 1));
            const Vector3 nn = Vector3{sx, sy, 1}.Normalized();
            uint8_t* p = &px[(static_cast<size_t>(x) + n * static_cast<size_t>(y)) * 4];
            p[0] = Byte(nn.x * 0.5f + 0.5f);
            p[1] = Byte(nn.y * 0.5f + 0.5f);
            p[2] = Byte(nn.z * 0.5f + 0.5f);
            p[3] = p[0];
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
    const float len = d.Magnitude();
    const Vector3 n = len <= 0.00001f ? Vector3::Zero() : d / len;
    const float h = Kit::Mathf::Clamp01(std::atan2(n.x, std::fabs(n.z)) / kPi + 0.5f);
    Color c;
    if (!picture)
        c = n.y > 0 ? Color{0.8f, 0.6f, 0.4f, 1} : Color{0.2f, 0.45f, 0.5f, 1};
    else if (n.y > 0.55f)
        c = {0.22f, 0.16f, 0.11f, 1};
    else if (n.y >= 0)
        c = picture(h, 0.8f + 0.19f * n.y / 0.55f);
    else {
        const float w = std::min(-n.y, 1.0f);
        const Color s = picture(h, 1 - (0.25f + 0.7f * w));
        const float l = 0.3f * s.r + 0.59f * s.g + 0.11f * s.b;
        c = {0.62f * l, 0.44f * l, 0.3f * l, l};
    }
    const float y = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    if (y > 0.72f) c = c * (1 + 3 * (y - 0.72f));
    return c;
}

std::shared_ptr<Kit::Gfx::CubeMap> PokerRoomTextures::RoomCubemap(int size, const Texture* picture) {
    // A reduced copy of the picture, bilinearly resampled, as the sampling source.
    constexpr int kW = 512, kH = 288;
    std::vector<Color> copy;
    Sampler sampler;
    if (picture && !picture->Destroyed() && picture->Width() > 0) {
        copy.resize(static_cast<size_t>(kW) * kH);
        auto texel = [&](int x, int y) {
            const auto p = picture->GetPixel(std::clamp(x, 0, picture->Width() - 1),
                                             std::clamp(y, 0, picture->Height() - 1));
            return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        };
        auto bilinear = [](const std::function<Color(int, int)>& at, int w, int h, float u, float v) {
            const float fx = Kit::Mathf::Clamp01(u) * static_cast<float>(w) - 0.5f;
            const float fy = Kit::Mathf::Clamp01(v) * static_cast<float>(h) - 0.5f;
            const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
            return Mix(Mix(at(x0, y0), at(x0 + 1, y0), tx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
        };
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                copy[static_cast<size_t>(y) * kW + static_cast<size_t>(x)] =
                    bilinear(texel, picture->Width(), picture->Height(), (static_cast<float>(x) + 0.5f) / kW,
                             (static_cast<float>(y) + 0.5f) / kH);
        sampler = [&copy, bilinear](float u, float v) {
            auto at = [&copy](int x, int y) {
                return copy[static_cast<size_t>(std::clamp(y, 0, kH - 1)) * kW +
                            static_cast<size_t>(std::clamp(x, 0, kW - 1))];
            };
            return bilinear(at, kW, kH, u, v);
        };
    }
    auto cube = Kit::Gfx::CubeMap::Create(size, true, "RoomReflection");
    cube->Fill([&](Vector3 d) { return CubeColour(d, sampler); });
    return cube;
}

}  // namespace Games::Poker
