/*
 * Repeats a request from the frame update. Ask sends it and sets busy_, the answer clears busy_,
 * and Update counts wait_ down only in between. Start stores the path and handler before the first
 * Ask, which needs both.
 */
#include "platform/services/LivePoller.h"

#include <algorithm>
#include <cmath>

#include "kit/core/App.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Backend.h"
#include "platform/services/ServerClock.h"

namespace Korvessa::Services {

namespace {

float Clamped(float seconds) {
    // std::max would return a NaN given first, and a NaN wait_ would never count down to 0.
    return std::isnan(seconds) ? LivePoller::MinInterval : std::max(seconds, LivePoller::MinInterval);
}

}  // namespace

LivePoller& LivePoller::Start(Kit::SceneObject& owner, std::string path, float intervalSeconds,
                              Handler onResult) {
    LivePoller& poller = owner.AddComponent<LivePoller>();
    poller.path_ = std::move(path);
    poller.onResult_ = std::move(onResult);
    poller.interval_ = Clamped(intervalSeconds);
    poller.Ask();
    return poller;
}

void LivePoller::SetInterval(float seconds) { interval_ = Clamped(seconds); }

void LivePoller::OnCreate() {
    // Back from the background: ask again on the next frame.
    const Kit::Weak<LivePoller> weak(this);
    // The weak reference turns an event that arrives after the component has gone into a no-op.
    paused_ = Kit::App::PauseChanged().Subscribe([weak](bool paused) {
        if (weak && !paused) weak->Now();
    });
    focused_ = Kit::App::FocusChanged().Subscribe([weak](bool focused) {
        if (weak && focused) weak->Now();
    });
}

void LivePoller::Update() {
    if (busy_) return;
    wait_ -= Kit::Time::UnscaledDeltaTime();
    if (wait_ <= 0) Ask();
}

void LivePoller::Ask() {
    // With the backend off, wait_ stays at or below 0, so Update comes back here each frame and
    // polling begins once it is enabled.
    if (!Backend::Enabled() || busy_) return;
    busy_ = true;
    wait_ = interval_;
    const double stamp = ServerClock::Stamp();
    Backend::Get(path_, [weak = Kit::Weak<LivePoller>(this), stamp](const BackendResult& result) {
        LivePoller* self = weak.Get();
        if (!self) return;  // the owner went while the request was out
        // Cleared before the handler runs, so a Now() called from the handler takes effect on the
        // next Update.
        self->busy_ = false;
        if (result.Ok()) {
            if (const std::optional<ApiServerTime> time = result.Parse<ApiServerTime>())
                ServerClock::Observe(time->serverTime, stamp);
        }
        if (self->onResult_) self->onResult_(result);
    });
}

}  // namespace Korvessa::Services
