#pragma once
// The painters behind PokerArt, one family a file: interface sprites, the room and its
// furniture, avatars and emoji. Each takes the name after its folder and gives nothing for a
// name it does not know.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/gfx/Texture.h"

namespace Games::Poker {

class PokerCanvas;

class PokerArtParts {
public:
    using Tex = std::shared_ptr<Kit::Gfx::Texture>;
    // A big room picture's painter, which a caller may run band by band (PokerCanvas::SetRows).
    struct Painting {
        int width, height;
        std::string name;
        bool mipmaps;
        void (*paint)(PokerCanvas&);
    };
    static std::optional<Painting> RoomPainting(std::string_view name);  // "room", "table"
    static Tex Ui(std::string_view name);
    static Tex Room(std::string_view name);
    static Tex Avatar(std::string_view number);
    static Tex Emoji(std::string_view number);
};

}  // namespace Games::Poker
