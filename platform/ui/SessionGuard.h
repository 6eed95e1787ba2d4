#pragma once
// SessionGuard: when the server says the session ended, the player goes back to "Login" with a
// message, except from the boot, language and sign-in scenes, which handle sign-in themselves.

#include "kit/core/Event.h"

namespace Korvessa::UI {

class SessionGuard {
public:
    static constexpr const char* Message = "Your session ended. Please sign in again.";
    // Subscribes OnExpired to the backend's session-expired event, exactly once.
    static void Hook();
    static void OnExpired();
    static void Reset();
};

}  // namespace Korvessa::UI
