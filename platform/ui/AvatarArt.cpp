/*
 * Decides what an avatar element shows: the cached photo if it matches the player's account and
 * version, otherwise an icon on a coloured circle. A missing photo is downloaded in the background
 * and the element is painted again when it arrives. One process-wide cache holds a single photo,
 * and its generation number cuts off downloads started before a reset. Sync and the picker change
 * the profile only after checking that the same account is still signed in, then tell the caller
 * through a callback so that it can repaint.
 */
#include "platform/ui/AvatarArt.h"

#include <memory>

#include "kit/core/Image.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Weak.h"
#include "kit/gfx/Texture.h"
#include "kit/net/Http.h"
#include "kit/text/Utf8.h"
#include "kit/ui/Button.h"
#include "kit/ui/Query.h"
#include "kit/ui/StyleSheet.h"
#include "kit/ui/TextElement.h"
#include "platform/services/AccountPage.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Backend.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/ServerSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Widgets.h"

namespace Korvessa::UI {

KIT_JSON_RECORD(AvatarArt::Request, avatar)

using namespace Kit::UI;
using Korvessa::Core::Loc;
using Korvessa::Services::Backend;
using Korvessa::Services::BackendResult;
using Korvessa::Services::PlayerProfile;

// Twelve avatars share six icons, so numbers n and n + 6 look alike except for the hue, which lies
// 180 degrees apart: 1 and 7 are both "profile", at 0 and 180.
const std::array<const char*, 6> AvatarArt::Icons = {"profile", "horse", "dog", "star", "trophy", "coin"};

namespace {

// The picture, version and owner belong together and are replaced together once a download has
// been decoded. A failed download leaves the earlier picture in place.
struct PhotoCache {
    std::shared_ptr<Kit::Gfx::Texture> picture;
    int64_t version = 0;
    std::string owner;  // the account it was fetched for: versions are numbered per account
    bool running = false;
    uint64_t generation = 0;  // a download of an earlier generation ends without effect
};

PhotoCache& Cache() {
    static PhotoCache cache;
    return cache;
}

std::string SignedInId() {
    const PlayerProfile* current = Korvessa::Services::PlatformServices::Auth().Current();
    return current ? current->Id() : std::string();
}

// The player still is the signed-in account the request was sent for.
bool StillCurrent(PlayerProfile* player, const std::string& id) {
    // The pointer is compared with the current account before it is dereferenced. A callback may
    // hold a player that no longer exists, and only the match shows that it can be read. The id is
    // checked too because the same object may by then stand for another account.
    return player && Korvessa::Services::PlatformServices::Auth().Current() == player && player->Id() == id;
}

const Kit::Color kPhotoBackdrop{0.1f, 0.12f, 0.18f, 1.0f};

}  // namespace

KIT_STATIC_RESET(AvatarArt::Reset);

void AvatarArt::Reset() {
    PhotoCache& c = Cache();
    c.picture.reset();
    c.version = 0;
    c.owner.clear();
    c.running = false;
    // The counter goes up instead of back to zero. A download still under way then sees a
    // different number and leaves the cache alone, including the running flag of a download
    // started after the reset.
    ++c.generation;
}

int64_t AvatarArt::CachedVersion() { return Cache().picture ? Cache().version : 0; }

int32_t AvatarArt::HueOf(int32_t index, std::optional<std::string_view> seed) {
    // Painted avatars are spread 30 degrees apart, from 0 for number 1 to 330 for number 12.
    if (index >= 1 && index <= Count) return (index - 1) * 30;
    // 17, then hash * 31 + unit over the UTF-16 units, wrapping like a 32-bit signed integer.
    uint32_t hash = 17;
    // The seed "A" gives 17 * 31 + 65 = 592, and 592 % 360 is a hue of 232. A null or empty seed
    // leaves the hash at 17. The unsigned type makes the wrapping well defined.
    for (char16_t unit : Kit::Text::ToUtf16(seed.value_or(std::string_view())))
        hash = hash * 31u + static_cast<uint32_t>(unit);
    // Widened to 64 bits before the sign is dropped, because the lowest 32-bit value has no
    // positive counterpart in 32 bits.
    const int64_t value = static_cast<int32_t>(hash);
    return static_cast<int32_t>((value < 0 ? -value : value) % 360);
}

Kit::Color AvatarArt::ColourOf(int32_t index, std::optional<std::string_view> seed) {
    const Kit::Color rgb = Kit::Color::HSVToRGB(static_cast<float>(HueOf(index, seed)) / 360.0f, 0.5f, 0.66f);
    // Stored with 8 bits a channel, like every colour painted in code.
    return Kit::Color(Kit::Color32(Kit::Color(rgb.r, rgb.g, rgb.b, 1.0f)));
}

void AvatarArt::Paint(Element* circle, GameIcon* icon, int32_t index, std::optional<std::string_view> seed) {
    const bool painted = index >= 1 && index <= Count;
    // The index is checked before it is used, so 0 or a number above 12 gets the profile icon and
    // a hue from the seed.
    if (icon) icon->SetIcon(painted ? Icons[static_cast<size_t>((index - 1) % 6)] : "profile");
    if (circle) circle->Style().backgroundColor = ColourOf(index, seed);
}

// Can be called again on the same element: it reuses the icon it finds and sets or clears the
// photo each time, so an element may change from one player or picture to another.
void AvatarArt::Apply(Element* avatar, const PlayerProfile& player) {
    if (!avatar) return;
    for (Element* e : Query::ByClass(*avatar, "kv-avatar__letter"))
        if (dynamic_cast<TextElement*>(e)) SetShown(*e, false);
    GameIcon* icon = nullptr;
    for (Element* e : Query::ByClass(*avatar, "kv-avatar__icon"))
        if ((icon = dynamic_cast<GameIcon*>(e))) break;
    if (!icon) {
        icon = avatar->AddNew<GameIcon>();
        icon->SetPickingMode(PickingMode::Ignore);
        icon->AddClass("kv-avatar__icon");
    }

    if (player.Photo() > 0 && Backend::Enabled()) {
        const PhotoCache& c = Cache();
        // The version alone is not enough, since two accounts can both have a photo numbered 3.
        // The texture is also tested because LoadPhoto destroys the old one when it caches a new
        // one.
        if (c.picture && !c.picture->Destroyed() && c.version == player.Photo() && c.owner == player.Id()) {
            BackgroundImage photo;
            photo.texture = c.picture;
            avatar->Style().backgroundImage = photo;
            avatar->Style().backgroundScaleMode = ScaleMode::ScaleAndCrop;
            avatar->Style().backgroundColor = kPhotoBackdrop;
            SetShown(*icon, false);
            return;
        }
        Kit::Weak<Element> weak(avatar);
        // The lambda keeps its own copy of the player, so the caller's object need not outlive the
        // download. Until the photo arrives, the code below shows the painted avatar.
        LoadPhoto(player.Photo(), [weak, player] {
            Element* again = weak.Get();
            if (again && again->GetPanel()) Apply(again, player);
        });
    }
    // Removes a photo left from an earlier call, which would otherwise cover the colour.
    avatar->Style().backgroundImage = BackgroundImage();
    SetShown(*icon, true);
    // The player id is the preferred seed because it keeps the hue the same when the display name
    // changes.
    Paint(avatar, icon, player.Avatar(),
          player.PlayerId().empty() ? std::string_view(player.DisplayName())
                                    : std::string_view(player.PlayerId()));
}

// The version is not sent to the server; it is only recorded with the picture so that Apply can
// match it later. Without a server or a token nothing starts and done never runs.
void AvatarArt::LoadPhoto(int64_t version, std::function<void()> done) {
    PhotoCache& c = Cache();
    if (c.running || !Backend::Enabled()) return;
    const std::string token = Backend::Token();
    if (token.empty()) return;
    c.running = true;
    Kit::Net::Request request;
    // Only ever the configured server's own address: the token goes nowhere else.
    request.url = Korvessa::Services::ServerSettings::BaseUrl() + "/api/me/avatar-photo";
    request.headers.emplace_back("Authorization", "Bearer " + token);
    // A stalled download must not hold the single download slot for good.
    request.timeoutSeconds = Korvessa::Services::RemoteArt::PictureTimeoutSeconds;
    request.maxBytes = Korvessa::Services::RemoteArt::PictureMaxBytes;
    // Remembered at the start and compared on arrival, so that a photo requested for one account
    // is not cached after another has signed in.
    const std::string owner = SignedInId();
    const uint64_t generation = c.generation;
    Kit::Net::Http::Send(std::move(request), [version, owner, generation,
                                              done = std::move(done)](Kit::Net::Response response) {
        PhotoCache& c = Cache();
        if (generation != c.generation) return;
        // The slot is released before the result is examined, so a failed or unreadable picture
        // does not block the next download.
        c.running = false;
        if (!response.Ok() || owner != SignedInId()) return;
        const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
        std::optional<Kit::Image> image = Kit::Image::Decode({bytes, response.body.size()},
                                                             Korvessa::Services::RemoteArt::PictureMaxPixels);
        if (!image) return;
        Kit::Gfx::TextureOptions options;
        options.name = "AvatarPhoto";
        // Elements that showed the old picture may still share its pointer, so dropping the
        // cache's own reference would not be enough to free the texture.
        if (c.picture) c.picture->Destroy();
        c.picture = Kit::Gfx::Texture::FromImage(*image, options);
        c.version = version;
        c.owner = owner;
        if (done) done();
    });
}

void AvatarArt::Sync(PlayerProfile* player, std::function<void()> changed) {
    if (!player || !Backend::Enabled()) return;
    const std::string id = player->Id();
    Backend::Get(
        "/api/me",
        [player, id, changed = std::move(changed)](const BackendResult& result) {
            if (!result.Ok() || !StillCurrent(player, id)) return;
            const std::optional<Korvessa::Services::ApiMe> me = result.Parse<Korvessa::Services::ApiMe>();
            if (!me || !me->user) return;
            // Equal values end here without running changed, which spares the caller a needless
            // repaint.
            if (me->user->avatar == player->Avatar() && me->user->photo == player->Photo()) return;
            player->SetAvatar(me->user->avatar);
            player->SetPhoto(me->user->photo);
            if (changed) changed();
        },
        true);
}

void AvatarArt::Pick(Element* host, PlayerProfile* player, std::function<void()> changed) {
    if (!host || !player) return;
    auto made = std::make_unique<Element>();
    Element* cover = made.get();
    cover->SetName(PickerName);
    cover->AddClass("dlg");
    if (auto sheet = StyleSheet::Load(Dialogs::StyleSheetPath)) cover->AddStyleSheet(sheet);
    // Clicks on the card also reach this callback as they bubble up. Comparing the target closes
    // the picker only for a click on the cover itself.
    cover->RegisterCallback<ClickEvent>([cover](ClickEvent& e) {
        if (e.Target() == cover) cover->RemoveFromHierarchy();
    });
    Element* card = cover->AddNew<Element>();
    card->AddClass("ex-card");
    Element* top = card->AddNew<Element>();
    top->AddClass("ex-top");
    top->AddNew<Label>(Loc::T("CHOOSE YOUR AVATAR"))->AddClass("ex-title");
    Button* close = top->AddNew<Button>("x");
    close->AddClass("ex-x");
    close->SetName("avatar-picker-x");
    close->OnClicked([cover] { cover->RemoveFromHierarchy(); });

    Kit::Weak<Element> weakHost(host);
    if (Backend::Enabled()) {
        auto* upload = card->AddNew<PlatformButton>(Loc::T("UPLOAD MY PHOTO"), ButtonVariant::Secondary);
        upload->AddClass("av-upload");
        upload->SetName("avatar-upload");
        upload->OnClicked([cover, weakHost] {
            cover->RemoveFromHierarchy();
            Korvessa::Services::AccountPage::Open("profile", [weakHost](const std::string& message) {
                if (Element* h = weakHost.Get()) GameUi::Toast(h, Loc::T(message));
            });
        });
    }

    Element* grid = card->AddNew<Element>();
    grid->AddClass("av-grid");
    // One flag is shared by all the options, so while a choice is being saved, a press on another
    // is ignored.
    auto busy = std::make_shared<bool>(false);
    const std::string id = player->Id();
    // The callback is moved once into shared storage because each of the twelve options needs it.
    auto shared = std::make_shared<std::function<void()>>(std::move(changed));
    for (int32_t n = 1; n <= Count; ++n) {
        Button* option = grid->AddNew<Button>();
        option->AddClass("av-opt");
        option->SetName("avatar-" + std::to_string(n));
        // An uploaded photo takes precedence over the painted number, so no option is marked while
        // there is one.
        if (player->Photo() == 0 && player->Avatar() == n) option->AddClass("av-opt--on");
        auto* icon = option->AddNew<GameIcon>();
        icon->SetPickingMode(PickingMode::Ignore);
        icon->AddClass("kv-avatar__icon");
        Paint(option, icon, n, std::nullopt);
        Kit::Weak<Element> weakCover(cover);
        option->OnClicked([n, player, id, busy, shared, weakCover, weakHost] {
            if (*busy || !StillCurrent(player, id)) return;
            // Clearing the photo is what makes the choice visible, since Apply prefers a photo to
            // a painted avatar. The handlers test StillCurrent before they call this, because it
            // writes through the plain player pointer.
            auto chosen = [n, player, shared, weakCover] {
                player->SetAvatar(n);
                player->SetPhoto(0);
                if (Element* c = weakCover.Get()) c->RemoveFromHierarchy();
                if (*shared) (*shared)();
            };
            // Without a server there is nothing to wait for, so the choice is applied to the
            // profile at once.
            if (!Backend::Enabled()) {
                chosen();
                return;
            }
            *busy = true;
            Request body;
            body.avatar = n;
            Backend::Post(
                "/api/me/avatar", body,
                [busy, chosen, player, id, weakHost](const BackendResult& result) {
                    *busy = false;
                    if (!StillCurrent(player, id)) return;
                    if (result.Ok()) {
                        chosen();
                        return;
                    }
                    // After a failure the profile is unchanged and the picker stays open, so the
                    // player can try again.
                    if (Element* h = weakHost.Get())
                        GameUi::Toast(h, Loc::T(result.Message.value_or("Could not save the avatar.")));
                },
                true);
        });
    }
    host->Add(std::move(made));
}

}  // namespace Korvessa::UI
