/*
 * Turns a game slot or a path into a full address and shows the picture behind it, from the cache
 * when it is there and through a download otherwise. Fetch is the one route into the cache: Apply
 * and ApplyPath reach it with a target element, Preload without one, so that later calls find
 * their pictures waiting. A failed download stores nothing, and the next request for that address
 * tries again. All of this shares one State, whose generation number ties each running download to
 * the cache it was started for.
 */
#include "platform/services/RemoteArt.h"

#include <map>
#include <set>
#include <vector>

#include "kit/core/Image.h"
#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Weak.h"
#include "kit/gfx/Texture.h"
#include "kit/net/Http.h"
#include "kit/ui/Element.h"
#include "platform/services/Backend.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServerSettings.h"

namespace Korvessa::Services {

namespace {

struct State {
    // Keyed by full address. An entry can outlast its texture's destruction; Cached then reports a
    // miss and the next successful download replaces it.
    std::map<std::string, std::shared_ptr<Kit::Gfx::Texture>> cache;
    uint64_t generation = 0;  // downloads of an earlier generation end without effect
};

State& S() {
    static State state;
    return state;
}

// What ApplyShaped keeps in an element's user-data slot.
struct ShapedSlot {
    std::string slot;
};

// Holding the pointer is not enough, since a texture can be destroyed while the cache still shares
// ownership of it.
bool Live(const std::shared_ptr<Kit::Gfx::Texture>& texture) { return texture && !texture->Destroyed(); }

void Show(Kit::UI::Element& target, std::shared_ptr<Kit::Gfx::Texture> texture) {
    Kit::UI::BackgroundImage picture;
    picture.texture = std::move(texture);
    target.Style().backgroundImage = std::move(picture);
}

// Downloads into the cache and then shows the picture on the target, when one was given and it is
// still on a panel. done (may be empty) runs once whatever the outcome.
void Fetch(const std::string& url, std::optional<Kit::Weak<Kit::UI::Element>> target,
           std::function<void()> done) {
    // The number is taken before the request leaves. If a download starts at generation 0 and a
    // Reset makes it 1, its answer returns early, before the cache, the target and done are
    // touched.
    const uint64_t generation = S().generation;
    RemoteArt::Download(
        url, [url, target, generation, done = std::move(done)](std::shared_ptr<Kit::Gfx::Texture> texture) {
            if (generation != S().generation) return;
            if (texture) {
                S().cache[url] = texture;
                if (target) {
                    // The weak reference lets the element go away during the download. The picture
                    // is cached by then in either case, so another element can still use it.
                    Kit::UI::Element* element = target->Get();
                    if (element && element->GetPanel()) Show(*element, texture);
                }
            }
            if (done) done();
        });
}

void ApplyFull(Kit::UI::Element& target, std::string_view address) {
    const std::optional<std::string> url = RemoteArt::FullAddress(address);
    if (!url) return;
    if (auto cached = RemoteArt::Cached(*url)) {
        Show(target, std::move(cached));
        return;
    }
    Fetch(*url, Kit::Weak<Kit::UI::Element>(&target), nullptr);
}

}  // namespace

KIT_STATIC_RESET(RemoteArt::Reset);

void RemoteArt::Reset() {
    State& s = S();
    s.cache.clear();
    // Clearing the map alone would let a download still under way put its texture into the emptied
    // cache.
    ++s.generation;
}

std::optional<std::string> RemoteArt::FullAddress(std::string_view address) {
    if (address.starts_with("http")) return std::string(address);
    if (address.starts_with("/")) return ServerSettings::BaseUrl() + std::string(address);
    Kit::Log::Warning("RemoteArt: ignored the picture address \"" + std::string(address) +
                      "\": it must begin with \"/\" or \"http\"");
    return std::nullopt;
}

std::shared_ptr<Kit::Gfx::Texture> RemoteArt::Cached(const std::string& fullAddress) {
    const auto& cache = S().cache;
    const auto it = cache.find(fullAddress);
    return it != cache.end() && Live(it->second) ? it->second : nullptr;
}

void RemoteArt::Download(const std::string& fullAddress,
                         std::function<void(std::shared_ptr<Kit::Gfx::Texture>)> done) {
    Kit::Net::Request request;
    request.url = fullAddress;  // no headers: the player's token never goes to a picture host
    request.timeoutSeconds = PictureTimeoutSeconds;
    request.maxBytes = PictureMaxBytes;
    Kit::Net::Http::Send(
        std::move(request), [fullAddress, done = std::move(done)](Kit::Net::Response response) {
            std::shared_ptr<Kit::Gfx::Texture> texture;
            if (response.Ok()) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
                // A body that does not decode within the pixel limit leaves the texture null, so
                // done sees the same result as for a failed request.
                if (std::optional<Kit::Image> image =
                        Kit::Image::Decode({bytes, response.body.size()}, PictureMaxPixels)) {
                    Kit::Gfx::TextureOptions options;
                    options.name = fullAddress;
                    texture = Kit::Gfx::Texture::FromImage(*image, options);
                }
            }
            if (done) done(std::move(texture));
        });
}

