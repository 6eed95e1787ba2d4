/*
 * Sends the player to sign-in when the backend reports an expired session. Hook keeps one
 * process-wide subscription, OnExpired decides by the current scene, and Reset drops the
 * subscription.
 */
#include "platform/ui/SessionGuard.h"

#include "kit/core/Scenes.h"
#include "kit/core/StaticResets.h"
#include "platform/services/Backend.h"
#include "platform/services/SceneFlow.h"
#include "platform/ui/LoginScreen.h"

namespace Korvessa::UI {

using Korvessa::Services::SceneFlow;

namespace {
Kit::Subscription& Hooked() {
    static Kit::Subscription subscription;
    return subscription;
}
}  // namespace

void SessionGuard::Hook() {
    // Dropping the old subscription first keeps repeated Hook calls from handling one event twice.
    Hooked().Reset();
    Hooked() = Korvessa::Services::Backend::SessionExpired().Subscribe([] { OnExpired(); });
}

void SessionGuard::OnExpired() {
    const std::string scene = Kit::Scenes::Current();
    if (scene == SceneFlow::Login || scene == SceneFlow::Boot || scene == SceneFlow::Language) return;
    // The message is stored before the scene change, so it is already there when the login screen
    // comes up.
    LoginScreen::PendingMessage() = Message;
    SceneFlow::GoToLogin();
}

void SessionGuard::Reset() { Hooked().Reset(); }

}  // namespace Korvessa::UI

KIT_STATIC_RESET(Korvessa::UI::SessionGuard::Reset);
