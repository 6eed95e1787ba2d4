/*
 * Supplies the jockey model set and paints a texture for a runner's number and silks.
 * CreateTexture asks Current for the set, recolours its base picture under its mask and keeps the
 * result in g_pool; when the set or its pictures cannot be used it makes a small banded palette
 * picture instead. Palette pictures are new on each call and stay out of the pool, which is how
 * IsShared tells the two kinds apart. The slot, the switch and the pool are shared by all callers
 * without a lock, so they belong to one thread; Reset clears all three.
 */
#include "games/racing/presentation/JockeyModelSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "games/racing/presentation/PackagedModelSet.h"
#include "games/racing/venue/CrowdPalette.h"
#include "kit/anim/Model.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"

namespace Games::HorseRacing {

// The packaged record: resource paths and numbers.
struct JockeyModelRecord {
    std::string mesh, baseTexture, maskTexture;
    // Each is an x, y pair in pixels of a picture blockForSize wide. With fewer than two numbers
    // the default PixelOrigin is used, and further numbers are ignored.
    std::vector<int32_t> helmetBlock, goggleBlock;
    int32_t blockSize = 32;
    // Zero or less means 1024.
    int32_t blockForSize = 0;
    int32_t gallopPoses = 8;
};
KIT_JSON_DECLARE(JockeyModelRecord);
KIT_JSON_RECORD(JockeyModelRecord, mesh, baseTexture, maskTexture, helmetBlock, goggleBlock, blockSize,
                blockForSize, gallopPoses)

namespace {

PackagedModels::Slot<JockeyModelSet> g_slot;
bool g_proceduralOnly = false;
std::map<std::string, std::shared_ptr<Kit::Gfx::Texture>, std::less<>> g_pool;

// A set fit for use, or none with the reason logged.
std::shared_ptr<JockeyModelSet> Checked(std::shared_ptr<JockeyModelSet> set) {
    // A missing mesh is turned down without a message; only a bad pose count is logged.
    if (!set || !set->mesh) return nullptr;
    if (set->gallopPoses < 1) {
        Kit::Log::Warning("JockeyModelSet: gallopPoses is " + std::to_string(set->gallopPoses) +
                          ", at least 1 is needed; runners carry no jockey");
        return nullptr;
    }
    return set;
}

PixelOrigin OriginOf(const std::vector<int32_t>& pair) {
    return pair.size() >= 2 ? PixelOrigin{pair[0], pair[1]} : PixelOrigin{};
}

std::shared_ptr<JockeyModelSet> LoadPackaged() {
    const auto record = PackagedModels::ReadRecord<JockeyModelRecord>(
        JockeyModelSet::ResourceName,
        "JockeyModelSet: the packaged record is unreadable; runners carry no jockey");
    if (!record) return nullptr;
    auto set = std::make_shared<JockeyModelSet>();
    // Only the model's first mesh is used. If the model does not load, mesh stays null and Checked
    // turns the whole set down; a missing picture does not, since CreateTexture can fall back to
    // the palette.
    if (!record->mesh.empty())
        if (const auto model = Kit::Anim::Model::Load(record->mesh); model && !model->Meshes().empty())
            set->mesh = model->Meshes().front();
    const auto picture = [](const std::string& path, bool linear) -> std::shared_ptr<Kit::Gfx::Texture> {
        if (path.empty()) return nullptr;
        return Kit::Gfx::Texture::Load(path, {.linear = linear});
    };
    set->baseTexture = picture(record->baseTexture, false);
    // The mask holds selection flags rather than colours, hence linear.
    set->maskTexture = picture(record->maskTexture, true);
    set->helmetBlock = OriginOf(record->helmetBlock);
    set->goggleBlock = OriginOf(record->goggleBlock);
    set->blockSize = record->blockSize;
    set->blockForSize = record->blockForSize;
    set->gallopPoses = record->gallopPoses;
    return Checked(std::move(set));
}

// Rounded half to even.
int32_t RoundEven(double v) {
    const double r = std::nearbyint(v);
    // Clamped before the cast, because converting a double outside the int32 range is undefined.
    return r >= 2147483647.0 ? 2147483647 : (r <= -2147483648.0 ? -2147483647 - 1 : static_cast<int32_t>(r));
}

// Paints a side x side square at origin, cut to the picture on every edge.
void FillSquare(std::vector<uint8_t>& pixels, int width, int height, PixelOrigin origin, int side,
                Kit::Color c) {
    // The edges are 64-bit so that origin plus side cannot overflow. A square at x -4 with side 16
    // paints columns 0 to 11, and one wholly outside paints nothing.
    const int64_t x0 = std::max<int64_t>(origin.x, 0), y0 = std::max<int64_t>(origin.y, 0);
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(origin.x) + side, width);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(origin.y) + side, height);
    const uint8_t rgba[4] = {JockeyModelSet::ToByte(c.r), JockeyModelSet::ToByte(c.g),
                             JockeyModelSet::ToByte(c.b), 255};
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) std::copy(rgba, rgba + 4, pixels.begin() + (y * width + x) * 4);
}

}  // namespace

