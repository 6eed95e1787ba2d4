/*
 * Builds the rule table and derives paying copies of it. The constructor moves its arguments into
 * the fields and then runs Check, so a table that exists has passed those tests. ReferenceTrack
 * and WithPays both price tiles through TilePay, which ties a tile's multiplier to its symbol, its
 * size and the slot list in use. WithPays leaves the base table's own pays as they are and keeps
 * the last paid copy inside it, under the key of the pays it was made from.
 */
#include "games/fruitmachine/rules/FruitRuleset.h"

#include <stdexcept>

namespace Games::FruitMachine {

namespace {

using S = FruitSymbol;
using Z = TileSize;

// Tile k of the reference track, clockwise from the top-left corner.
constexpr std::pair<FruitSymbol, TileSize> ReferenceTiles[] = {
    {S::Orange, Z::Big},       {S::Bell, Z::Big},      {S::Bar, Z::Small},   {S::Bar, Z::Big},
    {S::Apple, Z::Big},        {S::Apple, Z::Small},   {S::Lemon, Z::Big},   {S::Watermelon, Z::Big},
    {S::Watermelon, Z::Small}, {S::Lucky, Z::Special}, {S::Apple, Z::Big},   {S::Orange, Z::Small},
    {S::Orange, Z::Big},       {S::Bell, Z::Big},      {S::Seven, Z::Small}, {S::Seven, Z::Big},
    {S::Apple, Z::Big},        {S::Lemon, Z::Small},   {S::Lemon, Z::Big},   {S::Star, Z::Small},
    {S::Star, Z::Big},         {S::Lucky, Z::Special}, {S::Apple, Z::Big},   {S::Bell, Z::Small},
};

// In BetSlot order, so the Big Bar pays 120, Seven, Star and Watermelon 20, Bell, Lemon and Orange
// 10, and Apple 5.
const std::vector<int32_t> ReferenceSlotMultipliers = {120, 20, 20, 20, 10, 10, 10, 5};
// In track order: entry k belongs to tile k of ReferenceTiles. Tile 3, the Big Bar, has the lowest
// weight, 20, and tile 5, the Small Apple, the highest, 1224.
const std::vector<int32_t> ReferenceStopWeights = {275, 275, 98,  20,  207, 1224, 275, 257,
                                                   743, 200, 207, 849, 275, 275,  743, 257,
                                                   207, 849, 275, 743, 257, 200,  207, 849};

// A Lucky tile pays 0, a Small tile 3 (the Small Bar its own), a Big tile its symbol's slot.
int32_t TilePay(FruitSymbol symbol, TileSize size, const std::vector<int32_t>& slots, int32_t smallTile,
                int32_t smallBar) {
    // Has to come before the slot lookup, since SlotOf throws for Lucky.
    if (symbol == FruitSymbol::Lucky) return 0;
    if (size == TileSize::Small) return symbol == FruitSymbol::Bar ? smallBar : smallTile;
    // A Big Bell has symbol value 3, so slot 7 − 3 = 4, which pays 10 in the reference list.
    return slots[static_cast<size_t>(FruitRuleset::SlotOf(symbol))];
}

}  // namespace

// The order of the two lists of weights and of the three Fire Train numbers matters to callers, as
// neighbouring arguments share a type and a swap would compile.
FruitRuleset::FruitRuleset(std::string id, std::vector<FruitTile> track, std::vector<int32_t> slotMultipliers,
                           std::vector<int32_t> stopWeights, std::vector<LuckyWeight> luckyWeights,
                           int32_t fireTrainMin, int32_t fireTrainMax, int32_t fireTrainLaps,
                           std::vector<int32_t> sideMultiplierWeights, int32_t maxBetPerSlot)
    : id_(std::move(id)),
      track_(std::move(track)),
      slotMultipliers_(std::move(slotMultipliers)),
      stopWeights_(std::move(stopWeights)),
      luckyWeights_(std::move(luckyWeights)),
      fireTrainMin_(fireTrainMin),
      fireTrainMax_(fireTrainMax),
      fireTrainLaps_(fireTrainLaps),
      sideMultiplierWeights_(std::move(sideMultiplierWeights)),
      maxBetPerSlot_(maxBetPerSlot) {
    // Runs on the fields because the parameters are moved from by now; the message takes id_ for
    // the same reason. Throwing here means no caller gets hold of a faulty table.
    if (const auto problem = Check())
        throw std::invalid_argument("Fruit machine rules '" + id_ + "': " + *problem);
}

// Numbers the tiles by their place in ReferenceTiles, which is what Check later demands of Index.
// Moving an entry there therefore moves the tile on the ring, and its stop weight has to move with
// it.
std::vector<FruitTile> FruitRuleset::ReferenceTrack() {
    std::vector<FruitTile> track;
    int32_t index = 0;
    for (const auto& [symbol, size] : ReferenceTiles)
        track.push_back({index++, symbol, size, TilePay(symbol, size, ReferenceSlotMultipliers, 3, 50)});
    return track;
}

const FruitRuleset& FruitRuleset::ReferenceDemo() {
    // After the Lucky weights, which add up to 100, come 3 to 8 Fire Train lights, 3 laps, side
    // weights that also add up to 100, and the bet limit, which still fits in 32 bits.
    static const FruitRuleset reference("reference-demo-1", ReferenceTrack(), ReferenceSlotMultipliers,
                                        ReferenceStopWeights,
                                        {{LuckyKind::NoBonus, 30},
                                         {LuckyKind::FireTrain, 25},
                                         {LuckyKind::BigThree, 15},
                                         {LuckyKind::SmallThree, 15},
                                         {LuckyKind::SmallFour, 12},
                                         {LuckyKind::AllWin, 3}},
                                        3, 8, 3, {50, 24, 11, 7, 4, 2, 2}, 1'000'000'000);
    return reference;
}

// Returns at the first failed test, so the order below decides which problem gets reported.
std::optional<std::string> FruitRuleset::Check() const {
    // The size test guards the loop below, which indexes the track without a bounds check.
    if (track_.size() != static_cast<size_t>(TrackLength))
        return "the track needs " + std::to_string(TrackLength) + " tiles";
    for (int32_t k = 0; k < TrackLength; ++k) {
        const FruitTile& tile = track_[static_cast<size_t>(k)];
        if (tile.Index != k) return "tile " + std::to_string(k) + " has the wrong index";
        // WithPays goes through this too, so pays that leave a tile other than Lucky at 0 make the
        // paid copy throw.
        if (!tile.IsLucky() && tile.Multiplier < 1) return "tile " + std::to_string(k) + " pays nothing";
        if (tile.IsLucky() && tile.Multiplier != 0) return std::string("a Lucky tile cannot pay");
    }
    // SlotOf yields 0 to 7 and TilePay indexes with it directly, so a shorter list would be read
    // past its end.
    if (slotMultipliers_.size() != static_cast<size_t>(SlotCount))
        return std::string("8 bet multipliers are needed");
    if (stopWeights_.size() != static_cast<size_t>(TrackLength))
        return std::string("a stop weight per tile is needed");
    for (const int32_t weight : stopWeights_)
        if (weight < 0) return std::string("a stop weight is negative");
    // Equal ends are allowed and give a fixed count; 5 to 4 is refused.
    if (fireTrainMin_ < 1 || fireTrainMax_ < fireTrainMin_ || fireTrainMax_ > 22)
        return std::string("the Fire Train light count is out of range");
    if (fireTrainLaps_ < 0) return std::string("the Fire Train laps are negative");
    if (sideMultiplierWeights_.empty()) return std::string("side-bet multiplier weights are needed");
    if (maxBetPerSlot_ < 1) return std::string("the bet limit must be at least 1");
    return std::nullopt;
}

// The range test comes first and short-circuits, so an index such as −1 or 24 is not used on the
// track. The reference track has Lucky tiles at 9 and 21.
bool FruitRuleset::IsLuckyTile(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(track_.size()) &&
           track_[static_cast<size_t>(index)].IsLucky();
}

// Apple gives 4, 10, 16 and 22 on the reference track and Bar just 3. Lucky gives an empty list
// there, its tiles being Special.
std::vector<int32_t> FruitRuleset::BigTilesOf(FruitSymbol symbol) const {
    std::vector<int32_t> tiles;
    for (const FruitTile& tile : track_)
        if (tile.Symbol == symbol && tile.Size == TileSize::Big) tiles.push_back(tile.Index);
    return tiles;
}

FruitSymbol FruitRuleset::SymbolOf(int32_t slot) {
    return slot >= 0 && slot < SlotCount ? static_cast<FruitSymbol>(7 - slot) : FruitSymbol::Apple;
}

// The inverse of SymbolOf within 0..7: Seven is 6 and goes to slot 1, and slot 1 goes back to 6.
// Lucky is 8 and would give −1, hence the throw.
int32_t FruitRuleset::SlotOf(FruitSymbol symbol) {
    const auto value = static_cast<int32_t>(symbol);
    if (value < 0 || value > 7) throw std::out_of_range("Lucky has no bet button.");
    return 7 - value;
}

// Replaces track multipliers, slot multipliers and tie; the id, weights, lights, laps and limit
// carry over. The reference returned points into the cache, so a caller should not hold it across
// a call with other pays.
const FruitRuleset& FruitRuleset::WithPays(const std::optional<FruitPays>& pays) const {
    if (!pays || !pays->Valid()) return *this;
    const std::string key = pays->Key();
    if (paid_ && paidKey_ == key) return *paid_;
    std::vector<FruitTile> track;
    for (const FruitTile& tile : track_)
        track.push_back({tile.Index, tile.Symbol, tile.Size,
                         TilePay(tile.Symbol, tile.Size, pays->slots, pays->smallTile, pays->smallBar)});
    // The constructor checks the copy and may throw. The cache fields are set after that, so a
    // failure leaves the earlier copy and its key matching.
    auto copy = std::make_shared<FruitRuleset>(id_, std::move(track), pays->slots, stopWeights_,
                                               luckyWeights_, fireTrainMin_, fireTrainMax_, fireTrainLaps_,
                                               sideMultiplierWeights_, maxBetPerSlot_);
    // The tie pay is not a constructor argument, so it is set while the copy is still non-const.
    copy->SetTie(pays->tie);
    paid_ = std::move(copy);
    paidKey_ = key;
    return *paid_;
}

}  // namespace Games::FruitMachine
