#pragma once
// GameDefinition: the editor-set record of one game the lobby shows, read from a JSON asset
// ("Games/Poker"). Pictures are resource paths in the file and load on first use.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    const GameDefinitionRecord& Record() const { return record_; }

private:
    struct Picture {
        bool tried = false;
        std::shared_ptr<Kit::Gfx::Texture> texture;
    };
    static std::shared_ptr<Kit::Gfx::Texture> LoadPicture(const std::optional<std::string>& path,
                                                          Picture& cache);

    GameDefinitionRecord record_;
    mutable Picture icon_;
    mutable Picture wideIcon_;
};

}  // namespace Korvessa::Services
