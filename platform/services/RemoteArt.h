#pragma once
// RemoteArt: puts the operator's pictures on elements: a game's configured picture by slot ("tile",
// "tileWide", "banner") or a single picture by path (the home and sign-in backgrounds). Each address
// is downloaded once per process and cached under its full address; offline it does nothing and the
// screens keep the art they drew themselves. Main thread only; every operation returns at once.
//
// Picture downloads never carry the player's token, end after PictureTimeoutSeconds, refuse answers
// above PictureMaxBytes or pictures above PictureMaxPixels, and are decoded by the kit.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Kit::Gfx {
class Texture;
}
namespace Kit::UI {
class Element;
}

namespace Korvessa::Services {

class RemoteArt {
public:
    static constexpr double PictureTimeoutSeconds = 20;
    static constexpr int64_t PictureMaxBytes = 8LL * 1024 * 1024;
    static constexpr int64_t PictureMaxPixels = 4096LL * 4096;
    // Wider than this times the height counts as a wide tile.
    static constexpr float WideRatio = 1.15f;

    // Shows the game's configured picture for the slot as the element's background picture: at once
    // when cached, else when its download arrives (and the element is still on a panel).
    static void Apply(Kit::UI::Element* target, std::string_view gameId, std::string_view slot);
    // The same for an explicit path or address.
    static void ApplyPath(Kit::UI::Element* target, std::string_view path);
    // "tileWide" for a wide element with a configured wide picture, else "tile"; applied only when the
    // element's slot changed.
    static void ApplyShaped(Kit::UI::Element* target, std::string_view gameId, float width, float height);
    // Online, and the game's "tile" or "tileWide" picture is cached.
    static bool HasCached(std::string_view gameId);
    // Downloads every configured picture not yet cached, all at once; done (may be empty) runs once
    // when all have ended (inside the call when there is nothing to fetch).
    static void Preload(std::function<void()> done = nullptr);

    // The address to fetch: one beginning with "http" as it stands, one beginning with "/" after the
    // server's base address. Anything else would change the host and is refused with a warning.
    static std::optional<std::string> FullAddress(std::string_view address);
    // The cached live picture of a full address, or nullptr.
    static std::shared_ptr<Kit::Gfx::Texture> Cached(const std::string& fullAddress);
    // Downloads one picture (see the limits above); done gets nullptr on any failure.
    static void Download(const std::string& fullAddress,
                         std::function<void(std::shared_ptr<Kit::Gfx::Texture>)> done);

    // Process-start state: an empty cache; downloads still under way are ignored when they end.
    static void Reset();
};

}  // namespace Korvessa::Services
