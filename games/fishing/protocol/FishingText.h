#pragma once
// FishingText: every text the fishing game shows passes through here: the game's own English to
// Chinese catalogue in front of the platform's translation (Loc), with the operator's text overrides
// winning in both languages. Error turns a server message or error code into the player's text.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/text/Template.h"

namespace Games::Fishing {

class FishingText {
public:
    // The translation, filled with "{0}"-style arguments; without arguments it is returned as it
    // stands, so a text holding braces is safe.
    static std::string T(std::string_view text, std::span<const Kit::Text::Arg> args = {});
    template <class A0, class... A>
    static std::string T(std::string_view text, const A0& arg0, const A&... args) {
        const Kit::Text::Arg list[] = {Kit::Text::Arg(arg0), Kit::Text::Arg(args)...};
        return T(text, std::span<const Kit::Text::Arg>(list));
    }
    // A fish-type or combo name that the server sent without a Chinese name.
    static std::string Name(std::string_view name) { return T(name); }
    // A server message or error code as the player reads it: in Chinese, an English sentence that no
    // catalogue knows becomes the general failure text, while a sentence already in Chinese stands.
    static std::string Error(std::string_view message);

    // The game's catalogue, English and Chinese, in its fixed order.
    static const std::vector<std::pair<std::string, std::string>>& Chinese();
    // The Chinese of a key of the game's catalogue, or nullptr.
    static const std::string* ChineseOf(std::string_view english);
    // Holds a code point of the main CJK blocks (U+3400 to U+9FFF).
    static bool HasCjk(std::string_view text);
};

}  // namespace Games::Fishing
