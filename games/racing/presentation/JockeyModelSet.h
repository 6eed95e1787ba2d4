#pragma once
// The optional packaged jockey for model horses: one mesh skinned to the horse's spine bone with
// its gallop poses as blend shapes, and a painted texture that is recoloured per runner into the
// runner's silks through a region mask. Without those textures each jockey gets a small generated
// palette texture. Recoloured textures are pooled by runner number and colour for the process.
// Asset data is checked before any pixel is written: squares are clipped to the picture, a mask
// of another size than the base and fewer than one gallop pose are refused with a warning.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/gfx/Mesh.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"

namespace Games::HorseRacing {

struct PixelOrigin {
    int32_t x = 0;
    int32_t y = 0;
};

class JockeyModelSet {
public:
    static constexpr const char* ResourceName = "HorseModel/JockeyModelSet";
    static constexpr Kit::Color ScanSkin{0.8f, 0.6f, 0.5f, 1};
    static constexpr int TextureWidth = 64;
    static constexpr int TextureHeight = 128;

    std::shared_ptr<Kit::Gfx::Mesh> mesh;
    std::shared_ptr<Kit::Gfx::Texture> baseTexture;
    std::shared_ptr<Kit::Gfx::Texture> maskTexture;
    PixelOrigin helmetBlock;
    PixelOrigin goggleBlock;
    int32_t blockSize = 32;
    int32_t blockForSize = 0;  // 0 or less: 1024
    int32_t gallopPoses = 8;

    // The packaged set ({"mesh": model path, "baseTexture": path, "maskTexture": path,
    // "helmetBlock": [x, y], "goggleBlock": [x, y], "blockSize", "blockForSize", "gallopPoses"}),
    // looked up once; none without a mesh, with fewer than one pose, or while ProceduralOnly is set.
    static const JockeyModelSet* Current();
    static bool ProceduralOnly();
    static void SetProceduralOnly(bool proceduralOnly);
    // Puts a set in place of the packaged one (tests, tools); nullptr means none is packaged. The
    // same checks as for the packaged set apply.
    static void Override(std::shared_ptr<JockeyModelSet> set);

    // The runner's jockey texture: pooled when recoloured, otherwise a new palette texture that
    // belongs to its jockey.
    static std::shared_ptr<Kit::Gfx::Texture> CreateTexture(int32_t horseNumber, Kit::Color silks);
    // Pools the runner's texture ahead of use; nothing without base and mask textures.
    static void Warm(int32_t horseNumber, Kit::Color silks);
    static bool IsShared(const Kit::Gfx::Texture* texture);
    static int PoolSize();

    // "n:RRGGBB".
    static std::string TextureKey(int32_t horseNumber, Kit::Color silks);
    // v * 255 rounded half to even, clamped to 0..255.
    static uint8_t ToByte(float v);
    static Kit::Color SkinColour(int32_t horseNumber);
    static Kit::Color DarkenedSilks(Kit::Color silks);
    // The recoloured pixels (bottom row first), or none when the set's textures are refused.
    static std::optional<std::vector<uint8_t>> Recolour(const JockeyModelSet& set, int32_t horseNumber,
                                                        Kit::Color silks);
    static std::shared_ptr<Kit::Gfx::Texture> PaletteTexture(int32_t horseNumber, Kit::Color silks);

    // Forgets the set and destroys every pooled texture.
    static void Reset();
};

}  // namespace Games::HorseRacing
