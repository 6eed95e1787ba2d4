#pragma once
// PokerText: the poker table's own catalogue in front of the platform's translations. A server
// override for the current language wins; in Chinese the catalogue's text; else the English as
// written. No currency wording: the poker texts already say "coins".

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/text/Template.h"

namespace Games::Poker {

class PokerText {
public:
    static std::string T(std::string_view english);
    // T of the template, then "{0}", "{1}" ... replaced by the arguments in order.
    static std::string F(std::string_view english, std::initializer_list<Kit::Text::Arg> args);
    // The catalogue's pairs in the order it is built (English, Chinese).
    static const std::vector<std::pair<std::string, std::string>>& Pairs();
};

}  // namespace Games::Poker
