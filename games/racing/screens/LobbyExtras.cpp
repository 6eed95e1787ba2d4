/*
 * Fills the racing lobbies' panels with payout rows, record tiles and medals, drawn from remote
 * config, the payout rules and the activity log. The public builders ignore a null host and clear
 * a real one before adding to it, so they can run again on the same element. BuildStats fills its
 * host once and, when the backend is enabled, also subscribes to round changes that call FillStats
 * again. That subscription lives in the host's user data.
 */
#include "games/racing/screens/LobbyExtras.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "games/racing/engine/PayoutRules.h"
#include "kit/core/Event.h"
#include "kit/core/Weak.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Backend.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/GameRules.h"
#include "platform/services/Loc.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServerRounds.h"

namespace Games::HorseRacing {

using Kit::UI::Element;
using Kit::UI::Label;
using Korvessa::Core::Loc;

namespace {

// Indexed with place - 1. BuildPayouts does this for each place up to LastPaidPosition, so raising
// that constant needs more keys here.
constexpr const char* PlaceKeys[] = {"1ST", "2ND", "3RD"};

// Adds a child element carrying each class in a space-separated list: "lb-pay lb-pay--2" gives two
// AddClass calls.
Element* Box(Element& parent, std::string_view classes) {
    auto* box = parent.AddNew<Element>();
    size_t start = 0;
    while (start < classes.size()) {
        // After the last class find returns npos, which min turns into the list's length; start
        // then passes the end and the loop stops.
        const size_t end = std::min(classes.find(' ', start), classes.size());
        if (end > start) box->AddClass(classes.substr(start, end - start));
        start = end + 1;
    }
    box->SetPickingMode(Kit::UI::PickingMode::Ignore);
    return box;
}

Label* Text(Element& parent, const char* cls, std::string text) {
    auto* label = parent.AddNew<Label>(std::move(text));
    label->AddClass(cls);
    label->SetPickingMode(Kit::UI::PickingMode::Ignore);
    return label;
}

// Zero counts as a gain and reads "+0"; a negative number gets its sign from N0.
std::string Signed(int64_t value) { return (value >= 0 ? "+" : "") + Kit::Text::N0(value); }

std::string PlaceName(int32_t position) {
    if (position >= 1 && position <= 3) return Loc::T(PlaceKeys[position - 1]);
    return Loc::T("PLACE {0}", position);
}

void Tile(Element& host, bool extra, std::string key, std::string value, std::string note) {
    Element* tile = Box(host, extra ? "lb-stat lb-stat--extra" : "lb-stat");
    Text(*tile, "lb-stat__key", std::move(key));
    Text(*tile, "lb-stat__value", std::move(value));
    Text(*tile, "lb-stat__note", std::move(note));
}

// What the stat tiles keep on their host: the subscription to the server's rounds, dropped with
// the host.
struct StatsFollow {
    std::shared_ptr<Kit::Subscription> changed;
};

}  // namespace

void LobbyExtras::BuildPayouts(Element* host, std::string_view gameId, std::optional<int64_t> stake) {
    if (!host) return;
    host->Clear();
    Text(*host, "lb-label", Loc::T("IF YOU FINISH"));
    Element* rows = Box(*host, "lb-pays__rows");
    const auto describe = Korvessa::Services::RemoteConfig::For(gameId)->Describe();
    for (int32_t place = 1; place <= PayoutRules::LastPaidPosition; ++place) {
        Element* row = Box(*rows, "lb-pay lb-pay--" + std::to_string(place));
        Text(*row, "lb-pay__place", Loc::T(PlaceKeys[place - 1]));
        std::string times;
        const std::string ordinal = Korvessa::Services::GameRules::Ordinal(place);
        // Multipliers are matched by the place's ordinal text, not by index. A place the config
        // doesn't list keeps an empty multiplier.
        for (const auto& [position, multiplier] : describe)
            if (position == ordinal) times = multiplier;
        Text(*row, "lb-pay__times", times);
        std::string amount = "-";
        // Without a positive stake there is nothing to calculate, so the row keeps its dash.
        if (stake && *stake > 0) {
            try {
                amount = Loc::T("{0} pts", Kit::Text::N0(PayoutRules::Calculate(gameId, *stake, place)));
            } catch (const std::out_of_range&) {
                amount = "-";
            }
        }
        Text(*row, "lb-pay__amount", amount);
    }
}

void LobbyExtras::FillStats(Element* host, std::string_view gameId) {
    if (!host) return;
    host->Clear();
    using Korvessa::Services::GameActivityLog;
    const auto totals = GameActivityLog::Totals(gameId, false);
    std::optional<Korvessa::Services::GameActivityEntry> last;
    // The first matching entry is taken as the last result, which relies on All() listing the
    // newest entries first.
    for (const auto& entry : GameActivityLog::All())
        if (entry.GameId() == gameId) {
            last = entry;
            break;
        }
    // The Rounds check also keeps the win rate below from dividing by zero.
    if (!last || totals.Rounds <= 0) {
        Tile(*host, false, Loc::T("YOUR RECORD"), Loc::T("No races yet"),
             Loc::T("Your first one starts here."));
        return;
    }
    // The win rate is a whole number, cut off rather than rounded: 2 wins in 3 races give 200 / 3,
    // shown as 66%.
    Tile(*host, false, Loc::T("RACES"), Kit::Text::N0(static_cast<int64_t>(totals.Rounds)),
         Loc::T("{0}% wins", static_cast<int64_t>(totals.Wins) * 100 / totals.Rounds));
    Tile(*host, false, Loc::T("WINS"), Kit::Text::N0(static_cast<int64_t>(totals.Wins)),
         Loc::T("{0} podium", totals.Podium));
    Tile(*host, true, Loc::T("LAST RESULT"), PlaceName(last->Position()),
         Loc::T("{0} pts", Signed(last->Profit())));
    Tile(*host, true, Loc::T("TOTAL"), Signed(totals.Net), Loc::T("net points"));
}

void LobbyExtras::BuildStats(Element* host, std::string_view gameId) {
    if (!host) return;
    FillStats(host, gameId);
    if (!Korvessa::Services::Backend::Enabled()) return;
    auto follow = std::make_shared<Kit::Subscription>();
    Kit::Weak<Element> weak(host);
    // The callback holds its own subscription weakly; a strong pointer would form a cycle that
    // outlives the host.
    std::weak_ptr<Kit::Subscription> self = follow;
    // Copied because the callback can run after the text behind the string_view has gone.
    const std::string game(gameId);
    *follow = Korvessa::Services::ServerRounds::Changed().Subscribe([weak, self, game] {
        Element* h = weak.Get();
        if (!h || !h->GetPanel()) {
            if (auto s = self.lock()) s->Reset();
            return;
        }
        FillStats(h, game);
        Loc::Apply(h);
    });
    host->UserData() = StatsFollow{follow};
    // Comes after subscribing, so that a change raised by this refresh reaches the callback.
    Korvessa::Services::ServerRounds::Refresh();
}

void LobbyMedals::Build(Element* host, std::string_view gameId) {
    if (!host) return;
    host->Clear();
    const auto describe = Korvessa::Services::RemoteConfig::For(gameId)->Describe();
    for (size_t k = 0; k < describe.size() && k < 4; ++k) {
        const int style = k < 3 ? static_cast<int>(k) + 1 : 3;
        Element* medal = Box(*host, "lb-medal lb-medal--" + std::to_string(style));
        std::string place = describe[k].first;
        // Place names are raised to the form the translation keys use, such as "1st" to "1ST". The
        // cast to unsigned char matters because toupper is undefined for negative char values.
        for (char& c : place) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Text(*medal, "lb-medal__place", Loc::T(place));
        Text(*medal, "lb-medal__pays", describe[k].second);
    }
}

}  // namespace Games::HorseRacing
