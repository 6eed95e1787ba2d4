#pragma once
// The poker scene: the table screen on a document of its own, its panel scaled with the window.

namespace Games::Poker {

class PokerScenes {
public:
    static void Register();
};

}  // namespace Games::Poker
