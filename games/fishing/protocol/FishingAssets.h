#pragma once
// FishingAssets: the one place the fishing game gets its pictures: fish sheets cut from packaged
// sprite sheets, single pictures under "Fishing/" (sea, table, cannons, effects), the coin animation
// and four shared materials. Everything is cached for the life of the process, a missing picture
// included (it is not looked for again); the operator's art comes in through the same caches as
// overrides, so no other code knows whether a picture is packaged or downloaded. Main loop only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/json/Json.h"
#include "kit/math/Vector2.h"

namespace Kit::Gfx {
class Material;
class Sprite;
class Texture;
}  // namespace Kit::Gfx

namespace Games::Fishing {

// One entry of the packaged "Fishing/Fish/fish_sheets" list.
struct SheetInfo {
    std::string id;
    int32_t cols = 0;
    int32_t rows = 0;
    int32_t frames = 0;
    int32_t frameW = 0;  // not used for cutting
    int32_t frameH = 0;
    int32_t fps = 0;
    float forward = 0;  // the way the fish faces in the picture, degrees
};
KIT_JSON_DECLARE(SheetInfo);

struct SheetList {
    std::vector<SheetInfo> sheets;
};
KIT_JSON_DECLARE(SheetList);

// An animated fish picture.
struct FishSheet {
    std::string Id;
    std::vector<std::shared_ptr<Kit::Gfx::Sprite>> Frames;  // in playing order
    int32_t Fps = 12;
    float Forward = 0;
    float Aspect = 1.45f;  // frame width over height
};

class FishingAssets {
public:
    static constexpr float PixelsPerUnit = 100;
    // Sheets are cut into at most this many frames, whatever a sheet claims.
    static constexpr int64_t MaxFrames = 256;

    static void Reset();
    // Reads the packaged sheet list, once until Reset.
    static void Load();
    static std::shared_ptr<const FishSheet> GetFish(const std::string& id);
    // cols and rows are kept within the picture and frames within the grid and MaxFrames, so every
    // frame has at least one pixel; nullptr for no picture.
    static std::shared_ptr<FishSheet> Cut(const std::shared_ptr<Kit::Gfx::Texture>& picture, int32_t cols,
                                          int32_t rows, int32_t frames, int32_t fps, float forward,
                                          const std::string& id);
    // Caches hold what they make, which keeps it loaded; kept for callers that mark sprites.
    static std::shared_ptr<Kit::Gfx::Sprite> Keep(std::shared_ptr<Kit::Gfx::Sprite> sprite) { return sprite; }
    static void SetFishPicture(const std::string& id, const std::shared_ptr<Kit::Gfx::Texture>& picture,
                               int32_t cols, int32_t rows, int32_t frames, int32_t fps);
    static std::optional<std::string> PathOf(std::string_view slot);
    static std::vector<std::string> BuiltInFish();
    static void SetOverride(std::string_view slot, const std::shared_ptr<Kit::Gfx::Texture>& picture);
    static void ClearOverride(std::string_view slot);

    static std::shared_ptr<Kit::Gfx::Texture> Texture(const std::string& path);
    static std::shared_ptr<Kit::Gfx::Sprite> Picture(const std::string& path,
                                                     std::optional<Kit::Vector2> pivot = std::nullopt);
    static std::shared_ptr<Kit::Gfx::Sprite> Fx(const std::string& name);
    static std::shared_ptr<Kit::Gfx::Sprite> Cannon(int barrels);
    static std::shared_ptr<Kit::Gfx::Sprite> CannonBase(int colour, float pivot);
    static std::shared_ptr<Kit::Gfx::Sprite> CannonTurret(int colour, float pivot);
    static const std::vector<std::shared_ptr<Kit::Gfx::Sprite>>& CoinFrames();

    static std::shared_ptr<Kit::Gfx::Material> Alpha();
    static std::shared_ptr<Kit::Gfx::Material> Additive();
    static std::shared_ptr<Kit::Gfx::Material> Swim();
    // A fresh copy on every call; nullptr when the packaged material is missing.
    static std::shared_ptr<Kit::Gfx::Material> SeaMaterial();

    // The cache key of a picture with a pivot: the path and "(0.50, 0.30)".
    static std::string SpriteKey(const std::string& path, std::optional<Kit::Vector2> pivot);
};

}  // namespace Games::Fishing
