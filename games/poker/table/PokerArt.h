#pragma once
// PokerArt: the table's pictures painted in code, by their path under "Poker/" ("Cards/Ah",
// "Chips/chip_gold", "Ui/tile", "Room/table", "Avatars/a3", "Emoji/e5" ...). A path it does not
// know gives nothing. Each picture is painted when first asked for; the caller caches it.

#include <memory>
#include <string_view>

#include "kit/gfx/Texture.h"

namespace Games::Poker {

class PokerArt {
public:
    static std::shared_ptr<Kit::Gfx::Texture> Draw(std::string_view path);
    static constexpr int AvatarCount = 12;
    static constexpr int EmojiCount = 12;
};

}  // namespace Games::Poker
