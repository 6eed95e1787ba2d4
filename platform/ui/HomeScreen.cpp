/*
 * Binds the home page to the signed-in account and keeps it current until it is unbound. OnBind
 * finds the page's elements, builds the tab contents, picks the opening tab, then subscribes to
 * events and starts timers; online, it also starts the server polling. Later changes come back
 * through the On... handlers, which rebuild just the affected part. Callbacks can arrive after the
 * screen has gone, so most hold a weak reference and check the root before touching elements.
 * OnUnbind ends the subscriptions and timers and clears the raw element pointers.
 */
#include "platform/ui/HomeScreen.h"

#include <algorithm>

#include "kit/core/App.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/math/HtmlColor.h"
#include "kit/text/NumberFormat.h"
#include "kit/text/Utf8.h"
#include "kit/ui/Button.h"
#include "kit/ui/Query.h"
#include "kit/ui/ScrollView.h"
#include "platform/services/Backend.h"
#include "platform/services/Brand.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/GameLoader.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/LivePoller.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RoundNotices.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/ServerRounds.h"
#include "platform/services/WalletSync.h"
#include "platform/ui/AppInstall.h"
#include "platform/ui/AvatarArt.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GameCards.h"
#include "platform/ui/GameExchange.h"
#include "platform/ui/Pickers.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;
using namespace Korvessa::Services;

namespace {

// Static rather than a member, so a request made on another screen is still there when the next
// HomeScreen binds.
std::optional<std::string> pendingTab;

// There is no page called "games"; it is an alias, and every requested id passes through here
// before it is compared with the keys of tabs_.
std::string NormalTab(const std::string& id) { return id == HomeScreen::TabGames ? HomeScreen::TabHome : id; }

int AllRounds() { return GameActivityLog::Totals(std::nullopt, false).Rounds; }

}  // namespace

std::optional<std::string>& HomeScreen::PendingTab() { return pendingTab; }

void HomeScreen::Reset() { pendingTab.reset(); }

// Wraps a member action for the scheduler. The returned function holds a copy of f and only a weak
// reference, so it does nothing once the screen is destroyed or has no root, and it does not keep
// the screen alive.
template <typename F>
std::function<void()> HomeScreen::Guarded(F f) {
    Kit::Weak<HomeScreen> self(this);
    return [self, f] {
        if (HomeScreen* s = self.Get(); s && s->Root()) f(*s);
    };
}

// Dialogs go on the whole screen element when there is one, so that they are not confined to the
// page root.
Element* HomeScreen::DialogHost() const { return ScreenElement() ? ScreenElement() : Root(); }

std::optional<std::string> HomeScreen::CurrentTab() const {
    if (!nav_) return std::nullopt;
    return nav_->SelectedId();
}

