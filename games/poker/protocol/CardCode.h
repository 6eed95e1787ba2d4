#pragma once
// Card codes from the server as picture paths: only two characters, a rank of "23456789TJQKA"
// and a suit of c, d, h or s, become "Cards/" + code. Anything else names no picture, so no
// server text reaches a resource path or grows a picture cache.

#include <optional>
#include <string>
#include <string_view>

namespace Games::Poker {

class CardCode {
public:
    static bool Valid(std::string_view code);
    // "Cards/" + code for a valid code; "Cards/back" for an empty face; nothing (warned once
    // per process) for any other text.
    static std::optional<std::string> PicturePath(std::string_view face);
    static void Reset();
};

}  // namespace Games::Poker
