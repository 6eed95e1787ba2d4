// The hall of the home tab: the tiles in the operator's order, the banner and the live badges.

#include <algorithm>
#include <cmath>

#include "kit/core/Log.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/Loc.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/ServerClock.h"
#include "platform/ui/GameCards.h"
#include "platform/ui/HomeParts.h"
#include "platform/ui/HomeScreen.h"
#include "platform/ui/Pickers.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;
using namespace Korvessa::Services;
using HomeParts::AddBox;

namespace {

// Exact, case-sensitive match by linear scan, which suits the short lists of game ids it is given.
bool Listed(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Turns the operator's list into a sort key: the position in the list, or 1000 for an id that
// isn't in it. With the order {b, a}, b gets 0, a gets 1 and an unlisted c gets 1000, so it lands
// behind both.
int OrderOf(const std::string& id) {
    const auto& order = RemoteConfig::HomeOrder();
    auto it = std::find(order.begin(), order.end(), id);
    return it == order.end() ? 1000 : static_cast<int>(it - order.begin());
}

}  // namespace

// Rebuilds the hall from nothing, so it can be called again on the same host. Subscriptions and
// tile references from the previous build are dropped along with the old elements; otherwise
// UpdateLiveTiles and Launch would look up tiles that are no longer shown.
void HomeScreen::BuildHall(Element* host) {
    if (!host) return;
    host->Clear();
    hallSubs_.clear();
    liveTiles_.clear();
    if (!registry_) {
        Kit::Log::Error("HomeScreen: no GameRegistry assigned.");
        auto panel =
            StatePanel::Error("Couldn't load games", "Something went wrong. Please try again.", "Try again");
        Kit::Weak<HomeScreen> self(this);
        // The raw host pointer is used only after it is found equal to the screen's current hall_,
        // so a click that outlives a replaced hall does nothing.
        hallSubs_.push_back(panel->ActionClicked.Subscribe([self, host] {
            if (HomeScreen* s = self.Get(); s && s->hall_ == host) s->BuildHall(host);
        }));
        host->Add(std::move(panel));
        return;
    }
    const std::vector<GameRef> games = registry_->GetGames();
    const auto& hidden = RemoteConfig::HomeHidden();

    std::vector<GameRef> big;
    for (const GameRef& g : games)
        if (g->IsAvailable() && !g->WideCard() && !Listed(hidden, g->Id())) big.push_back(g);
    // The sort has to be stable: all unlisted games share the key 1000 and must keep the
    // registry's order among themselves.
    std::stable_sort(big.begin(), big.end(),
                     [](const GameRef& a, const GameRef& b) { return OrderOf(a->Id()) < OrderOf(b->Id()); });

    Element* main = AddBox(*host, "hl-main");
    Element* tiles = AddBox(*main, "hl-tiles");
    // The tile count becomes part of the class name, so three tiles give hl-tiles--n3 and the
    // style sheet can lay out each count differently.
    tiles->AddClass("hl-tiles--n" + std::to_string(big.size()));
    Kit::Weak<HomeScreen> self(this);
    auto launch = [self](const GameRef& game) {
        if (HomeScreen* s = self.Get(); s && s->Root()) s->Launch(game);
    };
    for (std::size_t i = 0; i < big.size(); ++i) {
        auto tile = std::make_unique<GameTile>(big[i], true);
        // Marks the tile left alone at the end of an odd count: with 5 tiles the one at index 4
        // gets the class, with 4 tiles none does.
        if (big.size() % 2 == 1 && i + 1 == big.size()) tile->AddClass("hl-tile--last-odd");
        hallSubs_.push_back(tile->Selected.Subscribe(launch));
        // Must be stored before the move below, which leaves the local pointer empty. The tile is
        // owned by its parent element, and readers of the map check the reference before using it.
        liveTiles_[big[i]->Id()] = tile.get();
        tiles->Add(std::move(tile));
    }

    std::vector<GameRef> wide, soon;
    for (const GameRef& g : games) {
        if (g->WideCard() && !Listed(hidden, g->Id())) wide.push_back(g);
        // Not-yet-available games are shown as a teaser row, limited to the first two in registry
        // order.
        if (!g->IsAvailable() && !g->WideCard() && soon.size() < 2) soon.push_back(g);
    }
    if (!wide.empty()) {
        Element* row = AddBox(*main, "hl-widerow");
        for (const GameRef& g : wide) {
            auto tile = GameTile::Wide(g);
            // A wide card for an unavailable game is still shown, but it gets no click handler and
            // no entry in liveTiles_, so it never launches and never carries a badge.
            if (g->IsAvailable()) {
                liveTiles_[g->Id()] = tile.get();
                hallSubs_.push_back(tile->Selected.Subscribe(launch));
            }
            row->Add(std::move(tile));
        }
    }
    if (!soon.empty()) {
        Element* row = AddBox(*main, "hl-soonrow");
        for (const GameRef& g : soon) row->Add(std::make_unique<GameTile>(g, false));
    }
    host->Add(BuildSide());
}

// An empty blocked reason means the game may start. Otherwise the untranslated reason goes to
// ShowNotice, which translates it itself, and the translated text goes to the tile.
void HomeScreen::Launch(const GameRef& game) {
    const std::string reason = RemoteConfig::BlockedReason(game->Id());
    if (reason.empty()) {
        SceneFlow::LaunchGame(game);
        return;
    }
    ShowNotice(reason);
    // The banner may be scrolled out of view: the reason also shows on the tile that was tapped.
    if (auto it = liveTiles_.find(game->Id()); it != liveTiles_.end())
        if (GameTile* tile = it->second.Get()) tile->ShowRefusal(Loc::T(reason));
}

// Puts the banner back to its regular state, which also ends a notice from ShowNotice. Maintenance
// takes precedence over the announcement, and an empty text hides the banner altogether.
void HomeScreen::RefreshAnnouncement() {
    if (!announce_) return;
    const bool maintenance = RemoteConfig::Maintenance();
    const std::string text = maintenance ? RemoteConfig::BlockedReason("") : RemoteConfig::Announcement();
    announce_->SetText(text);
    announce_->EnableClass("hl-announce--alert", maintenance);
    SetShown(*announce_, !text.empty());
}

void HomeScreen::ShowNotice(const std::string& text) {
    if (!announce_) return;
    announce_->SetText(Loc::T(text));
    announce_->AddClass("hl-announce--alert");
    SetShown(*announce_, true);
    // Stops the countdown of an earlier notice. Without this, a second refusal 4 seconds after the
    // first would be wiped after 1 second instead of staying for its full 5.
    noticeTimer_.Pause();
    Kit::Weak<HomeScreen> self(this);
    noticeTimer_ = announce_
                       ->Schedule([self] {
                           if (HomeScreen* s = self.Get(); s && s->Root()) s->RefreshAnnouncement();
                       })
                       .StartingIn(5000);
}

// Matches each timer to its tile by game id and picks one badge state. The checks run in order of
// precedence: blocked, round running, bets open, nothing. Timers without a tile in the current
// hall are skipped.
void HomeScreen::UpdateLiveTiles() {
    if (!liveIndex_) return;
    for (const ApiLiveGameTimer& timer : liveIndex_->games) {
        auto it = liveTiles_.find(timer.gameId);
        if (it == liveTiles_.end()) continue;
        GameTile* tile = it->second.Get();
        if (!tile || !tile->GetPanel()) continue;
        const int64_t now = ServerClock::NowMs();
        // A paused game takes no bets: no countdown beside its "TEMPORARILY OFF".
        if (RemoteConfig::Maintenance() || !RemoteConfig::IsEnabled(timer.gameId)) {
            tile->SetLive(std::nullopt, false);
        } else if (timer.running && now < timer.running->endsAt && now + 3000 >= timer.running->startsAt) {
            tile->SetLive(Loc::T("LIVE NOW"), true);
        } else if (timer.open) {
            // The second argument marks the badge as urgent: a round in progress always counts as
            // urgent, a countdown only in its last 10 seconds.
            tile->SetLive(Loc::T("BETS CLOSE IN {0}", ServerClock::Countdown(timer.open->closesAt)),
                          ServerClock::SecondsUntil(timer.open->closesAt) <= 10);
        } else {
            tile->SetLive(std::nullopt, false);
        }
    }
}

// Written as !(height > 0) so that NaN is rejected along with zero and negatives. Changes under
// half a pixel are ignored, for example 400 to 400.4, so that setting the minimum height doesn't
// keep triggering new layout passes.
void HomeScreen::FitHall(float height) {
    if (!hall_ || !(height > 0) || std::abs(height - hallMinHeight_) < 0.5f) return;
    hallMinHeight_ = height;
    hall_->Style().minHeight = height;
}

}  // namespace Korvessa::UI