void HomeScreen::OnBind(Element* root) {
    IAuthService& auth = PlatformServices::Auth();
    // Must come first: the code below dereferences auth.Current() without a null check. Returning
    // here leaves nav_ null, so Bound() stays false and a language change rebuilds nothing.
    if (!auth.IsSignedIn()) {
        SceneFlow::GoToLogin();
        return;
    }
    online_ = Backend::Enabled();
    PlayerProfile* player = auth.Current();
    if (auto* greeting = Require<Label>("greeting")) greeting->SetText(player->DisplayName());
    if (auto* letter = Require<Label>("avatar-letter")) {
        topAvatar_ = letter->Parent();
        AvatarArt::Apply(topAvatar_, *player);
    }
    BindBalance(Require<PointsBadge>("points"));

    if (auto* language = Require<Button>("language-button")) {
        languageButton_ = language;
        languageClick_ = language->OnClicked([this] { OnLanguage(); });
    }
    // Only pages found in the layout are registered. ShowTab and the choice of opening tab both
    // rely on this map, so a missing page is skipped rather than dereferenced.
    tabs_.clear();
    for (const char* id : {TabHome, TabHistory, TabProfile})
        if (auto* page = Require<Element>(std::string("tab-") + id)) tabs_[id] = page;
    // The ranking page is hidden and left out of tabs_, so a pending request for "ranking" falls
    // back to home.
    if (auto* ranking = Require<Element>("tab-ranking")) SetShown(*ranking, false);
    if (auto* help = Require<Button>("help-button"))
        help->OnClicked([this] { Dialogs::ShowHowToPlay(DialogHost()); });

    hall_ = Require<Element>("hall");
    // Back to its initial value, so a height from an earlier binding does not carry over into the
    // geometry callbacks registered below.
    hallMinHeight_ = -1;
    if (auto it = tabs_.find(TabHome); it != tabs_.end())
        if (auto* scroll = dynamic_cast<ScrollView*>(it->second))
            scroll->ContentViewport().RegisterCallback<GeometryChangedEvent>(
                [this](GeometryChangedEvent& e) { FitHall(e.newRect.height); });
    GameExchange::Leave();
    history_ = Require<Element>("history-content");
    profile_ = Require<Element>("profile-content");
    // Needs hall_, history_ and profile_ to be set, and runs before ShowTab so that the opening
    // page already has its content.
    BuildAll();

    // The predicate accepts only a GameBackground, which is what makes the static_cast valid; when
    // nothing matches, the result is null.
    auto* background = static_cast<GameBackground*>(
        Query::First(*root, [](Element& e) { return dynamic_cast<GameBackground*>(&e) != nullptr; }));
    if (background) {
        // The built-in image is cleared so that it does not cover the configured colour. A value
        // that cannot be parsed leaves the background as it was.
        if (auto colour = Kit::HtmlColor::Parse(RemoteConfig::HomeBackground())) {
            background->Style().backgroundImage = BackgroundImage();
            background->Style().backgroundColor = ColorF(colour->r, colour->g, colour->b, colour->a);
        }
    }
    GameLoader::SetDecorate(
        [](Element& element, const std::string& gameId) { RemoteArt::Apply(&element, gameId, "tile"); });
    // The overlay a tile opens shows its game's large picture: read it while home is idle.
    for (const GameDefinitionRef& game : GameRegistry::Load()->GetGames())
        if (game && SceneFlow::OpensUnderLoader(*game)) GameLoader::Prepare(game);
    // Comes after the colour step, which clears the background image; in the other order a
    // configured picture could be wiped out.
    if (background && !RemoteConfig::HomeBackgroundPicture().empty()) {
        background->AddClass("hl-backdrop--picture");
        RemoteArt::ApplyPath(background, RemoteConfig::HomeBackgroundPicture());
    }

    nav_ = Require<BottomNav>("nav");
    if (nav_) {
        nav_->AddItem(TabHome, "HOME", true, "games");
        nav_->AddItem(TabHistory, "RECORDS", true, "history");
        nav_->AddItem(TabProfile, "MY", true, "profile");
        for (const char* id : {TabHome, TabHistory, TabProfile})
            if (auto* item = nav_->ItemButton(id)) item->SetName(std::string("nav-") + id);
        navSub_ = nav_->ItemSelected.Subscribe([this](const std::string& id) { ShowTab(id); });
    }
    // The request is taken and cleared at once, so it applies to one binding only. With none set,
    // tab is "", which is not in tabs_ and becomes "home". "games" is let through the check and
    // then normalised to "home", while "history" stays as it is.
    std::string tab = pendingTab.value_or(std::string());
    pendingTab.reset();
    if (tab != TabGames && !tabs_.count(tab)) tab = TabHome;
    tab = NormalTab(tab);
    if (nav_) nav_->Select(tab, false);
    ShowTab(tab);

    Kit::Weak<HomeScreen> self(this);
    // The records page includes the points ledger, so a change of balance rebuilds it even when no
    // new round has arrived.
    balanceSub_ = PlatformServices::Wallet().BalanceChanged().Subscribe([self](int64_t) {
        if (HomeScreen* s = self.Get(); s && s->Root()) s->BuildHistory();
    });
    announce_ = Require<Label>("announce");
    RefreshAnnouncement();
    configSub_ = RemoteConfig::Changed().Subscribe([self] {
        if (HomeScreen* s = self.Get()) s->OnConfigChanged();
    });
    focusSub_ = Kit::App::FocusChanged().Subscribe([self](bool focused) {
        if (HomeScreen* s = self.Get()) s->OnFocus(focused);
    });

    if (online_) {
        Backend::NotifySignedIn();
        // The schedule first fires after 20 seconds, hence the direct PollServer call that follows
        // it.
        poll_ = root->Schedule(Guarded([](HomeScreen& s) { s.PollServer(); })).StartingIn(20000).Every(20000);
        PollServer();
        // Both subscriptions are in place before Refresh is called, so a change it causes is not
        // missed. Notices that were already waiting raise no new event, which is why ShowAway is
        // also called directly.
        roundsSub_ = ServerRounds::Changed().Subscribe([self] {
            if (HomeScreen* s = self.Get()) s->OnRoundsChanged();
        });
        noticesSub_ = RoundNotices::Changed().Subscribe([self] {
            if (HomeScreen* s = self.Get()) s->ShowAway();
        });
        ServerRounds::Refresh();
        ShowAway();
        AskWithdrawPassword();
    }
    AppInstall::OfferOnce(DialogHost(), AllRounds());
    if (online_) {
        // Fetching and drawing run separately: the poller only stores the newest index, and a
        // faster tick updates the tiles. A failed or unreadable answer leaves the previous index
        // in place.
        auto& poller = LivePoller::Start(Owner(), "/api/live", 2.0f, [self](const BackendResult& result) {
            HomeScreen* s = self.Get();
            if (!s || !s->Root() || !result.Ok()) return;
            if (auto index = result.Parse<ApiLiveIndex>()) s->liveIndex_ = std::move(*index);
        });
        livePoll_ = &poller;
        liveTick_ = root->Schedule(Guarded([](HomeScreen& s) { s.UpdateLiveTiles(); })).Every(250);
    }
}

