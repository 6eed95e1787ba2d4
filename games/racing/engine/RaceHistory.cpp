/*
 * Holds settled rounds in a vector, oldest first, beside a set of their race ids that lets Add
 * turn away duplicates; Entries copies the vector out reversed.
 */
#include "games/racing/engine/RaceHistory.h"

#include <stdexcept>

namespace Games::HorseRacing {

std::vector<RaceSettlementRecordPtr> InMemoryRaceHistory::Entries() const {
    return std::vector<RaceSettlementRecordPtr>(records_.rbegin(), records_.rend());
}

bool InMemoryRaceHistory::Add(RaceSettlementRecordPtr record) {
    if (!record) throw std::invalid_argument("record");
    // The id goes in first, so a repeat returns before the vector is touched.
    if (!raceIds_.insert(record->RaceId()).second) return false;
    records_.push_back(std::move(record));
    return true;
}

}  // namespace Games::HorseRacing
