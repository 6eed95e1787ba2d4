#pragma once
// GameDefinition: the editor-set record of one game the lobby shows, read from a JSON asset
// ("Games/Poker"). Pictures are resource paths in the file and load on first use.

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/core/Image.h"
#include "kit/json/Json.h"
#include "kit/math/Color.h"

namespace Kit::Gfx {
class Texture;
}

namespace Korvessa::Services {

// The file's shape: fields as the editor writes them, in the definition's order.
struct GameDefinitionRecord {
    std::string id = "new-game";
    std::string displayName = "New Game";
    std::optional<std::string> description;
    std::vector<float> accentColor = {0.33f, 0.55f, 1.0f, 1.0f};  // red, green, blue, alpha
    std::optional<std::string> icon;                              // resource path of the picture
    int32_t sortOrder = 0;
    bool isAvailable = true;
    std::optional<std::string> artStyle;
    std::optional<std::string> heroTagline;
    std::optional<std::string> heroInfo;
    std::optional<std::string> heroCallToAction;
    std::optional<std::string> entrySceneName;
    bool wideCard = false;
    std::optional<std::string> wideIcon;  // resource path of the wide card's picture
    bool landscapeOnly = false;
    // Resource folder of the pictures drawn for the sizes they are shown at, each named
    // "<shape>_<width>x<height>" ("Games/Art/Poker" holds "tile_1280x800", ...).
    std::optional<std::string> art;
};
KIT_JSON_DECLARE(GameDefinitionRecord);

class GameDefinition {
public:
    GameDefinition() = default;
    explicit GameDefinition(GameDefinitionRecord record);

    // Reads a definition asset by resource path; null (and a warning) when missing or unreadable.
    static std::shared_ptr<const GameDefinition> Load(std::string_view path);

    const std::string& Id() const { return record_.id; }
    const std::string& DisplayName() const { return record_.displayName; }
    const std::optional<std::string>& Description() const { return record_.description; }
    // The accent colour; a record without four components gives the default.
    Kit::Color AccentColor() const;
    // The card's icon (null when none or unreadable).
    std::shared_ptr<Kit::Gfx::Texture> Icon() const;
    const std::optional<std::string>& IconPath() const { return record_.icon; }
    int32_t SortOrder() const { return record_.sortOrder; }
    bool IsAvailable() const { return record_.isAvailable; }
    // "day" when the record leaves it empty.
    std::string ArtStyle() const;
    const std::optional<std::string>& HeroTagline() const { return record_.heroTagline; }
    const std::optional<std::string>& HeroInfo() const { return record_.heroInfo; }
    const std::optional<std::string>& HeroCallToAction() const { return record_.heroCallToAction; }
    const std::optional<std::string>& EntrySceneName() const { return record_.entrySceneName; }
    bool WideCard() const { return record_.wideCard; }
    // The wide card's picture (null when none or unreadable).
    std::shared_ptr<Kit::Gfx::Texture> WideIcon() const;
    const std::optional<std::string>& WideIconPath() const { return record_.wideIcon; }
    bool LandscapeOnly() const { return record_.landscapeOnly; }
    // Where a drawn picture is shown: on a card or tile ("tile" and "wide" pictures), or over the
    // whole screen ("banner" and "tall" pictures, composed around the loader's texts).
    enum class ArtUse : uint8_t { Card, FullScreen };
    // The drawn picture for an element shown at width x height pixels (see PickArt), mipmapped and
    // kept for the process; null when the game has no drawn art or none is readable.
    std::shared_ptr<Kit::Gfx::Texture> Art(float widthPx, float heightPx, ArtUse use = ArtUse::Card) const;
    // Starts decoding on a worker the picture Art would give for that size, so that a later Art
    // finds it read (a large picture costs a whole frame otherwise); nothing when it is loaded or
    // under way.
    void PrepareArt(float widthPx, float heightPx, ArtUse use = ArtUse::Card) const;
    // Makes one picture whose decoding has finished and sends it to the GPU (a frame's share of
    // the preparation); true while prepared pictures remain.
    bool FinishPreparedArt() const;
    // The file to show at width x height pixels among names "<shape>_<w>x<h>" of the given shapes
    // (any when empty): the proportions nearest the element's, then the smallest size that covers
    // it, else the biggest of them. Empty when no name reads as a size.
    static std::optional<std::string> PickArt(const std::vector<std::string>& names, float widthPx,
                                              float heightPx,
                                              const std::vector<std::string_view>& shapes = {});
    // True when the texture is one of this game's drawn pictures.
    bool IsArt(const Kit::Gfx::Texture* texture) const;

    const GameDefinitionRecord& Record() const { return record_; }

private:
    struct Picture {
        bool tried = false;
        std::shared_ptr<Kit::Gfx::Texture> texture;
    };
    std::optional<std::string> ArtPath(float widthPx, float heightPx, ArtUse use) const;
    std::shared_ptr<Kit::Gfx::Texture> MakeArt(const std::string& path) const;
    static std::shared_ptr<Kit::Gfx::Texture> LoadPicture(const std::optional<std::string>& path,
                                                          Picture& cache);

    GameDefinitionRecord record_;
    mutable Picture icon_;
    mutable Picture wideIcon_;
    mutable std::optional<std::vector<std::string>> artNames_;
    mutable std::vector<std::pair<std::string, std::shared_ptr<Kit::Gfx::Texture>>> artLoaded_;
    mutable std::vector<std::pair<std::string, std::future<std::optional<Kit::Image>>>> artReading_;
};

}  // namespace Korvessa::Services