// Rebuilds everything that depends on the language, for both the first binding and a later
// language change. Loc::Apply runs last so that it also covers the elements just created.
void HomeScreen::BuildAll() {
    const PlayerProfile* player = PlatformServices::Auth().Current();
    if (auto* status = Require<Label>("player-status"))
        status->SetText(player && player->IsGuest() ? Loc::T("GUEST PLAYER")
                                                    : Kit::Text::ToUpperInvariant(Brand::DisplayName()));
    // The button names the language it switches to, not the current one.
    if (auto* language = languageButton_.Get()) language->SetText(Loc::IsChinese() ? "English" : "中文");
    BuildHall(hall_);
    BuildHistory();
    BuildProfile(profile_);
    Loc::Apply(Root());
}

// Used for taps on the bar and for calls from code. The lookup comes before any change, so an
// unknown id leaves both the page and the bar as they are.
void HomeScreen::ShowTab(const std::string& requested) {
    const std::string id = NormalTab(requested);
    auto shown = tabs_.find(id);
    if (shown == tabs_.end()) return;
    for (auto& [key, page] : tabs_) SetShown(*page, key == id);
    // Keeps the bar in step when the call came from code; after a tap the ids already match and
    // the selection is left alone.
    if (nav_ && nav_->SelectedId() != id) nav_->Select(id, false);
    // The records are first drawn from what is known locally. Online, a refresh is also requested,
    // and its result arrives through OnRoundsChanged, which draws them again.
    if (id == TabHistory) {
        BuildHistory();
        if (online_) ServerRounds::Refresh();
    } else if (id == TabProfile) {
        RefreshAccount();
    }
    Element* page = shown->second;
    // The class is put on and taken off 30 ms later, so the page is laid out in its entering state
    // before it changes to the normal one. The weak reference covers a page destroyed in between.
    page->AddClass("kv-enter");
    Kit::Weak<Element> pageRef(page);
    page->Schedule([pageRef] {
            if (Element* p = pageRef.Get()) p->RemoveClass("kv-enter");
        })
        .StartingIn(30);
}

// Only sets the language; the texts are rebuilt in OnLanguageChanged.
void HomeScreen::OnLanguage() {
    Loc::Set(Loc::IsChinese() ? Core::Language::English : Core::Language::Chinese);
}

