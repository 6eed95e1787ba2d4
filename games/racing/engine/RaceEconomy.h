#pragma once
// The racing games' access to their settlement service and history. EnsureSettled pays the round
// held by RaceSession exactly once however often the screens ask; Confirm applies the server's
// verdict on a reported round. A local round is kept in the store before its stake is taken and
// until it is settled, so a round cut short by the app being closed is settled from its seed (or
// refunded) at its player's next sign-in; the ledger tells whether its stake was taken.

#include <memory>
#include <optional>

#include "games/racing/engine/LocalRaceSettlementService.h"
#include "games/racing/engine/RaceHistory.h"
#include "games/racing/engine/RaceSession.h"
#include "kit/core/Event.h"
#include "platform/services/ApiRecords.h"

namespace Games::HorseRacing {

class RaceEconomy {
public:
    static constexpr const char* UnsettledKey = "races.unsettled";
    // The latest rounds settled here, so a round begun again is never kept, replayed or refunded.
    static constexpr const char* SettledKey = "races.settled";

    static IRaceHistory& History();
    // A LocalRaceSettlementService over the platform wallet and History, made on first use.
    static IRaceSettlementService& Settlement();
    // Replaces either service when given.
    static void Override(std::shared_ptr<IRaceSettlementService> settlement,
                         std::shared_ptr<IRaceHistory> history);
    // Forgets both services and every SettlementCorrected listener.
    static void Reset();

    // The held round's settlement: the one already made, else a new one (recorded in the session,
    // marked seen, reported to the server, and no longer kept as unsettled).
    static SettlementResult EnsureSettled();
    // The server's verdict on a reported round; a different place or payout replaces the
    // session's record and raises SettlementCorrected.
    static void Confirm(const std::optional<RaceConfiguration>& configuration,
                        const Korvessa::Services::ApiRoundResult& answer);
    static Kit::Event<RaceSettlementRecordPtr>& SettlementCorrected();

    // Keeps a local round about to be staked (RaceChoice::StartRace calls it just before the debit).
    // False when the store refused it: the round must not be staked then.
    static bool KeepStarting(const RaceConfiguration& configuration, RaceSeed seed);
    // Drops a kept round whose stake was refused or given back.
    static void ForgetKept(const std::string& raceId);
    // Keeps a round whose stake this wallet took until it is settled (RaceSession::Begin calls it;
    // live rounds, staked at the server, are not kept).
    static void KeepUnsettled(const RaceConfiguration& configuration, RaceSeed seed);
    // Notes the seed the simulator ran the kept round on (RaceSession::SetResult calls it): a game
    // may derive its race from the round's seed, and the replay must run the same race.
    static void KeepSimulated(const RaceConfiguration& configuration, const HorseRaceResult& result);
    // Settles the signed-in player's kept rounds (not the one the session holds) after each
    // sign-in: replayed from their seeds, with the same request ids, so nothing is paid twice. A
    // round whose race was never run and cannot be replayed gets its stake back; one whose stake
    // the ledger does not hold, or holds given back, is dropped.
    static void SettleUnfinished();
    // Runs SettleUnfinished on every sign-in (once the program has loaded; Reset drops it).
    static void Hook();
};

}  // namespace Games::HorseRacing
