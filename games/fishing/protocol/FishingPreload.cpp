/*
 * Runs the routines that download operator art into FishingAssets and load the packaged pictures
 * ahead of use. Run fetches the list again and again and gives each accepted one to Apply, which
 * clears slots no longer listed and sends changed ones through DownloadInto; Ensure takes the same
 * path for a table's own art. They share the one State behind S(), where applied tells what is in
 * place and loading what is under way. Reset raises the generation; DownloadInto, Apply and the
 * warm-up compare it after waiting, so that work begun earlier does not write into the new state.
 */
#include "games/fishing/protocol/FishingPreload.h"

#include <memory>
#include <set>

#include "games/fishing/protocol/FishingAssets.h"
#include "games/fishing/protocol/FishingLimits.h"
#include "kit/core/Component.h"
#include "kit/core/Image.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Texture.h"
#include "kit/net/Fetch.h"
#include "platform/services/Backend.h"
#include "platform/services/RemoteArt.h"
#include "platform/services/ServerPicker.h"
#include "platform/services/ServerSettings.h"

namespace Games::Fishing {

using Korvessa::Services::RemoteArt;
using Korvessa::Services::ServerPicker;
using Korvessa::Services::ServerSettings;

namespace {

class PreloadHost : public Kit::Component {
protected:
    void OnStart() override { StartRoutine(Run()); }

private:
    static Kit::Routine Run();
};

struct State {
    // Weak, so it reads as empty once the component is gone, and Boot then makes a new one.
    Kit::Weak<PreloadHost> host;
    std::map<std::string, std::string> applied;
    std::set<std::string> loading;
    bool warm = false;
    bool warming = false;
    uint64_t generation = 0;  // routines of an earlier generation leave the state alone
};

State& S() {
    static State state;
    return state;
}

// Marks a slot as downloading for as long as the routine frame holding it lives, so a routine that
// is stopped mid-download never leaves the slot blocked.
class LoadingMark {
public:
    explicit LoadingMark(std::string slot) : slot_(std::move(slot)), generation_(S().generation) {
        S().loading.insert(slot_);
    }
    ~LoadingMark() {
        // After a Reset the set is new and may hold a fresh mark for the same slot, which an old
        // mark must not erase.
        if (generation_ == S().generation) S().loading.erase(slot_);
    }
    // A copy would erase the slot when it dies, while the first mark's download may still run.
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;

private:
    std::string slot_;
    uint64_t generation_;
};

Kit::Pending<Kit::Net::Response> Get(std::string url, double timeoutSeconds, int64_t maxBytes) {
    Kit::Net::Request request;  // no headers: the player's token never goes with art
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    request.maxBytes = maxBytes;
    return Kit::Net::Fetch(std::move(request));
}

std::shared_ptr<Kit::Gfx::Texture> Decode(const Kit::Net::Response& response, const std::string& url) {
    if (!response.Ok()) return nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
    const std::optional<Kit::Image> image =
        Kit::Image::Decode({bytes, response.body.size()}, RemoteArt::PictureMaxPixels);
    if (!image) {
        Kit::Log::Warning("FishingPreload: " + url + " is not a picture within the limits");
        return nullptr;
    }
    Kit::Gfx::TextureOptions options;
    options.name = url;
    return Kit::Gfx::Texture::FromImage(*image, options);
}

Kit::Routine DownloadInto(ArtDto entry) {
    std::shared_ptr<Kit::Gfx::Texture> picture;
    {
        // The mark ends with this block, and from there to the end nothing waits: a routine
        // polling the slot finds either the mark or the final result.
        LoadingMark mark(entry.slot);
        const uint64_t generation = S().generation;
        Kit::Net::Response response =
            co_await Get(ServerSettings::BaseUrl() + entry.url, FishingPreload::PictureTimeoutSeconds,
                         RemoteArt::PictureMaxBytes);
        if (generation != S().generation) co_return;
        picture = Decode(response, entry.url);
    }
    if (!picture) co_return;  // the slot keeps what it had
    // "fish:" is 5 characters, so slot "fish:koi" sets the picture of "koi". Fish art carries its
    // frame grid and speed along; other slots take a plain texture.
    if (entry.slot.starts_with("fish:"))
        FishingAssets::SetFishPicture(entry.slot.substr(5), picture, entry.cols, entry.rows, entry.frames,
                                      entry.fps);
    else
        FishingAssets::SetOverride(entry.slot, picture);
    // Written only after success, so a failed slot still differs from its url and the next Apply
    // tries it again.
    S().applied[entry.slot] = entry.url;
}

Kit::Routine PreloadHost::Run() {
    co_await Kit::WaitRealSeconds(FishingPreload::FirstLookSeconds);
    while (true) {
        if (Korvessa::Services::Backend::Enabled()) {
            // Until the pick has ended the base address may still be a configured server that is
            // down, and a failed list costs the operator's art until the next look.
            if (!ServerPicker::Picked()) ServerPicker::Pick(nullptr);
            co_await Kit::WaitUntil([] { return !ServerPicker::Running(); });
            const Kit::Net::Response response =
                co_await Get(ServerSettings::BaseUrl() + FishingPreload::ArtListPath,
                             FishingPreload::ListTimeoutSeconds, FishingPreload::ListMaxBytes);
            std::optional<ArtList> list;
            if (response.Ok()) list = Kit::Json::Read<ArtList>(response.body);
            // A failed fetch, unreadable JSON and a refused list all end in the else branch below,
            // where the applied art stays. An accepted list without entries is different: it goes
            // to Apply and clears every slot.
            if (const auto why = list ? FishingLimits::Refusal(*list) : std::nullopt) {
                Kit::Log::Warning("[Fishing] refused the art list: " + *why);
                list.reset();
            }
            if (list)
                co_await FishingPreload::Apply(std::move(list->art));
            else
                Kit::Log::Info("FishingPreload: no art list this time (status " +
                               std::to_string(response.status) + ")");
        }
        co_await Kit::WaitRealSeconds(FishingPreload::LookEverySeconds);
    }
}

}  // namespace

KIT_STATIC_RESET(FishingPreload::Reset);

void FishingPreload::Reset() {
    State& s = S();
    // State{} alone would set the generation back to 0 and let a routine from the first generation
    // pass its check; going from 3 to 4 keeps old and new apart.
    const uint64_t generation = s.generation + 1;
    s = State{};
    s.generation = generation;
}

void FishingPreload::Boot() {
    if (S().host) return;
    Kit::SceneObject& object = Kit::SceneObject::Create("FishingPreload");
    object.KeepAcrossLoads();
    S().host = &object.AddComponent<PreloadHost>();
}

void FishingPreload::WarmWhenOpened() {
    Boot();
    State& s = S();
    // warming covers the frames between start and end of the warm-up, so a second opening in that
    // time starts nothing.
    if (s.warm || s.warming) return;
    s.warming = true;
    s.host->StartRoutine([]() -> Kit::Routine {
        const uint64_t generation = S().generation;
        co_await WarmBuiltIn();
        if (generation != S().generation) co_return;
        S().warm = true;
        S().warming = false;
    });
}

bool FishingPreload::Ready(const std::vector<ArtDto>* art) {
    if (!art) return true;
    const auto& applied = S().applied;
    for (const ArtDto& entry : *art) {
        if (entry.slot.empty()) continue;
        const auto it = applied.find(entry.slot);
        // After a failed download the slot is absent or still at its earlier url, so the answer
        // stays false until a later Apply succeeds.
        if (it == applied.end() || it->second != entry.url) return false;
    }
    return true;
}

void FishingPreload::Ensure(const std::vector<ArtDto>* art, std::function<void()> done) {
    Boot();
    // No list is treated as an empty one: Apply then returns every applied slot to the packaged
    // picture.
    std::vector<ArtDto> list = art ? *art : std::vector<ArtDto>{};
    S().host->StartRoutine([list = std::move(list), done = std::move(done)]() mutable -> Kit::Routine {
        co_await Apply(std::move(list));
        if (done) done();
    });
}

Kit::Routine FishingPreload::Apply(std::vector<ArtDto> art) {
    std::set<std::string> named;
    // A slot whose url is empty or skipped below still counts as named, so it keeps the picture it
    // has.
    for (const ArtDto& entry : art)
        if (!entry.slot.empty()) named.insert(entry.slot);
    // The loop walks a copy, because erasing from the map being walked would invalidate its
    // iterator.
    const std::map<std::string, std::string> applied = S().applied;
    for (const auto& [slot, url] : applied) {
        if (named.count(slot)) continue;
        FishingAssets::ClearOverride(slot);
        S().applied.erase(slot);
    }
    const uint64_t generation = S().generation;
    for (const ArtDto& entry : art) {
        if (entry.url.empty() || entry.slot.empty()) continue;
        if (!IsServerPath(entry.url)) {
            Kit::Log::Warning("FishingPreload: skipped the art of " + entry.slot + ": \"" + entry.url +
                              "\" is not a path on the game server");
            continue;
        }
        // Two Apply routines may want the same slot. The second looks again each frame until the
        // mark is gone: if the first applied the same url it moves on without a download,
        // otherwise it downloads the picture itself.
        while (true) {
            if (generation != S().generation) co_return;
            const auto it = S().applied.find(entry.slot);
            if (it != S().applied.end() && it->second == entry.url) break;
            if (S().loading.count(entry.slot)) {
                co_await Kit::NextFrame();
                continue;
            }
            co_await DownloadInto(entry);
            // One attempt per entry: leaving also after a failure keeps a dead address from being
            // asked for over and over.
            break;
        }
    }
}

// Named arrays rather than braced lists: a routine's loops run across frames.
constexpr const char* kWarmTextures[] = {"Sea/seabed_land", "Sea/seabed_port", "Table/bezel"};
constexpr const char* kWarmColours[] = {"blue", "cyan", "gold", "green", "pink", "purple", "red", "white"};
constexpr const char* kWarmTable[] = {"ui_tag",    "ui_card",   "ui_card_gold", "ui_close",
                                      "ui_frame",  "ui_plaque", "ui_pop_frame", "ui_tab_off",
                                      "ui_tab_on", "glass",     "panel"};
constexpr const char* kWarmFx[] = {"bullet", "bullet2", "muzzle", "glow", "shock", "flare", "streaks",
                                   "coin",   "digits",  "net",    "ring", "spark", "burst", "badge"};

Kit::Routine FishingPreload::WarmBuiltIn() {
    const std::vector<std::string> fish = FishingAssets::BuiltInFish();
    // The returned pictures are dropped, since the calls are made for the load itself; the wait
    // after each one spreads the work over frames.
    for (const std::string& id : fish) {
        FishingAssets::GetFish(id);
        co_await Kit::NextFrame();
    }
    for (int colour = 0; colour < 8; ++colour) {
        FishingAssets::CannonBase(colour, 0.297f);
        FishingAssets::CannonTurret(colour, 0.297f);
        co_await Kit::NextFrame();
    }
    for (const char* path : kWarmTextures) {
        FishingAssets::Texture(path);
        co_await Kit::NextFrame();
    }
    // Two textures for each of eight names, so 16 requests fall into one frame.
    for (const char* colour : kWarmColours) {
        FishingAssets::Texture(std::string("Cabinet/dome_") + colour);
        FishingAssets::Texture(std::string("Fx/btn_") + colour);
    }
    co_await Kit::NextFrame();
    for (const char* name : kWarmTable) FishingAssets::Texture(std::string("Table/") + name);
    co_await Kit::NextFrame();
    for (const char* name : kWarmFx) FishingAssets::Fx(name);
    co_await Kit::NextFrame();
}

// This is the live map, which routines change between frames: a caller that waits while walking it
// needs a copy.
const std::map<std::string, std::string>& FishingPreload::Applied() { return S().applied; }

bool FishingPreload::Warm() { return S().warm; }

bool FishingPreload::IsServerPath(const std::string& url) {
    // "/art/a.png" and "/" pass; "", "art/a.png", "//host/a.png" and "/\host" do not. The
    // backslash counts because URL parsers commonly read it as a slash. The size tests come first
    // so that url[0] and url[1] exist when read.
    return url.size() >= 1 && url[0] == '/' && (url.size() < 2 || (url[1] != '/' && url[1] != '\\'));
}

}  // namespace Games::Fishing