void HomeScreen::OnLanguageChanged() {
    if (nav_) BuildAll();
}

void HomeScreen::PollServer() {
    if (!online_) return;
    RemoteConfig::Refresh();
    WalletSync::Pull();
    FetchNotices();
    Kit::Weak<HomeScreen> self(this);
    AvatarArt::Sync(PlatformServices::Auth().Current(), [self] {
        if (HomeScreen* s = self.Get(); s && s->Root()) s->RefreshAvatars();
    });
}

// Acts on regaining focus only, and refreshes just the avatar; the other server data waits for the
// next poll.
void HomeScreen::OnFocus(bool focused) {
    if (!focused || !online_ || !Root()) return;
    Kit::Weak<HomeScreen> self(this);
    AvatarArt::Sync(PlatformServices::Auth().Current(), [self] {
        if (HomeScreen* s = self.Get(); s && s->Root()) s->RefreshAvatars();
    });
}

// Rebuilds the hall but not the records or profile pages, so those keep their current state.
void HomeScreen::OnConfigChanged() {
    if (!Root() || !hall_) return;
    RefreshAnnouncement();
    BuildHall(hall_);
    Loc::Apply(hall_);
}

// Swaps the two cards that depend on rounds instead of rebuilding the hall, so its other elements
// survive. The round total may have grown as well, so the install offer is tried again.
void HomeScreen::OnRoundsChanged() {
    if (!Bound()) return;
    BuildHistory();
    weekCard_ = Replace(weekCard_, BuildWeekCard());
    resultsCard_ = Replace(resultsCard_, BuildResultsCard());
    AppInstall::OfferOnce(DialogHost(), AllRounds());
}

// Puts fresh where old stands and returns the element now in place, which the caller must store. A
// null old drops fresh and stays null; an old without a parent is kept.
Element* HomeScreen::Replace(Element* old, std::unique_ptr<Element> fresh) {
    if (!old) return nullptr;
    Element* parent = old->Parent();
    if (!parent) return old;
    // Inserting before removing keeps the index valid: with old at 1, fresh takes 1, old moves to
    // 2 and is then removed, so the neighbours keep their order.
    const int index = parent->IndexOf(old);
    Element* added = parent->Insert(index, std::move(fresh));
    old->RemoveFromHierarchy();
    Loc::Apply(added);
    return added;
}

// The Bound check precedes Take, so entries are not taken while there is no page to show them on.
void HomeScreen::ShowAway() {
    if (!Bound() || !RoundNotices::HasWaiting()) return;
    std::vector<GameActivityEntry> entries = RoundNotices::Take();
    Element* body = Dialogs::Open(DialogHost(), "WHILE YOU WERE AWAY", std::string("CLOSE"));
    if (!body) return;
    auto* text =
        body->AddNew<Label>(Loc::T("These rounds were still running when the game was closed. The "
                                   "server finished them and paid what they won."));
    text->AddClass("dlg__text");
    text->Style().marginBottom = 16.0f;
    for (const GameActivityEntry& entry : entries) body->Add(RoundCard(entry));
}

// Any kind other than "load" is worded as a withdrawal, and any status other than "approved" or
// "paid" respectively as declined. A load with status "approved" and 1500 coins gives "Your load
// of 1,500 was approved."
std::vector<std::string> HomeScreen::NoticeLines(const ApiNotices& answer) {
    std::vector<std::string> lines;
    for (const ApiNotice& n : answer.notices) {
        const bool load = n.kind == "load";
        if (load && n.status == "approved")
            lines.push_back(Loc::T("Your load of {0} was approved.", Kit::Text::N0(n.coins)));
        else if (load)
            lines.push_back(Loc::T("Your load {0} was declined: {1}", n.ref, n.reason));
        else if (n.status == "paid")
            lines.push_back(Loc::T("Your withdrawal of {0} was paid.", Kit::Text::N0(n.coins)));
        else
            lines.push_back(Loc::T("Your withdrawal {0} was declined: {1}", n.ref, n.reason));
    }
    // One line however many replies there are.
    if (answer.ticketReplies > 0)
        lines.push_back(Loc::T("Support answered your report. Open HELP to read it."));
    return lines;
}

