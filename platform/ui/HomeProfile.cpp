// The profile tab: head, wallet, app link, invite, account facts, security, settings, sign-out.

#include "kit/text/Utf8.h"
#include "kit/ui/Button.h"
#include "platform/services/AccountPage.h"
#include "platform/services/Backend.h"
#include "platform/services/Brand.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/PlatformSettings.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/ServerSettings.h"
#include "platform/ui/AvatarArt.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HomeParts.h"
#include "platform/ui/HomeScreen.h"
#include "platform/ui/Pickers.h"

namespace Korvessa::UI {

using namespace Kit::UI;
using Korvessa::Core::Loc;
using namespace Korvessa::Services;
using HomeParts::AddBox;
using HomeParts::AddText;

namespace {

// A section header and the panel that takes the section's content.
Panel* Section(Element& host, const char* title) {
    // The header and the panel are siblings in the host, so sections appear in the order of the
    // calls. The host owns the returned panel.
    host.Add(GameUi::SectionHeader(title));
    return host.AddNew<Panel>();
}

void Note(Element& panel, const char* text, float marginTop) {
    Label* note = AddText(panel, "kv-note", Loc::T(text));
    note->Style().marginTop = marginTop;
    note->Style().textAlign = TextAnchor::MiddleLeft;
}

// Only the key is translated and upper-cased; the value is shown as given. The value label is
// returned so that the caller can fill it in later or move it.
Label* InfoRow(Element& panel, const char* key, std::string value) {
    Element* row = AddBox(panel, "kv-info");
    AddText(*row, "kv-info__key", Kit::Text::ToUpperInvariant(Loc::T(key)));
    return AddText(*row, "kv-info__value", std::move(value));
}

}  // namespace

// Builds the address of the QR page on the same site as the invite link, so the picture matches
// the website that was picked. With code AB12, a link of the form base/i/AB12 becomes
// base/qr/AB12, and whatever follows the code is dropped. A link without that marker, or with
// nothing in front of it, falls back to the server's own base address.
std::string HomeScreen::ShareQrUrl(const std::string& inviteLink, const std::string& code) {
    const std::string marker = "/i/" + code;
    const std::size_t at = inviteLink.find(marker);
    if (!inviteLink.empty() && at != std::string::npos && at > 0)
        return inviteLink.substr(0, at) + "/qr/" + code;
    return ServerSettings::BaseUrl() + "/qr/" + code;
}

// Drops sites without a host and repeats of a host, keeping the first of each and the original
// order: hosts a, (empty), b, a become a, b. The site picker uses the host as option id, so hosts
// have to be unique and non-empty.
std::vector<HomeScreen::ApiInviteSite> HomeScreen::UsableSites(const std::vector<ApiInviteSite>& sites) {
    std::vector<ApiInviteSite> usable;
    for (const ApiInviteSite& site : sites) {
        if (site.host.empty()) continue;
        bool seen = false;
        for (const ApiInviteSite& kept : usable) seen = seen || kept.host == site.host;
        if (!seen) usable.push_back(site);
    }
    return usable;
}

// The value is a function, called at the moment of the click, so a button can copy something that
// changes after it was built, such as the link of the selected site. The toast text is passed
// untranslated and translated when it is shown.
std::unique_ptr<Element> HomeScreen::CopyButton(std::function<std::string()> value, std::string toast,
                                                const std::string& name) {
    auto button = std::make_unique<Kit::UI::Button>(Loc::T("COPY"));
    button->AddClass("my-copy");
    button->SetName(name);
    Kit::Weak<HomeScreen> self(this);
    Kit::Weak<Kit::UI::Button> ref(button.get());
    button->OnClicked([self, ref, value, toast] {
        Kit::UI::Button* b = ref.Get();
        HomeScreen* s = self.Get();
        if (!b || !s || !s->Root()) return;
        ClipboardText::Copy(value());
        b->SetText(Loc::T("COPIED"));
        b->AddClass("my-copy--done");
        // Holds only a weak reference, because the tab can be rebuilt and the button destroyed
        // during the 1.6 seconds before the label changes back.
        b->Schedule([ref] {
             if (Kit::UI::Button* again = ref.Get()) {
                 again->SetText(Loc::T("COPY"));
                 again->RemoveClass("my-copy--done");
             }
         }).StartingIn(1600);
        s->Toast(Loc::T(toast));
    });
    return button;
}

// Builds the whole tab in display order. The stored element references are reset first, so that a
// build that stops early, because nobody is signed in, or that leaves out the online sections
// doesn't keep pointers to removed elements. Replies still on their way for the old tab are
// recognised by these references and dropped.
void HomeScreen::BuildProfile(Element* host) {
    if (!host) return;
    host->Clear();
    profileSubs_.clear();
    signOutButton_ = nullptr;
    memberSince_ = nullptr;
    lastLogin_ = nullptr;
    inviteHost_ = nullptr;
    myAvatar_ = nullptr;
    PlayerProfile* player = PlatformServices::Auth().Current();
    if (!player) return;
    Kit::Weak<HomeScreen> self(this);
    // Shared by a tap on the picture and by the button. The screen is checked twice, on opening
    // the picker and again when it reports back, since it may have closed in between.
    auto pick = [self] {
        HomeScreen* s = self.Get();
        if (!s || !s->Root()) return;
        Kit::Weak<HomeScreen> again(s);
        AvatarArt::Pick(s->DialogHost(), PlatformServices::Auth().Current(), [again] {
            if (HomeScreen* h = again.Get(); h && h->Root()) h->RefreshAvatars();
        });
    };

    Element* head = AddBox(*host, "kv-profile");
    head->AddClass("my-head");
    Element* avatar = AddBox(*head, "kv-avatar");
    avatar->AddClass("kv-avatar--large");
    avatar->SetName("my-avatar");
    AddText(*avatar, "kv-avatar__letter", "");
    myAvatar_ = avatar;
    AvatarArt::Apply(avatar, *player);
    avatar->RegisterCallback<ClickEvent>([pick](ClickEvent&) { pick(); });
    auto* change = head->AddNew<Kit::UI::Button>(Loc::T("CHANGE AVATAR"));
    change->AddClass("av-change");
    change->SetName("change-avatar");
    change->OnClicked(pick);
    AddText(*head, "kv-profile__name", Kit::Text::ToUpperInvariant(player->DisplayName()));
    AddText(*head, "kv-profile__status",
            player->IsGuest() ? Loc::T("GUEST PLAYER") : Kit::Text::ToUpperInvariant(Brand::DisplayName()));
    const std::string playerId = player->PlayerId();
    if (!playerId.empty()) {
        Element* pill = AddBox(*head, "my-pill");
        AddText(*pill, "my-pill__text", Loc::T("PLAYER ID") + "  " + playerId);
        pill->Add(CopyButton([playerId] { return playerId; }, "Player ID copied", "copy-player-id"));
    }
    auto* points = head->AddNew<PointsBadge>();
    points->AddClass("kv-profile__points");
    BindBalance(points);

    // Wallet, app link and invite are built only when the screen is online. The same condition
    // guards the account dates and the security section below.
    if (online_) {
        Panel* wallet = Section(*host, "WALLET");
        Element* row = AddBox(*wallet, "wl-row");
        row->Add(WalletButton("LOAD", "load", ButtonVariant::Primary))->SetName("my-wallet-load");
        row->Add(WalletButton("WITHDRAW", "withdraw", ButtonVariant::Secondary))
            ->SetName("my-wallet-withdraw");
        Element* second = AddBox(*wallet, "wl-row");
        second->AddClass("wl-row--second");
        second->Add(WalletButton("MY REQUESTS", "requests", ButtonVariant::Secondary))
            ->SetName("my-wallet-requests");
        second->Add(WalletButton("HELP", "help", ButtonVariant::Secondary))->SetName("my-wallet-help");

        // Takes both a configured app address and the operator's switch. The address is appended
        // to the server's base address, so it has to be a path on that server.
        if (!RemoteConfig::AppUrl().empty() && RemoteConfig::ShowAppSection()) {
            Panel* app = Section(*host, "APP");
            const std::string appLink = ServerSettings::BaseUrl() + RemoteConfig::AppUrl();
            app->Add(CopyButton([appLink] { return appLink; }, "App link copied", "copy-app-link"));
            Note(*app, "Send this link to a friend: it downloads the Android app.", 10);
        }
        // An empty box that holds the invite's place between the sections above and ACCOUNT. The
        // reply arrives later and fills it in, so the section doesn't end up at the bottom of the
        // tab. If no usable invite comes back, the box stays empty.
        inviteHost_ = AddBox(*host, "my-invite-host");
        LoadInvite();
    }

    Panel* account = Section(*host, "ACCOUNT");
    InfoRow(*account, "Username", player->DisplayName());
    if (!playerId.empty()) {
        // The id has to sit next to a copy button, but InfoRow puts the value directly in the row.
        // The label is therefore taken out and placed in a new box on the right together with the
        // button. The row is read from the label's parent first, while the label is still
        // attached.
        Label* value = InfoRow(*account, "Player ID", playerId);
        Element* row = value->Parent();
        auto right = std::make_unique<Element>();
        right->AddClass("my-info__right");
        Element* r = row->Add(std::move(right));
        r->Add(value->RemoveFromHierarchy());
        r->Add(CopyButton([playerId] { return playerId; }, "Player ID copied", "copy-account-id"));
    }
    if (online_) {
        // The dash is a placeholder until RefreshAccount gets its answer, and it stays if the
        // request fails. Offline, neither row exists and memberSince_ stays null, which makes
        // RefreshAccount return at once.
        memberSince_ = InfoRow(*account, "Member since", "-");
        lastLogin_ = InfoRow(*account, "Last sign-in", "-");
    }

    if (online_) {
        Panel* security = Section(*host, "SECURITY");
        // Handed to both password dialogs, which report back through it; the message is shown as a
        // toast if the screen still exists.
        auto report = [self](const std::string& message) {
            if (HomeScreen* s = self.Get()) s->Toast(message);
        };
        auto* login =
            security->AddNew<PlatformButton>(Loc::T("CHANGE LOGIN PASSWORD"), ButtonVariant::Secondary);
        login->SetName("change-password");
        login->AddClass("my-action");
        login->OnClicked([self, report] {
            if (HomeScreen* s = self.Get(); s && s->Root())
                Dialogs::ShowChangePassword(s->DialogHost(), report);
        });
        auto* withdraw =
            security->AddNew<PlatformButton>(Loc::T("CHANGE WITHDRAWAL PASSWORD"), ButtonVariant::Secondary);
        withdraw->SetName("change-withdraw-password");
        withdraw->AddClass("my-action");
        withdraw->Style().marginTop = 10.0f;
        withdraw->OnClicked([self, report] {
            if (HomeScreen* s = self.Get(); s && s->Root())
                Dialogs::ShowChangeWithdrawPassword(s->DialogHost(), report);
        });
        Note(*security, "Changing it signs your other devices out.", 12);
    }

    Panel* settings = Section(*host, "SETTINGS");
    AddText(*settings, "my-setting", Loc::T("GRAPHICS"));
    auto* quality = settings->AddNew<SegmentedControl>();
    // The option ids are the numeric quality levels as text. They are compared with the stored
    // level and parsed back by std::stoi, which throws on anything that isn't a number, so a new
    // option needs a numeric id too.
    for (auto [id, label] : {std::pair{"0", "LOW"}, {"1", "MEDIUM"}, {"2", "HIGH"}}) {
        quality->AddOption(id, label);
        quality->OptionButton(id)->SetName(std::string("quality-") + id);
    }
    const std::string current = std::to_string(PlatformSettings::Quality());
    // A stored level without an option, for instance 3, leaves the control without a selection
    // made here. Selecting comes before subscribing, so showing the stored level can't write it
    // back to the settings.
    if (quality->OptionButton(current)) quality->Select(current, false);
    profileSubs_.push_back(quality->Changed.Subscribe(
        [](const std::string& id) { PlatformSettings::SetQuality(std::stoi(id)); }));
    Note(*settings, "Lower graphics run smoother on older phones.", 10);

    auto* signOut = host->AddNew<PlatformButton>("SIGN OUT", ButtonVariant::Secondary);
    signOut->SetName("signout-button");
    signOut->Style().marginTop = 12.0f;
    signOutButton_ = signOut;
    signOutClick_ = signOut->OnClicked([self] {
        if (HomeScreen* s = self.Get(); s && s->Root()) s->OnSignOut();
    });
    Loc::Apply(host);
    // Comes last because it fills the date labels created above.
    RefreshAccount();
}

// The session is ended before the scene changes, so the login scene starts with the player already
// signed out.
void HomeScreen::OnSignOut() {
    PlatformServices::Auth().SignOut();
    SceneFlow::GoToLogin();
}

// The same picture appears in the top bar and in this tab. Either element may be absent, so each
// is checked by itself.
void HomeScreen::RefreshAvatars() {
    const PlayerProfile* player = PlatformServices::Auth().Current();
    if (!player) return;
    if (topAvatar_) AvatarArt::Apply(topAvatar_, *player);
    if (myAvatar_) AvatarArt::Apply(myAvatar_, *player);
}

// The reply holds on to the two labels, not to the screen. If the tab is rebuilt while the request
// runs, the old labels are gone or no longer attached to a panel and the reply is ignored; the
// rebuild has sent its own request for the new ones.
void HomeScreen::RefreshAccount() {
    if (!online_ || !memberSince_) return;
    Kit::Weak<Label> since = memberSince_, last = lastLogin_;
    Backend::Get("/api/me", [since, last](const BackendResult& result) {
        Label* s = since.Get();
        if (!s || !s->GetPanel() || !result.Ok()) return;
        auto answer = result.Parse<MeAnswer>();
        if (!answer || !answer->user) return;
        // LocalDate turns a missing timestamp of zero into a dash, so a row never shows a date
        // from 1970 for it.
        s->SetText(LocalDate(answer->user->createdAt, "d MMM yyyy"));
        if (Label* l = last.Get()) l->SetText(LocalDate(answer->user->lastLoginAt, "d MMM yyyy, HH:mm"));
    });
}

// Fetches the invite and passes it to BuildInvite, but only if the box that was there when the
// request started is still the current one. After a rebuild the two differ, and the late reply is
// dropped instead of filling the new box a second time. An invite without a code builds nothing.
void HomeScreen::LoadInvite() {
    if (!online_ || !inviteHost_) return;
    Kit::Weak<HomeScreen> self(this);
    Kit::Weak<Element> host = inviteHost_;
    Backend::Get("/api/me/invite", [self, host](const BackendResult& result) {
        HomeScreen* s = self.Get();
        if (!s || !s->Root() || !host || host.Get() != s->inviteHost_.Get() || !result.Ok()) return;
        auto answer = result.Parse<ApiInviteAnswer>();
        if (!answer || !answer->invite || answer->invite->code.value_or("").empty()) return;
        s->BuildInvite(*answer->invite);
    });
}

// Fills the reserved box with the code, link, QR picture and, for several sites, a picker. The
// elements that depend on the site are created empty and stored in inviteLink_ and qr_; ShowSite
// fills them at the end and again on each pick.
void HomeScreen::BuildInvite(const ApiInvite& invite) {
    Element* host = inviteHost_.Get();
    if (!host) return;
    host->Clear();
    invite_ = invite;
    sites_ = UsableSites(invite.sites);
    // A picker makes sense only from two sites up. Below that the list is replaced by a single
    // entry with an empty host, so the code further down can treat both cases alike: there is
    // always at least one site to show.
    if (sites_.size() < 2) {
        // One site (or none): the invite's own link and picture.
        sites_.clear();
        sites_.push_back(ApiInviteSite{std::string(), invite.link, invite.qrPng});
    }
    const std::size_t first = invite.current >= 0 && static_cast<std::size_t>(invite.current) < sites_.size()
                                  ? static_cast<std::size_t>(invite.current)
                                  : 0;
    const std::string code = invite.code.value_or("");
    host->Add(GameUi::SectionHeader(Loc::T("MY INVITE")));
    Panel* panel = host->AddNew<Panel>();
    panel->AddClass("iv-panel");
    Element* row = AddBox(*panel, "iv-row");
    Element* qr = AddBox(*row, "iv-qr");
    qr->SetName("invite-qr");
    qr_ = qr;
    Element* text = AddBox(*row, "iv-text");
    AddText(*text, "iv-code", code)->SetName("invite-code");
    text->Add(CopyButton([code] { return code; }, "Invite code copied", "copy-invite-code"));
    Label* link = AddText(*text, "iv-link", "");
    link->SetName("invite-link");
    inviteLink_ = link;
    AddText(
        *text, "iv-note",
        Loc::T(
            "Share this QR code or link to invite people. They can sign up in the browser, or download the "
            "Android app from the same page."))
        ->AddClass("kv-note");
    Kit::Weak<HomeScreen> self(this);
    // Reads currentSite_ when clicked, so it copies the link of the site selected at that moment,
    // not the one selected when the panel was built.
    auto copy = CopyButton(
        [self] {
            HomeScreen* s = self.Get();
            return s ? s->currentSite_.link : std::string();
        },
        "Invite link copied", "copy-invite-link");
    copy->AddClass("iv-btn");
    text->Add(std::move(copy));
    auto* share = text->AddNew<PlatformButton>(Loc::T("SHARE / SAVE QR"), ButtonVariant::Secondary);
    share->SetName("share-qr");
    share->AddClass("my-copy");
    share->AddClass("iv-btn");
    share->AddClass("iv-btn--outline");
    // The code is captured by value because it stays the same for all sites, while the link is
    // read from currentSite_ on each click.
    share->OnClicked([self, code] {
        if (HomeScreen* s = self.Get(); s && s->Root())
            AccountPage::OpenUrl(ShareQrUrl(s->currentSite_.link, code));
    });
    loadCounter_ = 0;
    if (sites_.size() >= 2) {
        auto pickLabel = std::make_unique<Label>(Loc::T("Website for the person you invite:"));
        pickLabel->AddClass("iv-pick");
        // The label and the control both go in front of the row, so its index is looked up anew
        // for each insert. With the row at 0, the label takes 0 and pushes the row to 1; the
        // control then takes 1, giving label, control, row.
        panel->Insert(panel->IndexOf(row), std::move(pickLabel));
        auto seg = std::make_unique<SegmentedControl>();
        seg->AddClass("iv-seg");
        for (std::size_t i = 0; i < sites_.size(); ++i) {
            seg->AddOption(sites_[i].host, sites_[i].host);
            seg->OptionButton(sites_[i].host)->SetName("invite-site-" + std::to_string(i));
        }
        seg->Select(sites_[first].host, false);
        // The control reports only the option id, which is the host, so the full site is looked up
        // in sites_. The first match is the right one because UsableSites has removed duplicates.
        profileSubs_.push_back(seg->Changed.Subscribe([self](const std::string& id) {
            HomeScreen* s = self.Get();
            if (!s || !s->Root()) return;
            for (const ApiInviteSite& site : s->sites_)
                if (site.host == id) {
                    s->ShowSite(site);
                    return;
                }
        }));
        panel->Insert(panel->IndexOf(row), std::move(seg));
    }
    Loc::Apply(host);
    // Needs inviteLink_ and qr_ to be set, so it has to stay after the panel is built.
    ShowSite(sites_[first]);
}

// Makes a site the current one: the link text changes at once, the QR picture follows when its
// download finishes. The copy and share buttons read currentSite_, so they follow along without
// being rebuilt.
void HomeScreen::ShowSite(const ApiInviteSite& site) {
    currentSite_ = site;
    if (Label* link = inviteLink_.Get()) link->SetText(site.link);
    // Numbers the downloads so that only the latest may set the picture. If site A starts load 1
    // and site B load 2, and A's picture arrives last, 1 no longer equals the counter 2 and it is
    // discarded; otherwise the QR code would lead to a different site than the link beside it.
    const int32_t load = ++loadCounter_;
    Kit::Weak<HomeScreen> self(this);
    Kit::Weak<Element> qr = qr_;
    // The picture's address is a path on the server, which is why the base address goes in front,
    // also when the site has a different host.
    RemoteArt::Download(ServerSettings::BaseUrl() + site.qrPng,
                        [self, qr, load](std::shared_ptr<Kit::Gfx::Texture> picture) {
                            HomeScreen* s = self.Get();
                            Element* target = qr.Get();
                            if (!s || !target || !picture || load != s->loadCounter_) return;
                            BackgroundImage image;
                            image.texture = std::move(picture);
                            target->Style().backgroundImage = image;
                        });
}

}  // namespace Korvessa::UI
