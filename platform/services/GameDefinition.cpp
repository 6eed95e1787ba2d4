/*
 * Reads a game definition from a JSON resource and finds the pictures that go with it. For drawn
 * art, ArtPath picks the file whose shape and size best suit the requested pixels, and Art returns
 * its texture from the cache or through MakeArt. PrepareArt can move reading and decoding to a
 * worker beforehand; FinishPreparedArt, called repeatedly, then turns finished images into
 * textures on the calling thread. The const methods share caches that they fill without locking,
 * so call them from one thread.
 */
#include "platform/services/GameDefinition.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Texture.h"

namespace Korvessa::Services {

KIT_JSON_RECORD(GameDefinitionRecord, id, displayName, description, accentColor, icon, sortOrder, isAvailable,
                artStyle, heroTagline, heroInfo, heroCallToAction, entrySceneName, wideCard, wideIcon,
                landscapeOnly, art)

GameDefinition::GameDefinition(GameDefinitionRecord record) : record_(std::move(record)) {}

std::shared_ptr<const GameDefinition> GameDefinition::Load(std::string_view path) {
    const std::optional<std::string> text = Kit::Resources::LoadText(path);
    if (!text) {
        Kit::Log::Warning("GameDefinition: no game definition at '" + std::string(path) + "'");
        return nullptr;
    }
    std::optional<GameDefinitionRecord> record = Kit::Json::Read<GameDefinitionRecord>(*text);
    if (!record) {
        Kit::Log::Warning("GameDefinition: cannot read the game definition '" + std::string(path) + "'");
        return nullptr;
    }
    return std::make_shared<const GameDefinition>(std::move(*record));
}

Kit::Color GameDefinition::AccentColor() const {
    const std::vector<float>& c = record_.accentColor;
    // Needs exactly four numbers; a list of any other length gives the default blue.
    if (c.size() != 4) return {0.33f, 0.55f, 1.0f, 1.0f};
    return {c[0], c[1], c[2], c[3]};
}

std::string GameDefinition::ArtStyle() const {
    if (!record_.artStyle || record_.artStyle->empty()) return "day";
    return *record_.artStyle;
}

std::shared_ptr<Kit::Gfx::Texture> GameDefinition::LoadPicture(const std::optional<std::string>& path,
                                                               Picture& cache) {
    if (cache.tried) return cache.texture;
    // Set before loading, so a missing picture is looked up and warned about once, not at every
    // call.
    cache.tried = true;
    if (!path || path->empty()) return nullptr;
    cache.texture = Kit::Gfx::Texture::Load(*path);
    if (!cache.texture) Kit::Log::Warning("GameDefinition: no picture at '" + *path + "'");
    return cache.texture;
}

std::shared_ptr<Kit::Gfx::Texture> GameDefinition::Icon() const { return LoadPicture(record_.icon, icon_); }

std::shared_ptr<Kit::Gfx::Texture> GameDefinition::WideIcon() const {
    return LoadPicture(record_.wideIcon, wideIcon_);
}

namespace {

struct ArtSize {
    float width = 0, height = 0;
};

// "<shape>_<w>x<h>" read as its size; nothing for any other name.
std::optional<ArtSize> ReadArtSize(std::string_view name, const std::vector<std::string_view>& shapes) {
    // The last underscore splits the name, so a shape may itself contain one: "tile_512x256" gives
    // the shape tile, 512 by 256.
    const std::size_t under = name.rfind('_');
    if (under == std::string_view::npos) return std::nullopt;
    if (!shapes.empty() && std::find(shapes.begin(), shapes.end(), name.substr(0, under)) == shapes.end())
        return std::nullopt;
    const std::string_view size = name.substr(under + 1);
    const std::size_t x = size.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    int w = 0, h = 0;
    const std::string_view ws = size.substr(0, x), hs = size.substr(x + 1);
    const auto [we, wc] = std::from_chars(ws.data(), ws.data() + ws.size(), w);
    const auto [he, hc] = std::from_chars(hs.data(), hs.data() + hs.size(), h);
    // from_chars stops at the first character that does not fit a number, so the end pointers are
    // compared too: "512x256b" is refused, as are zero, negative and too large numbers.
    if (wc != std::errc() || hc != std::errc() || we != ws.data() + ws.size() ||
        he != hs.data() + hs.size() || w <= 0 || h <= 0)
        return std::nullopt;
    return ArtSize{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

// Works in two passes. The first finds the smallest difference in proportion; the second keeps the
// names within 0.02 of it and takes the smallest picture that covers the request, else the
// biggest. For 600 by 300 with tile_400x400, wide_512x256 and wide_1024x512, both wide ones match
// exactly and only wide_1024x512 covers. For 2000 by 1000 none covers, so wide_1024x512 is taken
// as the biggest.
std::optional<std::string> GameDefinition::PickArt(const std::vector<std::string>& names, float widthPx,
                                                   float heightPx,
                                                   const std::vector<std::string_view>& shapes) {
    // Written as negations so that NaN is refused as well.
    if (!(widthPx > 0) || !(heightPx > 0)) return std::nullopt;
    // Logarithms make proportions compare evenly: twice as wide and twice as tall are both about
    // 0.69 away from square.
    const float aspect = std::log(widthPx / heightPx);
    // Proportions within 2 % count as the same shape.
    float nearest = std::numeric_limits<float>::infinity();
    for (const std::string& name : names)
        if (auto s = ReadArtSize(name, shapes))
            nearest = std::fmin(nearest, std::fabs(std::log(s->width / s->height) - aspect));
    const std::string* covering = nullptr;
    const std::string* biggest = nullptr;
    float coveringArea = std::numeric_limits<float>::infinity(), biggestArea = -1;
    for (const std::string& name : names) {
        const auto s = ReadArtSize(name, shapes);
        if (!s || std::fabs(std::log(s->width / s->height) - aspect) > nearest + 0.02f) continue;
        const float area = s->width * s->height;
        if (s->width >= widthPx && s->height >= heightPx && area < coveringArea) {
            covering = &name;
            coveringArea = area;
        }
        if (area > biggestArea) {
            biggest = &name;
            biggestArea = area;
        }
    }
    if (covering) return *covering;
    if (biggest) return *biggest;
    return std::nullopt;
}

std::optional<std::string> GameDefinition::ArtPath(float widthPx, float heightPx, ArtUse use) const {
    if (!record_.art || record_.art->empty()) return std::nullopt;
    if (!artNames_) artNames_ = Kit::Resources::List(*record_.art);
    static const std::vector<std::string_view> card = {"tile", "wide"}, screen = {"banner", "tall"};
    const std::optional<std::string> name =
        PickArt(*artNames_, widthPx, heightPx, use == ArtUse::Card ? card : screen);
    if (!name) return std::nullopt;
    return *record_.art + "/" + *name;
}

std::shared_ptr<Kit::Gfx::Texture> GameDefinition::Art(float widthPx, float heightPx, ArtUse use) const {
    const std::optional<std::string> path = ArtPath(widthPx, heightPx, use);
    if (!path) return nullptr;
    // A failed load is cached as a null texture too, so it is returned here without another try.
    for (const auto& [loaded, texture] : artLoaded_)
        if (loaded == *path) return texture;
    return MakeArt(*path);
}

std::shared_ptr<Kit::Gfx::Texture> GameDefinition::MakeArt(const std::string& path) const {
    Kit::Gfx::TextureOptions options;
    options.mipmaps = true;
    options.name = path;
    std::shared_ptr<Kit::Gfx::Texture> texture;
    const auto reading = std::find_if(artReading_.begin(), artReading_.end(),
                                      [&](const auto& entry) { return entry.first == path; });
    if (reading != artReading_.end()) {
        // get waits if the worker is still busy, so a picture asked for early is not decoded
        // twice. A future gives its value only once, hence the erase.
        std::optional<Kit::Image> image = reading->second.get();
        artReading_.erase(reading);
        if (image) texture = Kit::Gfx::Texture::FromImage(*image, options);
    }
    // Not prepared, or the worker could not read it: read it here (and say why it failed).
    if (!texture) texture = Kit::Gfx::Texture::Load(path, options);
    if (!texture) Kit::Log::Warning("GameDefinition: no picture at '" + path + "'");
    artLoaded_.emplace_back(path, texture);
    return texture;
}

bool GameDefinition::FinishPreparedArt() const {
    for (auto& [path, image] : artReading_) {
        if (image.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        // MakeArt erases the entry that path refers to, so it gets a copy, and the loop has to end
        // after it. One picture per call also spreads the work over several calls.
        if (auto texture = MakeArt(std::string(path))) texture->GlName();
        break;
    }
    // True while pictures are still waiting, decoded or not; call again until it is false.
    return !artReading_.empty();
}

void GameDefinition::PrepareArt(float widthPx, float heightPx, ArtUse use) const {
    const std::optional<std::string> path = ArtPath(widthPx, heightPx, use);
    if (!path) return;
    for (const auto& entry : artLoaded_)
        if (entry.first == *path) return;
    for (const auto& entry : artReading_)
        if (entry.first == *path) return;
    // The file is found here, where the resource folders are read; the worker only reads and decodes.
    const std::optional<std::filesystem::path> file = Kit::Resources::Resolve(*path);
    if (!file) return;
    std::string extension = file->extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Other file types are not prepared; Art loads them when asked.
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") return;
    // launch::async matters: a deferred task would never report ready to FinishPreparedArt. The
    // worker gets its own copy of the file path and touches nothing of this object.
    artReading_.emplace_back(*path,
                             std::async(std::launch::async, [file = *file]() -> std::optional<Kit::Image> {
                                 std::ifstream in(file, std::ios::binary);
                                 if (!in) return std::nullopt;
                                 const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                                  std::istreambuf_iterator<char>());
                                 return Kit::Image::Decode(bytes);
                             }));
}

bool GameDefinition::IsArt(const Kit::Gfx::Texture* texture) const {
    // Failed loads stand in artLoaded_ as null and would match a null texture below.
    if (!texture) return false;
    for (const auto& [path, loaded] : artLoaded_)
        if (loaded.get() == texture) return true;
    return false;
}

}  // namespace Korvessa::Services