void HomeScreen::FetchNotices() {
    if (!online_ || !PlatformServices::Auth().IsSignedIn()) return;
    Kit::Weak<HomeScreen> self(this);
    // Remembered so that an answer arriving after a change of account is dropped instead of being
    // shown to the wrong player.
    const std::string account = PlatformServices::Auth().Current()->Id();
    Backend::Get("/api/me/notices", [self, account](const BackendResult& result) {
        HomeScreen* s = self.Get();
        if (!s || !s->Root() || !result.Ok()) return;
        const PlayerProfile* now = PlatformServices::Auth().Current();
        if (!now || now->Id() != account) return;
        auto answer = result.Parse<ApiNotices>();
        if (!answer) return;
        const std::vector<std::string> lines = NoticeLines(*answer);
        if (lines.empty()) return;
        std::string text;
        // All lines share one toast, separated by line breaks. The wallet is then pulled again,
        // since a settled load or withdrawal can mean a different balance.
        for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
        GameUi::Toast(s->Root(), text);
        WalletSync::Pull();
    });
}

// The flag is set when the dialog is shown, not when the request is sent, so a failed request does
// not use up the question.
void HomeScreen::AskWithdrawPassword() {
    if (askedWithdrawPassword_ || !online_) return;
    Kit::Weak<HomeScreen> self(this);
    Backend::Get("/api/me", [self](const BackendResult& result) {
        HomeScreen* s = self.Get();
        if (!s || !s->Root() || !result.Ok()) return;
        auto me = result.Parse<ApiMe>();
        if (!me || !me->user || me->user->hasWithdrawPassword || me->user->role == "admin") return;
        Element* host = s->DialogHost();
        const bool open =
            host && Query::First(*host, [](Element& e) { return e.Name() == Dialogs::OverlayName; });
        // An open dialog alone, such as the one from ShowAway, does not hold the question back; it
        // is skipped only if it has also been asked before, for instance by an earlier answer.
        if (open && s->askedWithdrawPassword_) return;
        s->askedWithdrawPassword_ = true;
        Kit::Weak<HomeScreen> again(s);
        Dialogs::ShowSetWithdrawPassword(host, [again](const std::string& message) {
            if (HomeScreen* h = again.Get(); h && h->Root()) GameUi::Toast(h->Root(), message);
        });
    });
}

void HomeScreen::Toast(const std::string& message) {
    if (Root()) GameUi::Toast(Root(), message);
}

// Undoes OnBind. Clearing nav_ also makes Bound() false, which turns late round and notice events
// into no-ops.
void HomeScreen::OnUnbind() {
    if (auto* language = languageButton_.Get(); language && languageClick_)
        language->UnregisterCallback(languageClick_);
    if (auto* signOut = signOutButton_.Get(); signOut && signOutClick_)
        signOut->UnregisterCallback(signOutClick_);
    languageClick_ = signOutClick_ = 0;
    navSub_.Reset();
    configSub_.Reset();
    focusSub_.Reset();
    roundsSub_.Reset();
    noticesSub_.Reset();
    poll_.Pause();
    noticeTimer_.Pause();
    liveTick_.Pause();
    // The poller was started on Owner() and is not a schedule of the root, so it has to be ended
    // by itself.
    if (auto* poller = livePoll_.Get()) poller->Destroy();
    livePoll_ = nullptr;
    balanceSub_.Reset();
    tabs_.clear();
    floorPoll_.Pause();
    nav_ = nullptr;
    hall_ = history_ = profile_ = nullptr;
    weekCard_ = resultsCard_ = nullptr;
    announce_ = nullptr;
    liveTiles_.clear();
    // The keys are raw pointers to labels of this page and must not outlive it.
    rolling_.clear();
}

}  // namespace Korvessa::UI

KIT_STATIC_RESET(Korvessa::UI::HomeScreen::Reset);
