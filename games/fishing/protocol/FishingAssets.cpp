/*
 * Loads, cuts and caches the fishing game's pictures and materials in one shared State. Fish come
 * as sheets cut into frames, listed by a text resource that is read on first need; other pictures
 * go from texture to sprite, with a cache at each step. Overrides are written into those same
 * caches, so lookups find them before the files. Replacing a texture must therefore also drop the
 * sprites made from it.
 */
#include "games/fishing/protocol/FishingAssets.h"

#include <algorithm>
#include <map>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Sprite.h"
#include "kit/gfx/Texture.h"
#include "kit/text/Template.h"

namespace Games::Fishing {

using Kit::Gfx::Material;
using Kit::Gfx::Sprite;
using TexturePtr = std::shared_ptr<Kit::Gfx::Texture>;
using SpritePtr = std::shared_ptr<Sprite>;

KIT_JSON_RECORD(SheetInfo, id, cols, rows, frames, frameW, frameH, fps, forward)
KIT_JSON_RECORD(SheetList, sheets)

namespace {

struct State {
    std::map<std::string, SheetInfo> infos;
    std::vector<std::string> builtIn;  // in list order
    std::map<std::string, std::shared_ptr<const FishSheet>> fish;
    std::map<std::string, SpritePtr> sprites;    // nullptr: known to be missing
    std::map<std::string, TexturePtr> textures;  // nullptr: known to be missing
    std::map<std::string, std::vector<SpritePtr>> frames;
    // Effect pictures by their short name: asked for by every spark, so found without building a key.
    std::map<std::string, SpritePtr, std::less<>> fx;
    // Set before the list is read, so a missing or unreadable list is not tried again until Reset.
    bool loaded = false;
    std::shared_ptr<Material> alpha, additive, swim, sea;
};

State& S() {
    // Built on the first call, so it is ready even if another static initialiser asks for it.
    static State state;
    return state;
}

// Sprite keys are a path with an optional pivot text behind it, so matching the beginning finds
// the picture under all its pivots. A longer path that starts the same is dropped too and simply
// made again on demand. fx holds sprites under short names that cannot be matched this way, so it
// is emptied whole.
void DropSpritesUnder(const std::string& path) {
    S().fx.clear();
    auto& sprites = S().sprites;
    for (auto it = sprites.begin(); it != sprites.end();) {
        if (it->first.starts_with(path))
            it = sprites.erase(it);
        else
            ++it;
    }
}

// Loaded once found; asked for again while missing.
std::shared_ptr<Material> Held(std::shared_ptr<Material>& slot, const char* path) {
    if (!slot) slot = Material::Load(path);
    return slot;
}

SpritePtr FrameOf(const TexturePtr& picture, int x, int y, int w, int h) {
    return FishingAssets::Keep(Sprite::Create(
        picture,
        Kit::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)),
        {0.5f, 0.5f}, FishingAssets::PixelsPerUnit));
}

}  // namespace

KIT_STATIC_RESET(FishingAssets::Reset);

// Overrides go as well as loaded pictures. A reference obtained from CoinFrames must not be used
// after this.
void FishingAssets::Reset() { S() = State{}; }

void FishingAssets::Load() {
    State& s = S();
    if (s.loaded) return;
    s.loaded = true;
    const std::optional<std::string> text = Kit::Resources::LoadText("Fishing/Fish/fish_sheets");
    if (!text) return;
    const std::optional<SheetList> list = Kit::Json::Read<SheetList>(*text);
    if (!list) {
        Kit::Log::Warning("FishingAssets: the fish sheet list cannot be read");
        return;
    }
    for (const SheetInfo& info : list->sheets) {
        // A repeated id keeps its first place in the order but takes the data of its last entry.
        if (!s.infos.count(info.id)) s.builtIn.push_back(info.id);
        s.infos[info.id] = info;
    }
}

std::shared_ptr<const FishSheet> FishingAssets::GetFish(const std::string& id) {
    Load();
    State& s = S();
    // Looked up before the list, so a picture given to SetFishPicture wins and may have an id the
    // list lacks. Failures below are not cached: a missing picture is looked for again on the next
    // call.
    if (auto it = s.fish.find(id); it != s.fish.end()) return it->second;
    const auto info = s.infos.find(id);
    if (info == s.infos.end()) return nullptr;
    const TexturePtr picture = Kit::Gfx::Texture::Load("Fishing/Fish/" + id);
    if (!picture) return nullptr;
    const SheetInfo& i = info->second;
    std::shared_ptr<const FishSheet> sheet = Cut(picture, i.cols, i.rows, i.frames, i.fps, i.forward, id);
    s.fish[id] = sheet;
    return sheet;
}

