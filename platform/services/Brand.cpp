/*
 * Keeps two names in the key-value store and one logo in memory, with a single event for changes
 * to either. Apply writes the names and hands a new logo address to LoadLogo, whose completion
 * fills the shared State later. A generation number ties each download to the State that started
 * it, so Reset cuts off downloads still on their way.
 */
#include "platform/services/Brand.h"

#include <optional>

#include "kit/core/StaticResets.h"
#include "kit/gfx/Texture.h"
#include "kit/text/Utf8.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteArt.h"

namespace Korvessa::Services {

namespace {

struct State {
    std::optional<std::string> logoAddress;
    std::shared_ptr<Kit::Gfx::Texture> logo;
    bool logoPending = false;
    uint64_t generation = 0;  // logo downloads of an earlier generation end without effect
};

State& S() {
    static State state;
    return state;
}

Kit::Event<>& ChangedEvent() {
    static Kit::Event<> event;
    return event;
}

bool Blank(std::string_view text) { return Kit::Text::Trim(text).empty(); }

std::string Stored(const char* key) { return PlatformServices::Store().GetString(key, ""); }

}  // namespace

KIT_STATIC_RESET(Brand::Reset);

// The generation is carried over and raised, not zeroed with the rest: a download started at 3
// then finds 4 and drops its texture.
void Brand::Reset() {
    ChangedEvent().Clear();
    const uint64_t generation = S().generation + 1;
    S() = State{};
    S().generation = generation;
}

std::string Brand::Name() {
    const std::string stored = Stored(NameKey);
    return Blank(stored) ? DefaultName : stored;
}

// In Chinese the stored Chinese name comes first, then the English one. Only a name equal to
// DefaultName goes through Loc::T; any other is shown as stored.
std::string Brand::DisplayName() {
    if (!Korvessa::Core::Loc::IsChinese()) return Name();
    const std::string chinese = Stored(ChineseKey);
    if (!Blank(chinese)) return chinese;
    const std::string name = Name();
    return name == DefaultName ? Korvessa::Core::Loc::T("KORVESSA") : name;
}

std::shared_ptr<Kit::Gfx::Texture> Brand::Logo() { return S().logo; }
bool Brand::LogoPending() { return S().logoPending; }
Kit::Event<>& Brand::Changed() { return ChangedEvent(); }

void Brand::Apply(std::string_view name, std::string_view logoUrl, std::string_view nameZh) {
    IKeyValueStore& store = PlatformServices::Store();
    bool changed = false;
    if (!Blank(name) && name != Name()) {
        store.SetString(NameKey, std::string(Kit::Text::Trim(name)));
        changed = true;
    }
    // A blank English name leaves the stored one alone, but a blank Chinese name is written and so
    // clears it, which sends DisplayName back to Name.
    const std::string chinese(Kit::Text::Trim(nameZh));
    if (chinese != Stored(ChineseKey)) {
        store.SetString(ChineseKey, chinese);
        changed = true;
    }

    State& s = S();
    if (logoUrl != s.logoAddress.value_or("")) {
        s.logoAddress = std::string(logoUrl);
        if (logoUrl.empty()) {
            s.logo.reset();
            // Also announces a name changed above, since the return skips the last Raise.
            ChangedEvent().Raise();
            return;
        }
        // Remembered before the download ends: an address that fails is not tried again this run.
        if (std::optional<std::string> url = RemoteArt::FullAddress(logoUrl)) LoadLogo(*url);
    }
    if (changed) ChangedEvent().Raise();
}

void Brand::LoadLogo(const std::string& url) {
    S().logoPending = true;
    const uint64_t generation = S().generation;
    RemoteArt::Download(url, [generation](std::shared_ptr<Kit::Gfx::Texture> texture) {
        State& s = S();
        // Checked before anything is touched: after a Reset, logoPending may already belong to a
        // newer download.
        if (generation != s.generation) return;
        s.logoPending = false;
        if (!texture) return;
        s.logo = std::move(texture);
        ChangedEvent().Raise();
    });
}

}  // namespace Korvessa::Services
