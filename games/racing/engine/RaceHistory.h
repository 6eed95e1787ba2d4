#pragma once
// The settled local rounds of this run, newest first.

#include <set>
#include <string>
#include <vector>

#include "games/racing/engine/RaceSettlement.h"

namespace Games::HorseRacing {

class IRaceHistory {
public:
    virtual ~IRaceHistory() = default;
    // Newest first.
    virtual std::vector<RaceSettlementRecordPtr> Entries() const = 0;
    // False when a record of the same race id is already held.
    virtual bool Add(RaceSettlementRecordPtr record) = 0;
};

// Memory only, no limit.
class InMemoryRaceHistory : public IRaceHistory {
public:
    std::vector<RaceSettlementRecordPtr> Entries() const override;
    // std::invalid_argument "record" when none.
    bool Add(RaceSettlementRecordPtr record) override;

private:
    std::vector<RaceSettlementRecordPtr> records_;  // in the order added
    std::set<std::string> raceIds_;
};

}  // namespace Games::HorseRacing