std::shared_ptr<FishSheet> FishingAssets::Cut(const TexturePtr& picture, int32_t cols, int32_t rows,
                                              int32_t frames, int32_t fps, float forward,
                                              const std::string& id) {
    if (!picture) return nullptr;
    picture->SetWrap(Kit::Gfx::WrapMode::Clamp);
    const int width = picture->Width();
    const int height = picture->Height();
    // A sheet may claim more columns or rows than it has pixels: each frame keeps at least one.
    const int c = std::clamp<int>(cols, 1, width);
    const int r = std::clamp<int>(rows, 1, height);
    // Whole pixels per frame; a remainder stays unused. A picture 100 wide in 3 columns gives
    // frames of 33 and leaves 1 pixel at the right.
    const int w = width / c;
    const int h = height / r;
    // Multiplied in 64 bits, since two large counts can overflow an int. A grid of 4 by 2 with 10
    // frames claimed yields 8.
    const int64_t grid = static_cast<int64_t>(c) * r;
    const int count = static_cast<int>(std::clamp<int64_t>(frames, 1, std::min(grid, MaxFrames)));

    auto sheet = std::make_shared<FishSheet>();
    sheet->Id = id;
    sheet->Frames.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int column = i % c;
        const int row = i / c;  // from the top; the picture's y axis points up
        // Frames are numbered from the top left, but y is measured from the bottom: in a picture
        // 256 high with two rows of 128, row 0 starts at y = 128.
        sheet->Frames.push_back(FrameOf(picture, column * w, height - (row + 1) * h, w, h));
    }
    sheet->Fps = fps >= 2 ? fps : 1;
    sheet->Forward = forward;
    sheet->Aspect = static_cast<float>(w) / static_cast<float>(h);
    return sheet;
}

void FishingAssets::SetFishPicture(const std::string& id, const TexturePtr& picture, int32_t cols,
                                   int32_t rows, int32_t frames, int32_t fps) {
    // A bad picture or grid leaves the current sheet in place. Zero or negative frames become 1
    // and such a rate becomes 12. Sheets already handed out stay valid, as their holders share
    // ownership.
    if (!picture || cols <= 0 || rows <= 0) return;
    const int64_t grid = static_cast<int64_t>(cols) * rows;
    const int32_t f = frames <= 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(frames, grid));
    const int32_t p = fps <= 0 ? 12 : fps;
    S().fish[id] = Cut(picture, cols, rows, f, p, 0, id);
}

// Maps a slot name to the path the getters use: "cannon:3" becomes "Cannon/cannon3", the same path
// Cannon(3) asks for. The two spellings must agree or an override is never seen. Fish slots are
// absent because ClearOverride handles them by id.
std::optional<std::string> FishingAssets::PathOf(std::string_view slot) {
    if (slot == "sea:landscape") return "Sea/seabed_land";
    if (slot == "sea:portrait") return "Sea/seabed_port";
    if (slot == "bezel") return "Table/bezel";
    if (slot == "leather") return "Table/leather";
    if (slot.starts_with("cannon:")) return "Cannon/cannon" + std::string(slot.substr(7));
    if (slot.starts_with("base:")) return "Cannon/base_" + std::string(slot.substr(5));
    if (slot.starts_with("turret:")) return "Cannon/turret_" + std::string(slot.substr(7));
    return std::nullopt;
}

std::vector<std::string> FishingAssets::BuiltInFish() {
    Load();
    return S().builtIn;
}

void FishingAssets::SetOverride(std::string_view slot, const TexturePtr& picture) {
    const std::optional<std::string> path = PathOf(slot);
    if (!path || !picture) return;
    // Leather alone repeats; the others clamp so that opposite edges do not bleed into each other.
    picture->SetWrap(slot == "leather" ? Kit::Gfx::WrapMode::Repeat : Kit::Gfx::WrapMode::Clamp);
    S().textures[*path] = picture;
    DropSpritesUnder(*path);
}

void FishingAssets::ClearOverride(std::string_view slot) {
    if (slot.empty()) return;
    if (slot.starts_with("fish:")) {
        S().fish.erase(std::string(slot.substr(5)));
        return;
    }
    const std::optional<std::string> path = PathOf(slot);
    if (!path) return;
    // With the entry gone, the next request loads the file again.
    S().textures.erase(*path);
    DropSpritesUnder(*path);
}

