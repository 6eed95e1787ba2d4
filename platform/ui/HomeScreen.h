#pragma once
// HomeScreen: the "Home" scene, the lobby after sign-in. Three tab pages over a bottom bar:
//   - home:    the hall of game tiles with the banner and the side cards (floor, week, wallet,
//              latest results), live badges from the server's live index;
//   - history: the player's records (totals, round cards, the points ledger);
//   - profile: the account, wallet, invite, security and settings sections and the sign-out.
// The shell polls the server (configuration, wallet, notices, avatar) every 20 s while bound;
// offline it sends nothing and shows the device's own rounds and wallet.
// Sources: HomeScreen.cpp (shell), HomeHall.cpp, HomeRecords.cpp, HomeSideCards.cpp,
// HomeProfile.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Event.h"
#include "kit/core/Weak.h"
#include "kit/ui/Element.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/TextElement.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/GameActivityEntry.h"
#include "platform/services/GameRegistry.h"
#include "platform/ui/ScreenController.h"
#include "platform/ui/Widgets.h"

namespace Kit::UI {
class Button;
}

namespace Korvessa::Services {
class LivePoller;
}

namespace Korvessa::UI {

class BottomNav;
class GameTile;

class HomeScreen : public ScreenController {
public:
    static constexpr const char* TabHome = "home";
    static constexpr const char* TabGames = "games";
    static constexpr const char* TabHistory = "history";
    static constexpr const char* TabProfile = "profile";
    static constexpr const char* TabRanking = "ranking";

    // The tab the next binding opens (then cleared); any screen may set it before going home.
    static std::optional<std::string>& PendingTab();
    static void Reset();

    struct ApiNotice {
        std::string kind;
        std::string status;
        int64_t coins = 0;
        std::string ref;
        std::string reason;
    };
    struct ApiNotices {
        std::vector<ApiNotice> notices;
        int32_t ticketReplies = 0;
    };
    struct FloorWin {
        int64_t amount = 0;
        std::string gameId;
    };
    struct FloorNumber {
        int32_t number = 0;
        int32_t wins = 0;
    };
    struct FloorHot {
        std::string gameId;
        int32_t races = 0;
        std::optional<std::vector<FloorNumber>> hot;
        std::vector<FloorNumber> cold;
    };
    struct FloorAnswer {
        int64_t online = 0;
        int64_t playersToday = 0;
        int64_t roundsToday = 0;
        int64_t paidToday = 0;
        int64_t stakedToday = 0;
        std::optional<FloorWin> biggestWin;
        std::vector<FloorHot> hot;
    };
    struct MeUser {
        std::string playerId;
        std::string username;
        int64_t createdAt = 0;
        int64_t lastLoginAt = 0;
    };
    struct MeAnswer {
        std::optional<MeUser> user;
    };
    struct ApiInviteSite {
        std::string host;
        std::string link;
        std::string qrPng;
    };
    struct ApiInvite {
        std::optional<std::string> code;
        std::string link;
        std::string qrPng;
        std::vector<ApiInviteSite> sites;
        int32_t current = 0;
    };
    struct ApiInviteAnswer {
        std::optional<ApiInvite> invite;
    };

    void SetRegistry(std::shared_ptr<const Services::GameRegistry> registry) {
        registry_ = std::move(registry);
    }

    // The selected tab id; none before the bar exists.
    std::optional<std::string> CurrentTab() const;
    // Shows a registered tab ("games" means "home"); an unknown id changes nothing.
    void ShowTab(const std::string& id);

    // Shared texts and builders (also used by tests).
    static std::string ResultText(const Services::GameActivityEntry& entry);
    static std::string Ordinal(int32_t n);
    static std::unique_ptr<Kit::UI::Element> RoundCard(const Services::GameActivityEntry& entry);
    // "+" and the grouped amount above 0, "-" and the amount below; at 0 "+0" or "0".
    static std::string Signed(int64_t value, bool plusAtZero);
    static std::string WinRate(int32_t wins, int32_t rounds);
    static std::string Compact(int64_t value);
    static Kit::Color RunnerColour(int32_t n);
    static std::string ShortGameName(const std::string& id);
    static std::string GameName(const std::string& id);
    static std::string ShareQrUrl(const std::string& inviteLink, const std::string& code);
    // Sites usable in the picker: empty hosts dropped, the first of a repeated host kept.
    static std::vector<ApiInviteSite> UsableSites(const std::vector<ApiInviteSite>& sites);
    static std::vector<std::string> NoticeLines(const ApiNotices& notices);
    // The day of an epoch-milliseconds instant in local time; "-" for 0 or less.
    static std::string LocalDate(int64_t unixMs, const char* pattern);

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override;

private:
    // Shell
    Kit::UI::Element* DialogHost() const;
    void BuildAll();
    void OnLanguage();
    void PollServer();
    void OnFocus(bool focused);
    void OnConfigChanged();
    void OnRoundsChanged();
    static Kit::UI::Element* Replace(Kit::UI::Element* old, std::unique_ptr<Kit::UI::Element> fresh);
    void ShowAway();
    void FetchNotices();
    void AskWithdrawPassword();
    bool Bound() const { return Root() != nullptr && nav_ != nullptr; }
    template <typename F>
    std::function<void()> Guarded(F f);

