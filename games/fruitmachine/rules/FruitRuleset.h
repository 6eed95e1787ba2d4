#pragma once
// FruitRuleset: one immutable rule table (track, multipliers, weights, limits), checked when made.
// Every round of the app plays on the built-in "reference-demo-1"; a live round lays the server's
// pay table over it with WithPays.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/fruitmachine/rules/FruitPays.h"
#include "games/fruitmachine/rules/FruitTypes.h"

namespace Games::FruitMachine {

class FruitRuleset {
public:
    static constexpr int32_t TrackLength = 24;
    static constexpr int32_t SlotCount = 8;
    static constexpr int32_t SideCount = 3;
    static constexpr int32_t SideNumbers = 13;
    static constexpr int32_t TieNumber = 7;
    static constexpr int32_t TieMultiplier = 12;

    using LuckyWeight = std::pair<LuckyKind, int32_t>;

    // std::invalid_argument "Fruit machine rules '<id>': <problem>" when Check finds one.
    FruitRuleset(std::string id, std::vector<FruitTile> track, std::vector<int32_t> slotMultipliers,
                 std::vector<int32_t> stopWeights, std::vector<LuckyWeight> luckyWeights,
                 int32_t fireTrainMin, int32_t fireTrainMax, int32_t fireTrainLaps,
                 std::vector<int32_t> sideMultiplierWeights, int32_t maxBetPerSlot);

    // The built-in table, made on first use and kept for the process.
    static const FruitRuleset& ReferenceDemo();
    // The reference track from its (symbol, size) pairs, multipliers by the table's rule.
    static std::vector<FruitTile> ReferenceTrack();

    const std::string& Id() const { return id_; }
    const std::vector<FruitTile>& Track() const { return track_; }
    const std::vector<int32_t>& SlotMultipliers() const { return slotMultipliers_; }
    const std::vector<int32_t>& StopWeights() const { return stopWeights_; }
    const std::vector<LuckyWeight>& LuckyWeights() const { return luckyWeights_; }
    int32_t FireTrainMinLights() const { return fireTrainMin_; }
    int32_t FireTrainMaxLights() const { return fireTrainMax_; }
    int32_t FireTrainLaps() const { return fireTrainLaps_; }
    const std::vector<int32_t>& SideMultiplierWeights() const { return sideMultiplierWeights_; }
    int32_t MaxBetPerSlot() const { return maxBetPerSlot_; }
    // What one point on TIE returns on side number 7.
    int32_t Tie() const { return tie_; }
    void SetTie(int32_t tie) { tie_ = tie; }

    // The first problem of the table as a phrase, none when it is sound.
    std::optional<std::string> Check() const;

    // Off the track: false.
    bool IsLuckyTile(int32_t index) const;
    // The Big tiles of the symbol, in track order.
    std::vector<int32_t> BigTilesOf(FruitSymbol symbol) const;
    // 7 − slot; Apple for a slot off 0..7.
    static FruitSymbol SymbolOf(int32_t slot);
    static FruitSymbol SymbolOf(BetSlot slot) { return SymbolOf(static_cast<int32_t>(slot)); }
    // 7 − symbol; std::out_of_range "Lucky has no bet button." for Lucky or any value off 0..7.
    static int32_t SlotOf(FruitSymbol symbol);

    // These rules with the server's pays laid over them: this table when pays are absent or not
    // valid, else a paid copy, cached for the last pay key (valid until pays with another key come).
    const FruitRuleset& WithPays(const std::optional<FruitPays>& pays) const;

private:
    std::string id_;
    std::vector<FruitTile> track_;
    std::vector<int32_t> slotMultipliers_;
    std::vector<int32_t> stopWeights_;
    std::vector<LuckyWeight> luckyWeights_;
    int32_t fireTrainMin_ = 0;
    int32_t fireTrainMax_ = 0;
    int32_t fireTrainLaps_ = 0;
    std::vector<int32_t> sideMultiplierWeights_;
    int32_t maxBetPerSlot_ = 0;
    int32_t tie_ = TieMultiplier;

    mutable std::shared_ptr<const FruitRuleset> paid_;
    mutable std::string paidKey_;
};

}  // namespace Games::FruitMachine