// Null when procedural-only is on or no fit set exists. The switch is tested before the slot and
// leaves it alone, so turning it off again brings back whatever the slot holds. The caller does
// not own the result.
const JockeyModelSet* JockeyModelSet::Current() {
    if (g_proceduralOnly) return nullptr;
    return g_slot.Get(LoadPackaged).get();
}

bool JockeyModelSet::ProceduralOnly() { return g_proceduralOnly; }
void JockeyModelSet::SetProceduralOnly(bool proceduralOnly) { g_proceduralOnly = proceduralOnly; }

// The set passes the same check as a packaged one, so one without a mesh or with no gallop poses
// reaches the slot as none.
void JockeyModelSet::Override(std::shared_ptr<JockeyModelSet> set) {
    g_slot.Override(Checked(std::move(set)));
}

// Rounds, then clamps, so brightened colours above 1 end at 255 instead of wrapping: 1.2 gives
// 306, then 255.
uint8_t JockeyModelSet::ToByte(float v) {
    const double r = std::nearbyint(static_cast<double>(v) * 255.0);
    return static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
}

// Runner 3 in pure red gives "3:FF0000". Silks that round to the same bytes share a key; alpha is
// left out because the painted pixels are opaque whatever it is.
std::string JockeyModelSet::TextureKey(int32_t horseNumber, Kit::Color silks) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", ToByte(silks.r), ToByte(silks.g), ToByte(silks.b));
    return std::to_string(horseNumber) + ":" + hex;
}

Kit::Color JockeyModelSet::SkinColour(int32_t horseNumber) {
    const int count = CrowdPalette::Count(PaletteRow::Skin);
    // Steps three palette entries per runner, in 64 bits so the product cannot overflow. C++
    // remainders keep the sign, hence the correction below: with 8 colours, runner 3 gets entry 1
    // and runner -1 gets -3 + 8 = 5.
    int64_t index = (3 * static_cast<int64_t>(horseNumber)) % count;
    if (index < 0) index += count;
    return CrowdPalette::ColourAt(PaletteRow::Skin, static_cast<int>(index));
}

// A quarter of the way to opaque black, so 0.8 becomes 0.6.
Kit::Color JockeyModelSet::DarkenedSilks(Kit::Color silks) {
    return {silks.r * 0.75f, silks.g * 0.75f, silks.b * 0.75f, silks.a + (1 - silks.a) * 0.25f};
}