    // Hall
    void BuildHall(Kit::UI::Element* host);
    void Launch(const std::shared_ptr<const Services::GameDefinition>& game);
    void RefreshAnnouncement();
    void ShowNotice(const std::string& text);
    void UpdateLiveTiles();
    void FitHall(float height);

    // Records
    void BuildHistory();

    // Side cards
    std::unique_ptr<Kit::UI::Element> BuildSide();
    std::unique_ptr<Kit::UI::Element> BuildFloorCard();
    static std::unique_ptr<Kit::UI::Element> BuildWeekCard();
    std::unique_ptr<Kit::UI::Element> BuildWalletCard();
    std::unique_ptr<Kit::UI::Element> BuildResultsCard();
    void AskFloor();
    void OnFloor(const FloorAnswer& answer);
    void Roll(Kit::UI::Label* label, double value);
    void RollStep();
    std::unique_ptr<Kit::UI::Element> WalletButton(const char* text, const std::string& tab,
                                                   ButtonVariant variant, bool link = false);
    void OpenAccount(const std::string& tab);

    // Profile
    void BuildProfile(Kit::UI::Element* host);
    void RefreshAccount();
    void RefreshAvatars();
    void LoadInvite();
    void BuildInvite(const ApiInvite& invite);
    void ShowSite(const ApiInviteSite& site);
    std::unique_ptr<Kit::UI::Element> CopyButton(std::function<std::string()> value, std::string toast,
                                                 const std::string& name);
    void OnSignOut();
    void Toast(const std::string& message);

    std::shared_ptr<const Services::GameRegistry> registry_;
    std::map<std::string, Kit::UI::Element*> tabs_;
    BottomNav* nav_ = nullptr;
    Kit::UI::Element* history_ = nullptr;
    Kit::UI::Element* hall_ = nullptr;
    Kit::UI::Element* profile_ = nullptr;
    Kit::UI::Element* weekCard_ = nullptr;
    Kit::UI::Element* resultsCard_ = nullptr;
    Kit::Weak<Kit::UI::Button> languageButton_;
    Kit::Weak<PlatformButton> signOutButton_;
    Kit::UI::Label* announce_ = nullptr;
    Kit::UI::ScheduledItem poll_, noticeTimer_, liveTick_, floorPoll_, rollTick_;
    std::map<std::string, Kit::Weak<GameTile>> liveTiles_;
    std::optional<Services::ApiLiveIndex> liveIndex_;
    Kit::Weak<Services::LivePoller> livePoll_;
    float hallMinHeight_ = -1;
    bool askedWithdrawPassword_ = false;
    struct Rolling {
        double from = 0, to = 0;
        float start = 0;
    };
    std::map<Kit::UI::Label*, Rolling> rolling_;
    std::vector<Kit::Weak<Kit::UI::Label>> rollingLabels_;
    std::string historyFilter_ = "all";
    Kit::Weak<Kit::UI::Label> memberSince_, lastLogin_;
    Kit::UI::Element* topAvatar_ = nullptr;
    Kit::UI::Element* myAvatar_ = nullptr;
    Kit::Weak<Kit::UI::Element> inviteHost_;

    // Floor card parts (of the card built last).
    Kit::Weak<Kit::UI::Element> floorCard_;
    Kit::UI::Label *floorOnline_ = nullptr, *floorOnlineCaption_ = nullptr, *floorRounds_ = nullptr,
                   *floorWon_ = nullptr, *floorBiggest_ = nullptr, *floorBiggestGame_ = nullptr;
    Kit::UI::Element* floorHot_ = nullptr;
    std::optional<std::string> hotKey_;

    // Invite panel state.
    std::optional<ApiInvite> invite_;
    std::vector<ApiInviteSite> sites_;
    ApiInviteSite currentSite_;
    Kit::Weak<Kit::UI::Element> qr_;
    Kit::Weak<Kit::UI::Label> inviteLink_;
    int32_t loadCounter_ = 0;

    // Subscriptions to events of the tabs' own elements, dropped with each rebuild.
    std::vector<Kit::Subscription> hallSubs_, historySubs_, profileSubs_;
    Kit::UI::CallbackId languageClick_ = 0, signOutClick_ = 0;
    Kit::Subscription navSub_, configSub_, focusSub_, roundsSub_, noticesSub_, balanceSub_;
    bool online_ = false;
};

}  // namespace Korvessa::UI

namespace Korvessa::UI {
KIT_JSON_DECLARE(HomeScreen::ApiNotice);
KIT_JSON_DECLARE(HomeScreen::ApiNotices);
KIT_JSON_DECLARE(HomeScreen::FloorWin);
KIT_JSON_DECLARE(HomeScreen::FloorNumber);
KIT_JSON_DECLARE(HomeScreen::FloorHot);
KIT_JSON_DECLARE(HomeScreen::FloorAnswer);
KIT_JSON_DECLARE(HomeScreen::MeUser);
KIT_JSON_DECLARE(HomeScreen::MeAnswer);
KIT_JSON_DECLARE(HomeScreen::ApiInviteSite);
KIT_JSON_DECLARE(HomeScreen::ApiInvite);
KIT_JSON_DECLARE(HomeScreen::ApiInviteAnswer);
}  // namespace Korvessa::UI
