// The fishing table's replies and art list: reading never throws, what reads back writes a text that
// reads again to the same record, and the fish, freezes and HUD a reply carries can be evaluated
// whatever their numbers. Then a table session plays on them: the input's first part (up to a NUL
// byte) answers its enter, every further part a sit or a tick in turn (the whole input answers all
// when it has no NUL), while it fires and rolls its shown balance.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "games/fishing/protocol/FishMath.h"
#include "games/fishing/protocol/FishingHud.h"
#include "games/fishing/protocol/FishingRecords.h"
#include "games/fishing/table/TableSession.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/json/Json.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/games/fishing/table/TableFakes.h"

namespace {

using namespace Games::Fishing;

template <typename Record>
std::optional<Record> RoundTrip(std::string_view text) {
    std::optional<Record> record = Kit::Json::Read<Record>(text);
    if (!record) return record;
    const std::string written = Kit::Json::Write(*record);
    const std::optional<Record> again = Kit::Json::Read<Record>(written);
    if (!again || Kit::Json::Write(*again) != written) __builtin_trap();
    return record;
}

void Swim(const std::vector<FishDto>& fish, const std::vector<FreezeDto>& freezes, double t) {
    for (const FishDto& f : fish) {
        const float s = FishMath::SwimSeconds(f, static_cast<float>(t), freezes);
        if (!(s >= 0)) __builtin_trap();
        FishMath::Alive(f, static_cast<float>(t), freezes);
        FishMath::Position(f, s);
        FishMath::Velocity(f, -s);
    }
}

using Korvessa::Services::BackendDone;
using Korvessa::Services::BackendResult;

// Holds the session's requests until the fuzzer answers them, as the network would.
class HeldReplies : public Korvessa::Services::IHttpTransport {
public:
    void Send(const std::string&, const std::string& url, const std::optional<std::string>&,
              const std::optional<std::string>&, BackendDone done) override {
        held.emplace_back(url, std::move(done));
    }
    std::deque<std::pair<std::string, BackendDone>> held;
};

// Every input starts from the process-start state, as every test does, and leaves none behind: the
// routines an input starts (the art the table waits for) never run here, so they would pile up.
std::shared_ptr<HeldReplies> Start() {
    Kit::StaticResets::RunAll();
    auto made = std::make_shared<HeldReplies>();
    Korvessa::Services::PlatformServices::Override(
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
    Korvessa::Services::ServerSettings::ForceForTests("http://127.0.0.1:9", true);
    Korvessa::Services::Backend::UseTransport(made);
    Kit::Time::UseManualClock();
    return made;
}

// Answers what is held: the enter with its part, sits and ticks with the next of theirs.
void Answer(HeldReplies& transport, std::string_view enter, const std::vector<std::string_view>& replies,
            size_t& next) {
    while (!transport.held.empty()) {
        auto [url, done] = std::move(transport.held.front());
        transport.held.pop_front();
        std::string_view body = "{}";
        if (url.ends_with(Games::Fishing::FishingApi::EnterPath))
            body = enter;
        else if (url.ends_with(Games::Fishing::FishingApi::TickPath) ||
                 url.ends_with(Games::Fishing::FishingApi::SitPath))
            body = replies[next++ % replies.size()];
        if (done) done(BackendResult::FromAnswer(200, std::string(body), false));
    }
}

void Frame(Games::Fishing::TableSession& session, double seconds) {
    Kit::Time::AdvanceManualClock(seconds);
    Kit::Time::BeginFrame(seconds);
    session.Frame();
}

// Sits, fires and rolls the shown balance through six rounds of ticks.
void Session(HeldReplies& transport, std::string_view enter, const std::vector<std::string_view>& replies) {
    FishingTableTest::RecordingSea sea;
    FishingTableTest::RecordingView view;
    auto session = Games::Fishing::TableSession::Make(&view, &sea);
    session->Bind();
    session->Enter();
    size_t next = 0;
    Answer(transport, enter, replies, next);
    if (session->Connected() && !session->Seated()) {
        session->SitAt(0);
        Answer(transport, enter, replies, next);
    }
    session->OnDown({800, 300});
    for (int round = 0; round < 6; ++round) {
        for (int f = 0; f < 6; ++f) Frame(*session, 0.05);
        Answer(transport, enter, replies, next);
        for (int f = 0; f < 3; ++f) Frame(*session, 1.0 / 60.0);
    }
    session->OnUp();
    session->Unbind();
    Answer(transport, enter, replies, next);
}

void Play(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
        const size_t nul = text.find('\0', from);
        parts.push_back(
            text.substr(from, nul == std::string_view::npos ? std::string_view::npos : nul - from));
        if (nul == std::string_view::npos || parts.size() == 9) break;
        from = nul + 1;
    }
    const std::vector<std::string_view> replies(parts.begin() + (parts.size() > 1 ? 1 : 0), parts.end());
    Session(*Start(), parts.front(), replies);
    Kit::StaticResets::RunAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto enter = RoundTrip<EnterResponse>(text)) {
        Swim(enter->fish, enter->freezes, static_cast<double>(enter->t));
        const HudDto hud = FishingHud::Of(&enter->config);
        for (size_t i = 0; i < hud.seats.size(); ++i) FishingHud::Seat(&hud, static_cast<int>(i));
        if (enter->config.hud)
            for (const HudSeatDto& seat : enter->config.hud->seats)
                if (seat.minus) FishingHud::ColourOf(seat.minus->colour, {});
    }
    if (const auto tick = RoundTrip<TickResponse>(text))
        Swim(tick->fish, tick->freezes, static_cast<double>(tick->t) + 0.5);
    RoundTrip<SitResponse>(text);
    RoundTrip<ArtList>(text);
    Play(text);
    return 0;
}
