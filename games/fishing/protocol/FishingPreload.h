#pragma once
// FishingPreload: keeps the fishing art store in line with the operator's art list. 1.5 s after the
// first scene, once the server pick has ended, it fetches the list (when a server is configured)
// from the picked server and downloads what changed, and looks at the list again every 90 s for the
// life of the process. The packaged pictures are loaded only once the game is opened (WarmWhenOpened):
// a run that never fishes never holds them. A table that enters with art of its own waits for it
// through Ensure. Everything runs as routines on one persistent host object; nothing is shown to the
// player when a download fails.
//
// Art addresses are paths under the game server: one that does not begin with a single "/" could
// name another host and is skipped. Downloads never carry the player's token and stay within the
// remote-art caps.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "games/fishing/protocol/FishingRecords.h"
#include "kit/core/Routine.h"

namespace Games::Fishing {

class FishingPreload {
public:
    static constexpr const char* ArtListPath = "/api/fish/artlist";
    static constexpr double FirstLookSeconds = 1.5;
    static constexpr double LookEverySeconds = 90;
    static constexpr double ListTimeoutSeconds = 15;
    static constexpr double PictureTimeoutSeconds = 30;
    static constexpr int64_t ListMaxBytes = 1024 * 1024;

    static void Reset();
    // Makes the host (a scene object "FishingPreload" kept across scene loads) when there is none;
    // its routine starts with the component.
    static void Boot();
    // True when every entry with a slot is applied at its url (none: nothing to wait for).
    static bool Ready(const std::vector<ArtDto>* art);
    // Applies the art on the host and then calls done (also when downloads failed).
    static void Ensure(const std::vector<ArtDto>* art, std::function<void()> done);
    // Brings the store in line with the list: slots it no longer names return to the packaged
    // picture, changed ones are downloaded one at a time.
    static Kit::Routine Apply(std::vector<ArtDto> art);
    // Loads the packaged pictures ahead of use, a few a frame.
    static Kit::Routine WarmBuiltIn();
    // The game was opened: warms the packaged pictures on the host, once a run.
    static void WarmWhenOpened();

    // slot -> url of the art now applied there.
    static const std::map<std::string, std::string>& Applied();
    static bool Warm();
    // The address is a path under the server: a single "/" first.
    static bool IsServerPath(const std::string& url);
};

}  // namespace Games::Fishing
