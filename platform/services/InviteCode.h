#pragma once
// InviteCode: the invite code a new player arrives with: from the launch address ("?code=..."), the
// clipboard ("KVCODE:..."), or the server's guess.

#include <functional>
#include <string>

#include "kit/json/Json.h"

namespace Korvessa::Services {

class InviteCode {
public:
    static constexpr const char* QueryPattern = "[?&]code=([A-Za-z0-9]{4,12})";
    static constexpr const char* TaggedPattern = "KVCODE:([A-Za-z0-9]{4,12})";

    // Answer of GET "/api/invite/guess".
    struct Guess {
        std::string code;
    };

    // Delivers the code to pre-fill in capitals, or the empty text; found may be empty.
    static void Find(std::function<void(const std::string& code)> found);
    // The launch address carries a code.
    static bool HasLinkCode();
};
KIT_JSON_DECLARE(InviteCode::Guess);

}  // namespace Korvessa::Services