// Returns RGBA bytes of the base picture's size, or none when the pictures are absent, destroyed,
// not RGBA or of different sizes. The mask is read at the same byte offsets as the base, so the
// sizes must match exactly.
std::optional<std::vector<uint8_t>> JockeyModelSet::Recolour(const JockeyModelSet& set, int32_t horseNumber,
                                                             Kit::Color silks) {
    const Kit::Gfx::Texture* base = set.baseTexture.get();
    const Kit::Gfx::Texture* mask = set.maskTexture.get();
    if (!base || !mask || base->Destroyed() || mask->Destroyed()) return std::nullopt;
    if (base->Format() != Kit::Gfx::TextureFormat::Rgba8 ||
        mask->Format() != Kit::Gfx::TextureFormat::Rgba8) {
        Kit::Log::Warning(
            "JockeyModelSet: the base and mask textures must be RGBA; using the palette texture");
        return std::nullopt;
    }
    if (mask->Width() != base->Width() || mask->Height() != base->Height()) {
        Kit::Log::Warning("JockeyModelSet: the mask is " + std::to_string(mask->Width()) + "x" +
                          std::to_string(mask->Height()) + " but the base texture " +
                          std::to_string(base->Width()) + "x" + std::to_string(base->Height()) +
                          "; using the palette texture");
        return std::nullopt;
    }
    const int width = base->Width(), height = base->Height();
    const auto in = base->Pixels();
    const auto bits = mask->Pixels();
    std::vector<uint8_t> out(in.size());

    const Kit::Color skin = SkinColour(horseNumber);
    // Skin is scaled channel by channel rather than replaced, which keeps the picture's shading;
    // the limits stop very dark or light tones from flattening it.
    const float gain[3] = {std::clamp(skin.r / ScanSkin.r, 0.55f, 1.25f),
                           std::clamp(skin.g / ScanSkin.g, 0.55f, 1.25f),
                           std::clamp(skin.b / ScanSkin.b, 0.55f, 1.25f)};
    for (size_t i = 0; i + 3 < in.size(); i += 4) {
        float r = in[i] / 255.0f, g = in[i + 1] / 255.0f, b = in[i + 2] / 255.0f;
        const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
        // Where several flags are set, the order of the branches decides: blue, alpha, green, then
        // red. The mask's alpha must therefore be low outside its own area, or it would hide green
        // and red.
        const bool red = bits[i] >= 128, green = bits[i + 1] >= 128, blue = bits[i + 2] >= 128,
                   alpha = bits[i + 3] >= 128;
        if (blue) {
            r = 0.05f + 0.13f * luma;
            g = 0.95f * r;
            b = 0.9f * r;
        } else if (alpha) {
            const float c = std::clamp(0.72f + 0.35f * luma, 0.7f, 1.0f);
            r = g = 0.92f * c;
            b = 0.97f * g;
        } else if (green) {
            const float c = std::clamp((luma - 0.38f) * 1.2f + 0.8f, 0.62f, 1.0f);
            r = g = 0.95f * c;
            b = 0.96f * r;
        } else if (red) {
            // Brightness 0.56 shows the silks exactly as given. Darker folds and highlights scale
            // them, but 0.28, a ratio of 0.5, is held at 0.55 so that shadows keep some colour.
            const float k = std::clamp(luma / 0.56f, 0.55f, 1.25f);
            r = silks.r * k;
            g = silks.g * k;
            b = silks.b * k;
        } else {
            const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
            // Unmasked pixels count as skin when they are warm, fairly saturated and not too dark:
            // (0.8, 0.6, 0.5) passes, a grey has no saturation and keeps its colour. The first
            // test also prevents a division by zero.
            const bool skinLike =
                hi > 0.001f && r >= g && (hi - lo) / hi > 0.16f && g >= 0.9f * b && luma > 0.3f;
            if (skinLike) {
                r *= gain[0];
                g *= gain[1];
                b *= gain[2];
            }
        }
        out[i] = ToByte(r);
        out[i + 1] = ToByte(g);
        out[i + 2] = ToByte(b);
        out[i + 3] = 255;
    }

    // Block positions are scaled to the picture's real width: at 512 wide with the 1024 default
    // the scale is 0.5, so a block of 32 becomes 16. The squares are painted after the loop
    // because they must cover its result.
    const double scale = static_cast<double>(width) / (set.blockForSize > 0 ? set.blockForSize : 1024);
    const int side = std::max(2, RoundEven(scale * set.blockSize));
    const auto origin = [&](PixelOrigin o) {
        return PixelOrigin{RoundEven(scale * o.x), RoundEven(scale * o.y)};
    };
    FillSquare(out, width, height, origin(set.helmetBlock), side, DarkenedSilks(silks));
    FillSquare(out, width, height, origin(set.goggleBlock), side, {0.03f, 0.04f, 0.07f, 1});
    return out;
}

