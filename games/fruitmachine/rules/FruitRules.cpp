/*
 * Decides whether an outcome is possible under the ruleset and works out what it pays on a set of
 * bets. Evaluate picks the pay table, has Validate check the outcome, then collects one win line
 * per lit tile that carries a bet, plus one for the winning side. Validation must come first,
 * because the paying code indexes the track without bounds checks. Validate reports a problem as
 * text, while Evaluate throws on it.
 */
#include "games/fruitmachine/rules/FruitRules.h"

#include <algorithm>
#include <stdexcept>

#include "games/fruitmachine/rules/FruitOutcomeGenerator.h"

namespace Games::FruitMachine {

namespace {

bool OnTrack(int32_t tile) { return tile >= 0 && tile < FruitRuleset::TrackLength; }

// Throws rather than wraps, so an award too large for 64 bits never becomes a wrong or negative
// payment.
int64_t CheckedAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw std::overflow_error("The fruit machine award passes 64 bits.");
    return sum;
}

// The line of a lit tile, when its symbol holds a bet.
void PayTile(const FruitRuleset& rules, const FruitBets& bets, int32_t tileIndex, int32_t multiplier,
             std::vector<FruitWinLine>& lines) {
    const FruitTile& tile = rules.Track()[static_cast<size_t>(tileIndex)];
    // Must precede SlotOf: a Lucky tile belongs to no bet button and pays nothing by itself.
    if (tile.IsLucky()) return;
    const int32_t slot = FruitRuleset::SlotOf(tile.Symbol);
    const int64_t bet = bets.Slot(slot);
    // A symbol without a bet leaves no line, so the award lists only lit tiles that pay.
    if (bet > 0) lines.push_back({tileIndex, slot, std::nullopt, bet, multiplier, bet * multiplier});
}

}  // namespace

std::optional<std::string> FruitRules::ExpectOneBigEach(const FruitRuleset& rules,
                                                        const std::vector<int32_t>& tiles,
                                                        const std::vector<FruitSymbol>& symbols) {
    if (tiles.size() != symbols.size())
        return "this bonus lights " + std::to_string(symbols.size()) + " tiles";
    // A working copy of the symbols still to be matched. Each tile strikes one off, so for Orange,
    // Bell and Lemon a second Orange finds nothing left and is refused, whatever the order of the
    // tiles.
    std::vector<FruitSymbol> owed = symbols;
    for (const int32_t t : tiles) {
        if (!OnTrack(t)) return std::string("a bonus tile is off the track");
        const FruitTile& tile = rules.Track()[static_cast<size_t>(t)];
        const auto it = std::find(owed.begin(), owed.end(), tile.Symbol);
        if (tile.Size != TileSize::Big || it == owed.end())
            return "tile " + std::to_string(t) + " is not part of this bonus";
        owed.erase(it);
    }
    if (!owed.empty()) return std::string("a bonus tile is missing");
    return std::nullopt;
}

