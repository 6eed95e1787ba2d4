/*
 * Holds the one round of the process in a single function-local state, which the static accessors
 * read and the setters replace. Begin opens a round and hands it to RaceEconomy as unsettled;
 * SetResult and SetSettlement then fill in the rest, and Clear returns everything to its defaults.
 */
#include "games/racing/engine/RaceSession.h"

#include <stdexcept>

#include "games/racing/engine/RaceEconomy.h"
#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {

namespace {

struct State {
    std::optional<RaceConfiguration> current;
    RaceSeed seed;
    std::shared_ptr<const HorseRaceResult> result;
    RaceSettlementRecordPtr settlement;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

// Current, Result and Settlement return references into the live state, so a later Begin or Clear
// changes what a holder sees; copy to keep a value.
const std::optional<RaceConfiguration>& RaceSession::Current() { return S().current; }
RaceSeed RaceSession::Seed() { return S().seed; }
const std::shared_ptr<const HorseRaceResult>& RaceSession::Result() { return S().result; }
const RaceSettlementRecordPtr& RaceSession::Settlement() { return S().settlement; }

void RaceSession::Begin(const RaceConfiguration& configuration) {
    Begin(configuration, RaceSeed::CreateRandom());
}

void RaceSession::Begin(const RaceConfiguration& configuration, RaceSeed seed) {
    auto& s = S();
    s.current = configuration;
    s.seed = seed;
    s.result.reset();
    s.settlement.reset();
    RaceEconomy::KeepUnsettled(configuration, seed);
}

void RaceSession::SetResult(std::shared_ptr<const HorseRaceResult> result) {
    if (!result) throw std::invalid_argument("result");
    auto& s = S();
    s.result = std::move(result);
    // With no current round the result is still held, but RaceEconomy is not told of it.
    if (s.current) RaceEconomy::KeepSimulated(*s.current, *s.result);
}

void RaceSession::SetSettlement(RaceSettlementRecordPtr settlement) {
    if (!settlement) throw std::invalid_argument("settlement");
    S().settlement = std::move(settlement);
}

void RaceSession::Clear() { S() = State{}; }

KIT_STATIC_RESET(RaceSession::Clear);

}  // namespace Games::HorseRacing
