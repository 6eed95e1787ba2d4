/*
 * Races a health request to each candidate server and hands the winner's address to
 * ServerSettings. Pick or Failed starts a probe, the request callbacks just store answers, and a
 * tick each frame reads them through Walk and ends the probe in Finish. One shared State allows a
 * single probe at a time; callbacks hold the probe weakly, so late answers to an abandoned one are
 * dropped.
 */
#include "platform/services/ServerPicker.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/net/Http.h"
#include "kit/text/Utf8.h"
#include "platform/services/ServerSettings.h"

namespace Korvessa::Services {

namespace {

// candidates, requests and answers share one index; an empty answer means that request is still
// pending.
struct Probe {
    std::vector<std::string> candidates;
    std::vector<Kit::Net::RequestId> requests;
    std::vector<std::optional<Kit::Net::Response>> answers;
    double start = 0;
    std::optional<std::size_t> winner;
    std::function<void()> done;
    Kit::Subscription tick;
};

struct State {
    bool running = false;
    bool ended = false;  // a probe has run to its end
    // Far enough back that the retry guard cannot hold off the first failure: at 2 s, 2 - (-999) =
    // 1001 s, well over 15.
    double lastStart = -999;
    std::shared_ptr<Probe> probe;
};

State& S() {
    static State state;
    return state;
}

// Status alone is not enough, since an unrelated page may also answer 200: the trimmed body must
// be "ok".
bool Healthy(const Kit::Net::Response& r) {
    if (r.networkError || r.status == 0 || r.status >= 400) return false;
    return Kit::Text::Trim(r.body) == "ok";
}

enum class Walked { Winner, Pending, Over };

// Walks the answers in candidate order: the first healthy one wins; over when none is pending or time is up.
Walked Walk(Probe& probe) {
    // The limit is tested before the answers, so one first looked at after 6.5 s no longer wins.
    if (Kit::Time::RealTimeSinceStartup() - probe.start >= ServerPicker::ProbeLimitSeconds)
        return Walked::Over;
    bool pending = false;
    for (std::size_t i = 0; i < probe.answers.size(); ++i) {
        // A pending candidate does not hold back later ones: with pending, healthy, healthy, index
        // 1 wins at once.
        if (!probe.answers[i]) {
            pending = true;
            continue;
        }
        if (Healthy(*probe.answers[i])) {
            probe.winner = i;
            return Walked::Winner;
        }
    }
    return pending ? Walked::Pending : Walked::Over;
}

void Finish(const std::shared_ptr<Probe>& probe) {
    for (std::size_t i = 0; i < probe->requests.size(); ++i)
        if (!probe->answers[i]) Kit::Net::Http::Abort(probe->requests[i]);
    probe->tick.Reset();
    // Without a winner no choice is made, yet the probe still counts as ended.
    if (probe->winner) {
        const std::string& url = probe->candidates[*probe->winner];
        ServerSettings::Choose(url);
        Kit::Log::Info("Server: using " + url);
    }
    // The state is released before done runs, so done finds Running() false and may call Pick
    // again.
    State& s = S();
    if (s.probe == probe) {
        s.probe.reset();
        s.running = false;
        s.ended = true;
    }
    if (probe->done) std::exchange(probe->done, {})();
}

void StartProbe(std::function<void()> done) {
    auto probe = std::make_shared<Probe>();
    probe->candidates = ServerSettings::Candidates();
    probe->answers.resize(probe->candidates.size());
    probe->done = std::move(done);
    S().probe = probe;
    // The probe owns its tick, so a strong pointer in the tick's callback would keep the probe
    // alive in a cycle.
    std::weak_ptr<Probe> weak = probe;
    for (std::size_t i = 0; i < probe->candidates.size(); ++i) {
        Kit::Net::Request request;
        request.url = probe->candidates[i] + "/healthz";
        request.timeoutSeconds = ServerPicker::ProbeTimeoutSeconds;
        probe->requests.push_back(
            Kit::Net::Http::Send(std::move(request), [weak, i](Kit::Net::Response response) {
                if (auto p = weak.lock()) p->answers[i] = std::move(response);
            }));
    }
    probe->start = Kit::Time::RealTimeSinceStartup();
    if (Walk(*probe) == Walked::Over) {
        Finish(probe);
        return;
    }
    // Once a frame until a winner is seen; the probe ends on the frame after that.
    probe->tick = Kit::FrameHooks::At(Kit::FrameStage::Routines).Subscribe([weak] {
        const std::shared_ptr<Probe> p = weak.lock();
        if (!p) return;
        if (p->winner || Walk(*p) == Walked::Over) Finish(p);
    });
}

}  // namespace

KIT_STATIC_RESET(ServerPicker::Reset);

// An abandoned probe ends without its done being called.
void ServerPicker::Reset() {
    State& s = S();
    if (s.probe) {
        s.probe->tick.Reset();
        for (const Kit::Net::RequestId id : s.probe->requests) Kit::Net::Http::Abort(id);
    }
    s = State{};
}

bool ServerPicker::Running() { return S().running; }

bool ServerPicker::Picked() { return !S().running && (S().ended || !ProbingApplies()); }

bool ServerPicker::ProbingApplies() {
    return !ServerSettings::HasOverride() && ServerSettings::Candidates().size() > 1;
}

void ServerPicker::Pick(std::function<void()> done) {
    State& s = S();
    // A call during a running probe does not wait for it: its done runs at once.
    if (ProbingApplies() && !s.running) {
        s.running = true;
        s.lastStart = Kit::Time::RealTimeSinceStartup();
        StartProbe(std::move(done));
        return;
    }
    if (done) done();
}

void ServerPicker::Failed() {
    const State& s = S();
    if (s.running) return;
    if (Kit::Time::RealTimeSinceStartup() - s.lastStart < RetryGuardSeconds) return;
    if (!ProbingApplies()) return;
    Pick(nullptr);
}

}  // namespace Korvessa::Services
