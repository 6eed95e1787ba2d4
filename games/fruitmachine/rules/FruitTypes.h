#pragma once
// The fruit machine's vocabulary: symbols, tile sizes, bet slots, side bets and Lucky results.
// Bet slots run opposite to symbols (slot = 7 − symbol); every array of bet amounts is indexed by
// BetSlot (Bar first), every array of side amounts by SideBet.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Games::FruitMachine {

enum class FruitSymbol : int32_t { Apple = 0, Orange, Lemon, Bell, Watermelon, Star, Seven, Bar, Lucky };
enum class TileSize : int32_t { Big = 0, Small, Special };
enum class BetSlot : int32_t { Bar = 0, Seven, Star, Watermelon, Bell, Lemon, Orange, Apple };
enum class SideBet : int32_t { Big = 0, Small, Tie };
enum class LuckyKind : int32_t { NotLucky = 0, NoBonus, BigThree, SmallThree, SmallFour, FireTrain, AllWin };

// One place on the ring of 24 tiles.
struct FruitTile {
    int32_t Index = 0;
    FruitSymbol Symbol = FruitSymbol::Apple;
    TileSize Size = TileSize::Big;
    // What one point bet on the tile's symbol returns when the tile is lit; 0 on Lucky tiles.
    int32_t Multiplier = 0;

    bool IsLucky() const { return Symbol == FruitSymbol::Lucky; }
    bool operator==(const FruitTile&) const = default;
};

// The member's name as written in rounds and on the wire ("NotLucky", "FireTrain" ...).
std::string LuckyKindName(LuckyKind kind);
// The kind of a member name (exact spelling); none for any other text.
std::optional<LuckyKind> ParseLuckyKind(std::string_view name);

}  // namespace Games::FruitMachine
