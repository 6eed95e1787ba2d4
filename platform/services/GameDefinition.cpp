#include "platform/services/GameDefinition.h"

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Texture.h"

namespace Korvessa::Services {

KIT_JSON_RECORD(GameDefinitionRecord, id, displayName, description, accentColor, icon, sortOrder, isAvailable,
                artStyle, heroTagline, heroInfo, heroCallToAction, entrySceneName, wideCard, wideIcon,
                landscapeOnly)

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

}  // namespace Korvessa::Services
