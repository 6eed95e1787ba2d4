#pragma once
// The painters behind PokerArt, one family a file: interface sprites, the room and its
// furniture, avatars and emoji. Each takes the name after its folder and gives nothing for a
// name it does not know.

#include <memory>
#include <string_view>

#include "kit/gfx/Texture.h"

namespace Games::Poker {

class PokerArtParts {
public:
    using Tex = std::shared_ptr<Kit::Gfx::Texture>;
    static Tex Ui(std::string_view name);
    static Tex Room(std::string_view name);
    static Tex Avatar(std::string_view number);
    static Tex Emoji(std::string_view number);
};

}  // namespace Games::Poker
