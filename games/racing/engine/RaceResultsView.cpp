/*
 * Turns a settlement record into ready display text once, at construction. The pointer constructor
 * checks its argument through Required and delegates to the reference constructor, which formats
 * amounts, times and places with the static helpers and then builds one row per finisher.
 */
#include "games/racing/engine/RaceResultsView.h"

#include <stdexcept>

#include "games/racing/engine/RaceResultsSummary.h"
#include "kit/text/NumberFormat.h"

namespace Games::HorseRacing {

namespace {

// A function, because the null check has to happen inside the delegating initialiser, before the
// record is dereferenced.
const RaceSettlementRecord& Required(const RaceSettlementRecordPtr& record) {
    if (!record) throw std::invalid_argument("record");
    return *record;
}

}  // namespace

std::string RaceResultsView::PointsText(int64_t value) { return Kit::Text::N0(value) + " pts"; }

// Gains carry "+", losses "-", and zero no sign: 250 gives "+250 pts", -250 gives "-250 pts".
std::string RaceResultsView::SignedPointsText(int64_t value) {
    if (value > 0) return "+" + PointsText(value);
    if (value == 0) return PointsText(0);
    // The magnitude of the most negative value does not fit: format it as a double's digits.
    const std::string digits = value == INT64_MIN ? Kit::Text::FormatNumber(-static_cast<double>(value), "N0")
                                                  : Kit::Text::N0(-value);
    return "-" + digits + " pts";
}

std::string RaceResultsView::SecondsText(double seconds) {
    return Kit::Text::FormatNumber(seconds, "0.00") + " s";
}

RaceResultsView::RaceResultsView(const RaceSettlementRecordPtr& record) : RaceResultsView(Required(record)) {}

// title_ reads isWin_, so isWin_ must stay declared before it: members initialise in declaration
// order. The title follows the place alone and the net label the amount alone, so a win with no
// gain reads "YOU WON" beside "Net change".
RaceResultsView::RaceResultsView(const RaceSettlementRecord& record)
    : isWin_(record.Position() == 1),
      title_(isWin_ ? "YOU WON" : "RACE FINISHED"),
      horseText_(record.SelectedHorseLabel()),
      positionText_(RaceResultsSummary::Ordinal(record.Position()) + " of " +
                    std::to_string(record.HorseCount())),
      stakeText_(PointsText(record.Stake())),
      payoutText_(PointsText(record.Payout())),
      netLabel_(record.NetChange() > 0 ? "Profit" : "Net change"),
      netText_(SignedPointsText(record.NetChange())),
      startingBalanceText_(PointsText(record.StartingBalance())),
      balanceText_(PointsText(record.EndingBalance())),
      winnerText_(record.Winner().Label()),
      winnerTimeText_(SecondsText(record.Winner().FinishTime)),
      winnerNumber_(record.Winner().HorseNumber),
      playerHorseNumber_(record.SelectedHorseNumber()) {
    const double winnerTime = record.Winner().FinishTime;
    rows_.reserve(record.FinishOrder().size());
    for (const auto& finish : record.FinishOrder()) {
        ResultsRowView row;
        row.Position = finish.Position;
        row.HorseNumber = finish.HorseNumber;
        // The comparison uses the number, and the label below depends on this flag being set
        // first.
        row.IsPlayerHorse = finish.HorseNumber == record.SelectedHorseNumber();
        row.Label = finish.Label() + (row.IsPlayerHorse ? "  (you)" : "");
        // First place shows its full time and the others their gap: 60 and 60.25 seconds become
        // "60.00 s" and "+0.25 s". The test is on place, so a runner sharing first would also show
        // a full time.
        row.TimeText = finish.Position == 1 ? SecondsText(finish.FinishTime)
                                            : "+" + SecondsText(finish.FinishTime - winnerTime);
        rows_.push_back(std::move(row));
    }
}

}  // namespace Games::HorseRacing