std::optional<std::string> FruitRules::Validate(const FruitRuleset& rules, const FruitOutcome* outcome) {
    if (!outcome) return std::string("no outcome");
    const FruitOutcome& o = *outcome;
    if (!OnTrack(o.stop)) return std::string("the stop is off the track");
    // Parsed here rather than through Lucky(), which would turn an unknown name into NotLucky and
    // hide it.
    const auto parsed = ParseLuckyKind(o.lucky);
    if (!parsed) return "unknown Lucky result '" + o.lucky + "'";
    const LuckyKind kind = *parsed;
    // Stop and kind must agree both ways. A Lucky stop that gives nothing is therefore NoBonus,
    // not NotLucky.
    const bool luckyStop = rules.IsLuckyTile(o.stop);
    if (luckyStop && kind == LuckyKind::NotLucky) return std::string("a Lucky stop needs a Lucky result");
    if (!luckyStop && kind != LuckyKind::NotLucky)
        return std::string("only a Lucky tile gives a Lucky result");
    // The weight list sets the highest multiplier: its first entry stands for 1, so seven entries
    // allow 1 to 7.
    if (o.sideMultiplier < 1 || o.sideMultiplier > static_cast<int32_t>(rules.SideMultiplierWeights().size()))
        return std::string("the side multiplier is out of range");
    // Zero is allowed: it means no number was given and sideBig names the side.
    if (o.sideNumber < 0 || o.sideNumber > FruitRuleset::SideNumbers)
        return std::string("the side number is out of range");
    if (!o.trainStops.empty() && kind != LuckyKind::FireTrain)
        return std::string("only the Fire Train has train stops");
    if (!o.bonusTiles.empty() &&
        (kind == LuckyKind::NotLucky || kind == LuckyKind::NoBonus || kind == LuckyKind::FireTrain))
        return std::string("this result lights no bonus tiles");

    switch (kind) {
        case LuckyKind::BigThree:
            return ExpectOneBigEach(rules, o.bonusTiles,
                                    {FruitSymbol::Watermelon, FruitSymbol::Seven, FruitSymbol::Star});
        case LuckyKind::SmallThree:
            return ExpectOneBigEach(rules, o.bonusTiles,
                                    {FruitSymbol::Orange, FruitSymbol::Bell, FruitSymbol::Lemon});
        case LuckyKind::SmallFour: {
            // Sorts a copy, so the tiles may arrive in any order. The comparison relies on
            // BigTilesOf listing its tiles in ascending order, and a repeated or missing apple
            // makes the lists differ.
            std::vector<int32_t> sorted = o.bonusTiles;
            std::sort(sorted.begin(), sorted.end());
            if (sorted != rules.BigTilesOf(FruitSymbol::Apple))
                return std::string("Small Four lights every big apple");
            return std::nullopt;
        }
        case LuckyKind::FireTrain: {
            const auto count = static_cast<int32_t>(o.trainStops.size());
            if (count < rules.FireTrainMinLights() || count > rules.FireTrainMaxLights())
                return "the Fire Train has " + std::to_string(rules.FireTrainMinLights()) + " to " +
                       std::to_string(rules.FireTrainMaxLights()) + " lights";
            if (!std::all_of(o.trainStops.begin(), o.trainStops.end(), OnTrack))
                return std::string("a train tile is off the track");
            // A negative front covers gaps, repeats and a full ring, so this test must come before
            // the front is looked up as a tile.
            const int32_t front = FruitOutcomeGenerator::TrainFront(o.trainStops);
            if (front < 0) return std::string("the Fire Train is one run of different tiles");
            if (rules.IsLuckyTile(front))
                return std::string("the Fire Train cannot stop with its front car on Lucky");
            return std::nullopt;
        }
        case LuckyKind::AllWin: {
            if (o.bonusTiles.size() != 8)
                return std::string("everything-wins lights one big tile per bet button");
            std::vector<int32_t> slots;
            for (const int32_t t : o.bonusTiles) {
                // The track test stands first, so a bad index is refused before it reaches
                // Track().
                if (!OnTrack(t) || rules.Track()[static_cast<size_t>(t)].Size != TileSize::Big ||
                    rules.Track()[static_cast<size_t>(t)].IsLucky())
                    return std::string("everything-wins lights big tiles only");
                slots.push_back(FruitRuleset::SlotOf(rules.Track()[static_cast<size_t>(t)].Symbol));
            }
            std::sort(slots.begin(), slots.end());
            // Sorting puts equal slots side by side. Eight tiles with no slot twice must cover all
            // eight bet buttons.
            if (std::adjacent_find(slots.begin(), slots.end()) != slots.end())
                return std::string("everything-wins lights every bet button once");
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

FruitAward FruitRules::Evaluate(const FruitRuleset& table, const FruitBets& bets,
                                const FruitOutcome& outcome) {
    // From here on multipliers are read from rules, not table, so pays sent with the outcome apply
    // to tiles, slots and the tie alike.
    const FruitRuleset& rules = table.WithPays(outcome.pays);
    if (const auto problem = Validate(rules, outcome))
        throw std::invalid_argument("Impossible fruit machine outcome: " + *problem);

    std::vector<FruitWinLine> lines;
    auto payTile = [&](int32_t t) {
        PayTile(rules, bets, t, rules.Track()[static_cast<size_t>(t)].Multiplier, lines);
    };
    switch (outcome.Lucky()) {
        case LuckyKind::NotLucky:
            payTile(outcome.stop);
            break;
        case LuckyKind::BigThree:
        case LuckyKind::SmallThree:
        case LuckyKind::SmallFour:
            for (const int32_t t : outcome.bonusTiles) payTile(t);
            break;
        case LuckyKind::FireTrain:
            // Each car pays its tile's own multiplier, so Small tiles under the train pay their
            // smaller rate. Lucky tiles behind the front add nothing.
            for (const int32_t t : outcome.trainStops) payTile(t);
            break;
        case LuckyKind::AllWin:
            for (const int32_t t : outcome.bonusTiles) {
                const int32_t slot = FruitRuleset::SlotOf(rules.Track()[static_cast<size_t>(t)].Symbol);
                // Pays by the bet button's multiplier instead of the one stored on the tile.
                PayTile(rules, bets, t, rules.SlotMultipliers()[static_cast<size_t>(slot)], lines);
            }
            break;
        // NoBonus pays no symbol, but the side bet below is still evaluated.
        default:
            break;
    }
    int64_t symbolTotal = 0;
    for (const FruitWinLine& line : lines) symbolTotal = CheckedAdd(symbolTotal, line.Amount);

    int64_t sideTotal = 0;
    const SideBet side = outcome.Side();
    // Only the winning side is looked up, so bets on the other two add nothing. On a tie, Big and
    // Small both lose.
    const int64_t bet = bets.Side(side);
    if (bet > 0) {
        // A tie has its own fixed rate and ignores the drawn multiplier. A bet of 10 on Small with
        // number 3 and multiplier 4 pays 40.
        const int32_t multiplier = side == SideBet::Tie ? rules.Tie() : outcome.sideMultiplier;
        // Tile -1 marks a line that belongs to no tile; the slot of 0 is a filler here, and the
        // side field says what won.
        lines.push_back({-1, 0, side, bet, multiplier, bet * multiplier});
        sideTotal = bet * multiplier;
    }
    // Called only for its exception: each part may fit in 64 bits while their sum does not.
    CheckedAdd(symbolTotal, sideTotal);
    return FruitAward(std::move(lines), symbolTotal, sideTotal);
}

}  // namespace Games::FruitMachine
