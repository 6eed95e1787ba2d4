#pragma once
// AvatarArt: a player's avatar in any avatar element (a circle that may hold a
// "kv-avatar__letter" text and gets a "kv-avatar__icon" GameIcon): the uploaded photo with a
// server, one of twelve painted avatars (an icon on a hue), or a profile icon on a hue from the
// player's id. Also the avatar picker, and keeping the profile's choice in line with the server.
//
// The photo comes from the configured server only, with the session's bearer token, and is
// cached for the account it was fetched for; one download at a time.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kit/json/Json.h"
#include "kit/math/Color.h"
#include "kit/ui/Element.h"
#include "platform/services/PlayerProfile.h"

namespace Korvessa::UI {

class GameIcon;

class AvatarArt {
public:
    static constexpr int32_t Count = 12;
    static const std::array<const char*, 6> Icons;
    static constexpr const char* PickerName = "avatar-picker";

    // The body of POST "/api/me/avatar".
    struct Request {
        int32_t avatar = 0;
    };

    // Shows player's avatar in the element.
    static void Apply(Kit::UI::Element* avatar, const Korvessa::Services::PlayerProfile& player);
    // Paints avatar number index (1 to 12), or the fallback hue from seed, on a circle and its icon.
    static void Paint(Kit::UI::Element* circle, GameIcon* icon, int32_t index,
                      std::optional<std::string_view> seed);
    // The circle's colour of a painted avatar, and the hue (degrees) behind it.
    static Kit::Color ColourOf(int32_t index, std::optional<std::string_view> seed);
    static int32_t HueOf(int32_t index, std::optional<std::string_view> seed);
    // Starts the photo download for the signed-in account unless one is running (then this call
    // and its done are dropped); done runs when a new picture is cached.
    static void LoadPhoto(int64_t version, std::function<void()> done);
    // Asks the server for the profile's avatar and photo; changed runs when either differed.
    static void Sync(Korvessa::Services::PlayerProfile* player, std::function<void()> changed);
    // Opens the avatar picker on host.
    static void Pick(Kit::UI::Element* host, Korvessa::Services::PlayerProfile* player,
                     std::function<void()> changed);

    // The cached photo's version (0 when none), for tests and diagnostics.
    static int64_t CachedVersion();
    static void Reset();
};
KIT_JSON_DECLARE(AvatarArt::Request);

}  // namespace Korvessa::UI