std::shared_ptr<Kit::Gfx::Texture> JockeyModelSet::PaletteTexture(int32_t horseNumber, Kit::Color silks) {
    const Kit::Color skin = SkinColour(horseNumber);
    const Kit::Color dark{0.07f, 0.06f, 0.06f, 1}, light{0.93f, 0.93f, 0.9f, 1};
    std::vector<uint8_t> pixels(static_cast<size_t>(TextureWidth) * TextureHeight * 4);
    const auto put = [&](int column, int row, Kit::Color c) {
        uint8_t* p = pixels.data() + (static_cast<size_t>(row) * TextureWidth + column) * 4;
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        p[3] = 255;
    };
    // z runs from 0 at row 0 to 2 at the last row, and x from -1 to 1, both at pixel centres. The
    // tests go from high z downwards, so each band needs only its lower edge; between 1.25 and 1.5
    // the middle fails the second test and falls through to silks.
    for (int i = 0; i < TextureHeight; ++i)
        for (int j = 0; j < TextureWidth; ++j) {
            const float x = ((j + 0.5f) / TextureWidth) * 2 - 1;
            const float z = ((i + 0.5f) / TextureHeight) * 2;
            Kit::Color c = dark;
            if (z >= 1.5f)
                c = skin;
            else if (std::fabs(x) >= 0.2f && z >= 1.25f)
                c = std::fabs(x) >= 0.74f ? dark : silks;
            else if (z >= 0.98f)
                c = silks;
            else if (z >= 0.5f)
                c = light;
            put(j, i, c);
        }
    // The helmet's colour takes the 5 x 5 corner at the first row and column, painted over the
    // dark band.
    const Kit::Color helmet = DarkenedSilks(silks);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) put(j, i, helmet);
    // Point filtering keeps neighbouring bands and the helmet corner from blending.
    return Kit::Gfx::Texture::FromPixels(TextureWidth, TextureHeight, pixels,
                                         {.filter = Kit::Gfx::FilterMode::Point,
                                          .wrap = Kit::Gfx::WrapMode::Clamp,
                                          .name = "Jockey " + std::to_string(horseNumber)});
}

std::shared_ptr<Kit::Gfx::Texture> JockeyModelSet::CreateTexture(int32_t horseNumber, Kit::Color silks) {
    const JockeyModelSet* set = Current();
    if (!set || !set->baseTexture || !set->maskTexture) return PaletteTexture(horseNumber, silks);
    const std::string key = TextureKey(horseNumber, silks);
    // A destroyed picture counts as absent and is replaced in the pool below.
    if (const auto it = g_pool.find(key); it != g_pool.end() && it->second && !it->second->Destroyed())
        return it->second;
    const auto pixels = Recolour(*set, horseNumber, silks);
    // The palette result is not pooled, so a later call with the same key tries the recolouring
    // again.
    if (!pixels) return PaletteTexture(horseNumber, silks);
    auto texture =
        Kit::Gfx::Texture::FromPixels(set->baseTexture->Width(), set->baseTexture->Height(), *pixels,
                                      {.mipmaps = true,
                                       .filter = Kit::Gfx::FilterMode::Bilinear,
                                       .wrap = Kit::Gfx::WrapMode::Clamp,
                                       .anisoLevel = 4,
                                       .name = "Jockey " + std::to_string(horseNumber)});
    g_pool[key] = texture;
    return texture;
}

void JockeyModelSet::Warm(int32_t horseNumber, Kit::Color silks) {
    const JockeyModelSet* set = Current();
    // Without both pictures there is nothing to pool, and a palette picture made here would be
    // thrown away at once.
    if (!set || !set->baseTexture || !set->maskTexture) return;
    CreateTexture(horseNumber, silks);
}

// Compares addresses, not contents. A pooled picture may be in use by several holders, so one of
// them must not destroy it.
bool JockeyModelSet::IsShared(const Kit::Gfx::Texture* texture) {
    if (!texture) return false;
    for (const auto& [key, pooled] : g_pool)
        if (pooled.get() == texture) return true;
    return false;
}

int JockeyModelSet::PoolSize() { return static_cast<int>(g_pool.size()); }

void JockeyModelSet::Reset() {
    // Destroyed explicitly, since clearing the map only drops the pool's own references and other
    // holders could keep a picture alive.
    for (auto& [key, texture] : g_pool)
        if (texture) texture->Destroy();
    g_pool.clear();
    g_slot.Reset();
    g_proceduralOnly = false;
}

KIT_STATIC_RESET(JockeyModelSet::Reset)

}  // namespace Games::HorseRacing
