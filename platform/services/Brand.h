#pragma once
// Brand: the operator's site name (English and Chinese), stored on the device so that the next start
// shows it before the configuration arrives, and the operator's logo, downloaded at every run.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "kit/core/Event.h"

namespace Kit::Gfx {
class Texture;
}

namespace Korvessa::Services {

class Brand {
public:
    static constexpr const char* NameKey = "brand.name";
    static constexpr const char* ChineseKey = "brand.nameZh";
    static constexpr const char* DefaultName = "Korvessa";

    // The stored English name unless it is missing or blank; else DefaultName.
    static std::string Name();
    // The name for the interface language.
    static std::string DisplayName();
    // The operator's logo, or nullptr.
    static std::shared_ptr<Kit::Gfx::Texture> Logo();
    // A logo download is under way.
    static bool LogoPending();
    // The site name or the logo changed.
    static Kit::Event<>& Changed();

    // Takes the site names and the logo address of a new configuration. The logo address follows the
    // rules of picture addresses (RemoteArt::FullAddress).
    static void Apply(std::string_view name, std::string_view logoUrl, std::string_view nameZh);
    // Starts the logo download from a full address.
    static void LoadLogo(const std::string& url);

    // Forgets the logo address and the logo, no download pending, no subscribers. The stored names stay.
    static void Reset();
};

}  // namespace Korvessa::Services