void RemoteArt::Apply(Kit::UI::Element* target, std::string_view gameId, std::string_view slot) {
    if (!target || !Backend::Enabled()) return;
    const std::string address = RemoteConfig::ArtUrl(gameId, slot);
    if (address.empty()) return;
    ApplyFull(*target, address);
}

void RemoteArt::ApplyPath(Kit::UI::Element* target, std::string_view path) {
    if (!target || path.empty() || !Backend::Enabled()) return;
    ApplyFull(*target, path);
}

void RemoteArt::ApplyShaped(Kit::UI::Element* target, std::string_view gameId, float width, float height) {
    // Written as !(width > 1) so that NaN is turned away too; width <= 1 would let it through.
    if (!target || !(width > 1) || !(height > 1) || !Backend::Enabled()) return;
    // With a height of 100 the limit is about 115: a width of 120 takes "tileWide" if the game has
    // such a picture, and a width of 110 takes "tile".
    const float wideFrom = height * WideRatio;
    const char* slot =
        width > wideFrom && !RemoteConfig::ArtUrl(gameId, "tileWide").empty() ? "tileWide" : "tile";
    std::any& data = target->UserData();
    if (auto* shaped = std::any_cast<ShapedSlot>(&data)) {
        // Only the slot name is compared, so a resize that stays on the same side of the limit
        // returns before any lookup or download.
        if (shaped->slot == slot) return;
        shaped->slot = slot;
    } else if (!data.has_value()) {
        data = ShapedSlot{slot};
    }
    // An element whose user data holds something else is applied every time rather than losing it.
    Apply(target, gameId, slot);
}

bool RemoteArt::HasCached(std::string_view gameId) {
    if (!Backend::Enabled()) return false;
    for (const char* slot : {"tile", "tileWide"}) {
        const std::string address = RemoteConfig::ArtUrl(gameId, slot);
        if (address.empty()) continue;
        const std::optional<std::string> url = FullAddress(address);
        if (url && Cached(*url)) return true;
    }
    return false;
}

void RemoteArt::Preload(std::function<void()> done) {
    std::vector<std::string> urls;
    if (Backend::Enabled()) {
        std::set<std::string> collected;
        for (const std::string& address : RemoteConfig::AllArtUrls()) {
            std::optional<std::string> url = FullAddress(address);
            // Duplicates are judged on the full address, so a "/" path and its spelled-out form on
            // the same server are fetched once. The set keeps its own copy, which leaves url free
            // to be moved below.
            if (!url || Cached(*url) || !collected.insert(*url).second) continue;
            urls.push_back(std::move(*url));
        }
    }
    if (urls.empty()) {
        if (done) done();
        return;
    }
    // Every copy of finish shares this counter. It holds the full count before the first Fetch, so
    // an early end cannot bring it to zero too soon: three addresses count 3, 2, 1, 0, and done
    // runs at 0.
    auto remaining = std::make_shared<std::size_t>(urls.size());
    auto finish = [remaining, done = std::move(done)] {
        if (--*remaining == 0 && done) done();
    };
    for (const std::string& url : urls) Fetch(url, std::nullopt, finish);
}

}  // namespace Korvessa::Services
