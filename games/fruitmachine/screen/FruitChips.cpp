/*
 * Changes the player's coins into chips when the machine opens and back when it closes, over
 * asynchronous server calls. ChangeAllIn reads the coin count, stores a mark for the account and
 * posts the change; ChangeBack posts the reverse and removes the mark on success. Flags in one
 * shared state keep the two directions apart: a change back asked for during a change in waits
 * until Finished starts it. A mark that outlives its run is picked up at the next sign-in through
 * Hook.
 */
#include "games/fruitmachine/screen/FruitChips.h"

#include "kit/core/StaticResets.h"
#include "kit/json/Json.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Backend.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/WalletSync.h"

namespace Games::FruitMachine {

using Korvessa::Services::ApiChips;
using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;
using Korvessa::Services::PlatformServices;
using Korvessa::Services::WalletSync;

namespace {

struct ReqCoins {
    int64_t coins = 0;
    std::string game;
};
// Only written here: the reader the record also gets goes unused.
[[maybe_unused]] bool KitJsonRead(::Kit::Json::Detail::Reader& in, ReqCoins& r);
KIT_JSON_RECORD(ReqCoins, coins, game)

struct State {
    bool changingIn = false;  // the GET or the change in is on its way
    bool backWanted = false;  // the machine closed meanwhile
    bool changingBack = false;
    Kit::Subscription signedIn;
};

State& S() {
    static State state;
    return state;
}

// Empty when nobody is signed in, which callers treat as having no account to mark.
std::string Account() {
    const auto* profile = PlatformServices::Auth().Current();
    return profile ? profile->Id() : std::string();
}

void Finished() {
    // Cleared before ChangeBack is called, which would otherwise see a change in under way and
    // just postpone itself again.
    S().changingIn = false;
    if (S().backWanted) {
        S().backWanted = false;
        FruitChips::ChangeBack();
    }
}

}  // namespace

std::string FruitChips::OutKey(const std::string& account) { return "fruit.chips.out." + account; }

bool FruitChips::Busy() { return S().changingIn || S().changingBack; }

void FruitChips::ChangeAllIn() {
    if (S().changingIn) return;
    S().changingIn = true;
    // Opening the machine again drops a change back still waiting from before.
    S().backWanted = false;
    Backend::Get(
        "/api/chips",
        [](const BackendResult& result) {
            const auto chips = result.Ok() ? result.Parse<ApiChips>() : std::nullopt;
            const std::string account = Account();
            // Leaves through Finished even when there is nothing to change, so that changingIn is
            // cleared and a waiting change back still runs.
            if (!chips || chips->coins <= 0 || S().backWanted || account.empty()) return Finished();
            // Marked before the coins leave, so a run cut off now still changes them back later.
            PlatformServices::Store().SetString(OutKey(account), "1");
            Backend::Post(
                "/api/chips/in", Kit::Json::Write(ReqCoins{chips->coins, GameId}),
                [](const BackendResult& in) {
                    // A failed change in keeps the mark, since the coins may have left although
                    // the answer was lost.
                    const auto after = in.Ok() ? in.Parse<ApiChips>() : std::nullopt;
                    // With a change back waiting the chip balance is about to be outdated, so it
                    // is not shown.
                    if (after && after->chips && !S().backWanted) WalletSync::ApplyBalance(*after->chips);
                    Finished();
                },
                true);
        },
        true);
}

void FruitChips::ChangeBack() {
    if (S().changingIn) {
        S().backWanted = true;
        return;
    }
    if (S().changingBack) return;
    S().changingBack = true;
    // Taken at sending time, so a change of account before the answer does not remove another
    // account's mark.
    const std::string account = Account();
    Backend::Post(
        "/api/chips/out", std::nullopt,
        [account](const BackendResult& result) {
            S().changingBack = false;
            // On failure the mark stays, and the next sign-in can try again.
            if (result.Ok() && !account.empty()) PlatformServices::Store().Delete(OutKey(account));
            // Pulled after a failure too, so the wallet follows the server whichever way the post
            // went.
            WalletSync::Pull();
        },
        true);
}

// Keeps the subscription in the shared state. At sign-in a leftover mark triggers the change back,
// unless the wallet is in chips mode.
void FruitChips::Hook() {
    S().signedIn = Backend::SignedIn().Subscribe([] {
        const std::string account = Account();
        if (!account.empty() && PlatformServices::Store().HasKey(OutKey(account)) && !WalletSync::ChipsMode())
            ChangeBack();
    });
}

// Clears the flags and drops the subscription, so Hook has to be called again afterwards.
void FruitChips::Reset() {
    S().changingIn = S().backWanted = S().changingBack = false;
    S().signedIn.Reset();
}

KIT_STATIC_RESET(FruitChips::Reset);

}  // namespace Games::FruitMachine
