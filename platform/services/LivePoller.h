#pragma once
// LivePoller: repeats one signed-in GET on its owner object, one request at a time, waiting `Interval`
// seconds after each answer (unscaled time). Every good answer's "serverTime" feeds ServerClock; every
// result, good or bad, goes to the owner's handler while the owner lives. Offline it stays idle.

#include <functional>
#include <string>

#include "kit/core/Component.h"
#include "kit/core/Event.h"
#include "platform/services/BackendResult.h"

namespace Kit {
class SceneObject;
}

namespace Korvessa::Services {

class LivePoller : public Kit::Component {
public:
    static constexpr float MinInterval = 0.25f;
    using Handler = std::function<void(const BackendResult&)>;

    // Attaches a poller to owner and sends its first request at once.
    static LivePoller& Start(Kit::SceneObject& owner, std::string path, float intervalSeconds,
                             Handler onResult);

    float Interval() const { return interval_; }
    // Values below 0.25 s are raised to it; takes effect from the next request.
    void SetInterval(float seconds);
    // The next request goes out on the next frame in which none is in flight.
    void Now() { wait_ = 0; }

    const std::string& Path() const { return path_; }
    bool Busy() const { return busy_; }

protected:
    void OnCreate() override;
    void Update() override;

private:
    void Ask();

    std::string path_;
    float interval_ = MinInterval;
    Handler onResult_;
    bool busy_ = false;
    float wait_ = 0;
    Kit::Subscription paused_;
    Kit::Subscription focused_;
};

}  // namespace Korvessa::Services