TexturePtr FishingAssets::Texture(const std::string& path) {
    auto& textures = S().textures;
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    TexturePtr picture = Kit::Gfx::Texture::Load("Fishing/" + path);
    if (picture) picture->SetWrap(Kit::Gfx::WrapMode::Clamp);
    // A failed load is stored as nullptr too, so the file is not searched for on each request.
    textures[path] = picture;
    return picture;
}

std::string FishingAssets::SpriteKey(const std::string& path, std::optional<Kit::Vector2> pivot) {
    if (!pivot) return path;
    // The pivot is rounded to two decimals in the key, so 0.298 is written as 0.30. Pivots that
    // round alike share the sprite made first.
    return path + Kit::Text::Format("({0:F2}, {1:F2})", pivot->x, pivot->y);
}

SpritePtr FishingAssets::Picture(const std::string& path, std::optional<Kit::Vector2> pivot) {
    const std::string key = SpriteKey(path, pivot);
    if (auto it = S().sprites.find(key); it != S().sprites.end()) return it->second;
    SpritePtr sprite;
    if (TexturePtr picture = Texture(path))
        sprite = Keep(Sprite::Create(picture, pivot.value_or(Kit::Vector2{0.5f, 0.5f}), PixelsPerUnit));
    S().sprites[key] = sprite;
    return sprite;
}

SpritePtr FishingAssets::Fx(const std::string& name) {
    auto& fx = S().fx;
    if (auto it = fx.find(name); it != fx.end()) return it->second;
    // A missing effect is remembered as nullptr, here and in Picture's cache.
    return fx[name] = Picture("Fx/" + name, Kit::Vector2{0.5f, 0.5f});
}

SpritePtr FishingAssets::Cannon(int barrels) {
    return Picture("Cannon/cannon" + std::to_string(std::clamp(barrels, 2, 5)), Kit::Vector2{0.5f, 0.298f});
}

SpritePtr FishingAssets::CannonBase(int colour, float pivot) {
    SpritePtr base =
        Picture("Cannon/base_" + std::to_string(std::clamp(colour, 0, 7)), Kit::Vector2{0.5f, pivot});
    // A missing base falls back to the two-barrel cannon, whereas CannonTurret returns nullptr;
    // callers must handle both.
    return base ? base : Cannon(2);
}

SpritePtr FishingAssets::CannonTurret(int colour, float pivot) {
    return Picture("Cannon/turret_" + std::to_string(std::clamp(colour, 0, 7)), Kit::Vector2{0.5f, pivot});
}

const std::vector<SpritePtr>& FishingAssets::CoinFrames() {
    auto& frames = S().frames;
    if (auto it = frames.find("coinframes"); it != frames.end()) return it->second;
    // Creates the entry before loading, so a missing picture leaves an empty list that later calls
    // return as it is. Map entries do not move, so the reference survives later insertions.
    std::vector<SpritePtr>& coins = frames["coinframes"];
    const TexturePtr picture = Texture("Fx/coin");
    if (!picture) return coins;
    // Four across and two down of 96 pixels; a smaller picture gives smaller frames, never empty ones.
    const int w = std::max(1, std::min(96, picture->Width() / 4));
    const int h = std::max(1, std::min(96, picture->Height() / 2));
    for (int i = 0; i < 8; ++i)
        coins.push_back(FrameOf(picture, (i % 4) * w, picture->Height() - (i / 4) * h - h, w, h));
    return coins;
}

std::shared_ptr<Material> FishingAssets::Alpha() { return Held(S().alpha, "Fishing/Materials/FishAlpha"); }
std::shared_ptr<Material> FishingAssets::Additive() {
    return Held(S().additive, "Fishing/Materials/FishAdditive");
}
std::shared_ptr<Material> FishingAssets::Swim() { return Held(S().swim, "Fishing/Materials/FishSwim"); }

std::shared_ptr<Material> FishingAssets::SeaMaterial() {
    const std::shared_ptr<Material> sea = Held(S().sea, "Fishing/Materials/Sea");
    // Each call returns a new copy, so a caller can change its sea without touching the held one.
    // The other material getters hand out the shared object itself.
    return sea ? sea->Clone(sea->Name()) : nullptr;
}

}  // namespace Games::Fishing
