// Opening each game as a player does, the whole program headless with every frame's picture drawn
// on the software GL: from the press on its home tile (or the lobby's START RACE) to its first
// usable element. The figure that matters is the longest single frame meanwhile, shown against
// the goal of none over 100 ms; the whole time and the frame count go beside it.
// One iteration a game: each is a whole run of the program. Poker plays against the fake server's
// scripted dealer, in the 3D room and (without the people library) in 2D; online fishing against
// a scripted table.
//   build/ci/bench/bench_game_opening --benchmark_filter=Poker3D
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"
#include "tests/games/fishing/table/TableFakes.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/PokerDealer.h"
#include "tests/support/TempDataFolder.h"

namespace {

using TestSupport::Reply;

constexpr const char* kGuest =
    "wait-for english-button 60\nclick english-button\nwait-for guest-button 20\nclick guest-button\n";
constexpr const char* kAnn =
    "wait-for english-button 60\nclick english-button\nwait-for password-field 20\ntype name-field ann\n"
    "type password-field secret\nkey return\n";

// "wait-for TILE, scroll to it, measure, press it" and then the given steps up to the usable element.
std::string Open(const std::string& tile, const std::string& until) {
    return "wait-for " + tile + " 20\nscroll-to " + tile + "\nwait 0.5\nmeasure open\nclick " + tile + "\n" +
           until;
}

struct Figures {
    double frames = 0, ms = 0, longestMs = 0, slow = 0;
};

// No frame of an opening may take longer, so that the loading overlay keeps moving.
constexpr double kGoalMs = 100;

// Runs the program on the script; the figures of the script's last measure.
bool RunWalk(const std::string& steps, const std::vector<std::string>& extra, Figures& figures,
             std::string& error) {
    TestSupport::TempDataFolder data;
    const auto report = data.Path() / "opening.txt";
    std::ofstream(data.Path() / "walk.txt") << steps << "measure-end " << report.string() << "\nexit 0\n";
    std::vector<std::string> args{"--headless", "--draw-every-frame",
                                  "--size",     "1280x720",
                                  "--data",     (data.Path() / "data").string(),
                                  "--script",   (data.Path() / "walk.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto parsed = Korvessa::Program::ParseOptions(args);
    if (!parsed.error.empty()) return error = parsed.error, false;
    if (const int code = Korvessa::Program::Run(parsed.options); code != 0)
        return error = "the walk ended with " + std::to_string(code), false;
    std::ifstream in(report);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    if (std::sscanf(last.c_str(), "measure open: %lf frames, %lf ms, longest frame %lf ms, %lf over 100 ms",
                    &figures.frames, &figures.ms, &figures.longestMs, &figures.slow) != 4)
        return error = "no figures in '" + last + "'", false;
    return true;
}

void Report(benchmark::State& state, const std::string& steps, const std::vector<std::string>& extra = {}) {
    Figures f;
    std::string error;
    for (auto _ : state) {
        if (!RunWalk(steps, extra, f, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(f.longestMs / 1000.0);
    }
    state.counters["longest_frame_ms"] = f.longestMs;
    state.counters["opening_ms"] = f.ms;
    state.counters["frames"] = f.frames;
    state.counters["frames_over_100ms"] = f.slow;
    char verdict[96];
    if (f.longestMs <= kGoalMs)
        std::snprintf(verdict, sizeof verdict, "goal %.0f ms: met", kGoalMs);
    else
        std::snprintf(verdict, sizeof verdict, "goal %.0f ms: missed by %.1f ms", kGoalMs,
                      f.longestMs - kGoalMs);
    state.SetLabel(verdict);
}

void BM_OpenFruitMachine(benchmark::State& state) {
    Report(state, kGuest + Open("game-fruit-machine", "wait-shown fm-confirm 60\n"));
}

void BM_OpenFishingOffline(benchmark::State& state) {
    Report(state, kGuest + Open("game-fishing", "wait-shown fs-back 60\n"));
}

// The lobby from its tile, then the race from START RACE to its first shown control.
std::string OpenLobby(const char* tile) { return kGuest + Open(tile, "wait-shown start-button 20\n"); }
void StartRace(benchmark::State& state, const char* tile) {
    Report(state,
           OpenLobby(tile) +
               "measure-end\nclick runner-3\nclick stake-25\nwait 0.3\nmeasure open\nclick start-button\n"
               "wait-shown hide-button 20\n");
}
void BM_OpenHorseLobby(benchmark::State& state) { Report(state, OpenLobby("game-horse-racing")); }
void BM_StartHorseRace(benchmark::State& state) { StartRace(state, "game-horse-racing"); }
void BM_OpenDogLobby(benchmark::State& state) { Report(state, OpenLobby("game-dog-racing")); }
void BM_StartDogRace(benchmark::State& state) { StartRace(state, "game-dog-racing"); }

// The fake server's login for ann, and an assets overlay that points the app at it.
struct Online {
    TestSupport::FakeGameServer server;
    TestSupport::TempDataFolder overlay;
    Online() {
        const std::string user =
            R"({"id":7,"username":"ann","playerId":"P7","balance":3000,"hasWithdrawPassword":true})";
        server.On("GET", "/healthz", Reply{.status = 200, .body = "ok\n", .contentType = "text/plain"});
        server.On("GET", "/api/config", Reply{.status = 200, .body = "{}"});
        server.On("POST", "/api/login",
                  Reply{.status = 200, .body = R"({"token":"tok-7","user":)" + user + "}"});
        server.On("GET", "/api/me", Reply{.status = 200, .body = R"({"user":)" + user + "}"});
        server.On("GET", "/api/me/notices",
                  Reply{.status = 200, .body = R"({"notices":[],"ticketReplies":0})"});
        std::ofstream(overlay.Path() / "ServerSettings.json")
            << R"({"baseUrl":")" << server.BaseUrl() << R"(","webBaseUrl":"","servers":[]})";
    }
    std::vector<std::string> Args() const { return {"--assets-overlay", overlay.Text()}; }
};

// Poker against the scripted dealer: the buy-in sheet shown and the loading overlay gone.
void Poker(benchmark::State& state, bool room) {
    Online online;
    TestSupport::PokerDealer dealer(online.server);
    if (!room) {
        // No people library: the table plays in 2D.
        std::filesystem::create_directories(online.overlay.Path() / "Poker");
        std::ofstream(online.overlay.Path() / "Poker" / "People.json") << "{}";
    }
    Report(state, kAnn + Open("game-poker", "wait-gone game-loader 60\nwait-shown pk-sheet-ok 60\n"),
           online.Args());
}
void BM_OpenPoker3D(benchmark::State& state) { Poker(state, true); }
void BM_OpenPoker2D(benchmark::State& state) { Poker(state, false); }

// Fishing online: the sea built from the server's enter reply (a full table of fish of every
// kind), up to the first free seat's tag shown with the loading overlay gone.
void BM_OpenFishingOnline(benchmark::State& state) {
    Online online;
    std::string fish;
    for (int i = 0; i < 40; ++i) {
        static const char* kinds[] = {"shark", "turtle", "clown", "puffer"};
        fish += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i + 1) + R"(,"type":")" +
                kinds[i % 4] + R"(","mult":)" + std::to_string(2 + i) + R"(,"x0":)" +
                std::to_string(100 + 35 * i) + R"(,"y0":)" + std::to_string(150 + (i * 97) % 600) +
                R"(,"t0":500000,"dx":1,"dy":0,"speed":40,"amp":30,"freq":0.5,"life":60000})";
    }
    online.server.On("POST", "/api/fish/enter",
                     Reply{.body = FishingTableTest::SixSeatEnterAnswer(3000, fish)});
    online.server.On("POST", "/api/fish/leave", Reply{.body = "{}"});
    online.server.On("POST", "/api/fish/tick", Reply{.body = R"({"t":500100,"balance":3000})"});
    Report(state, kAnn + Open("game-fishing", "wait-gone game-loader 60\nwait-shown seat-tag-0 60\n"),
           online.Args());
}

#define OPENING(fn) BENCHMARK(fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
OPENING(BM_OpenPoker3D);
OPENING(BM_OpenPoker2D);
OPENING(BM_OpenFishingOffline);
OPENING(BM_OpenFishingOnline);
OPENING(BM_OpenHorseLobby);
OPENING(BM_StartHorseRace);
OPENING(BM_OpenDogLobby);
OPENING(BM_StartDogRace);
OPENING(BM_OpenFruitMachine);

}  // namespace
