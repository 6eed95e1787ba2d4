// A player walks the fishing table from home against a scripted table on the fake game server:
// signs in, presses Fishing on home, sits at a free seat, fires and is paid for a catch, uses a
// weapon, opens the fish guide, mutes, and leaves with EXIT, home again with the wallet pulled.
// In English and Chinese, in a 1280 x 720 window and on a phone held upright (the table turned);
// each step is pictured when KORVESSA_WRITE_FRAMES names a folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppScenes.h"
#include "games/fishing/protocol/FishingAudio.h"
#include "games/fishing/protocol/FishingRecords.h"
#include "games/fishing/protocol/FishingText.h"
#include "games/fishing/screen/FishingScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/json/Json.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ScrollView.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::Fishing;
using TestSupport::RecordedRequest;
using TestSupport::Reply;

// The sign-in reply, the table's opening reply and the ledger all start from this number, so the
// balances the test expects can be worked out from it.
constexpr int64_t StartBalance = 5000;
// This must match the "mult" of fish 7 in Enter's reply, which is written there as a literal 150.
constexpr int32_t CatchMult = 150;

// The server's side of the table: it charges every shot, pays the first one a catch of fish 7,
// spends a held freeze bomb and keeps the ledger the wallet must end on.
class ScriptedTable {
public:
    // The handlers keep a pointer to this table, so it must stay where it was built while requests
    // can still arrive. The wallet route reads the live balance, so a pull after play gets the
    // ledger's latest number.
    explicit ScriptedTable(TestSupport::FakeGameServer& server) {
        server.On("POST", "/api/fish/enter",
                  [this](const RecordedRequest&) { return Reply{.body = Enter()}; });
        server.On("POST", "/api/fish/sit",
                  [this](const RecordedRequest& r) { return Reply{.body = Sit(r.body)}; });
        server.On("POST", "/api/fish/tick",
                  [this](const RecordedRequest& r) { return Reply{.body = Tick(r.body)}; });
        server.On("POST", "/api/fish/leave", Reply{.body = "{}"});
        server.On("GET", "/api/wallet", [this](const RecordedRequest&) {
            return Reply{.body = R"({"balance":)" + std::to_string(Balance()) + R"(,"history":[]})"};
        });
    }
    // This and the next three getters take the lock and return copies, so the test can poll them
    // while a handler is changing the ledger.
    int64_t Balance() const {
        std::lock_guard lock(mutex_);
        return balance_;
    }
    int64_t Paid() const {
        std::lock_guard lock(mutex_);
        return paid_;
    }
    std::vector<int32_t> Charged() const {
        std::lock_guard lock(mutex_);
        return charged_;
    }
    std::vector<std::string> Used() const {
        std::lock_guard lock(mutex_);
        return used_;
    }

private:
    // Table time stands still: every tick answers with this same moment. Enter's "t" is the same
    // number written out, and the two must stay equal.
    static constexpr int32_t Now = 500000;

    // It needs no lock because it reads only constants; the balance it reports is the opening one,
    // whatever has been played. Seat -1 means that the player is not seated yet, and seats 1 and 4
    // are taken, which leaves 0, 2, 3 and 5 free. Only a turtle and two clownfish swim here, while
    // the shark appears in the config alone.
    std::string Enter() const {
        return R"({"sessionId":"walk-1","t":500000,"balance":)" + std::to_string(StartBalance) +
               R"(,"cannon":10,"items":{"freezeBomb":1},
  "config":{"world":{"w":1600,"h":900,"cannon":{"x":800,"y":840}},"cannonMin":1,"cannonMax":1000,
    "fireRate":5,"autoFire":true,"bulletSpeed":900,"netRadius":90,
    "seats":[{"x":300,"y":860,"a":0},{"x":800,"y":860,"a":0},{"x":1300,"y":860,"a":0},
             {"x":1300,"y":40,"a":180},{"x":800,"y":40,"a":180},{"x":300,"y":40,"a":180}],
    "fish":[{"id":"shark","name":"Shark","kind":"boss","radius":90,"min":100,"max":300},
            {"id":"turtle","name":"Turtle","radius":50,"min":20,"max":40},
            {"id":"clownfish","name":"Clownfish","radius":30,"min":2,"max":2}],
    "weapons":[{"id":"lock","enabled":true,"free":true,"minMult":10},{"id":"sameBomb","enabled":true},
               {"id":"freezeBomb","enabled":true,"shopPrice":300},{"id":"superBomb","enabled":true,"shopPrice":800},
               {"id":"energy","enabled":true,"shopPrice":200}]},
  "table":{"no":3,"seat":-1,"ev":0,"seats":[{"seat":0},{"seat":1,"taken":true,"name":"Bo","cannon":50,"balance":8800},
                                            {"seat":2},{"seat":3},{"seat":4,"taken":true,"name":"Kai","cannon":10,"balance":12400},{"seat":5}]},
  "fish":[{"id":7,"type":"turtle","mult":150,"t0":499000,"x0":700,"y0":420,"dx":1,"speed":12,"life":600000},
          {"id":8,"type":"clownfish","mult":2,"t0":499000,"x0":1150,"y0":300,"dx":-1,"speed":20,"life":600000},
          {"id":9,"type":"clownfish","mult":2,"t0":499000,"x0":420,"y0":560,"dx":1,"dy":-0.3,"speed":30,"life":600000}]})";
    }
    // The reply lists seats 0, 1, 4 and the one asked for. For seat 2 that gives a free seat 0,
    // Bo, Kai and then the player's own seat, marked as taken and "me". A body that can't be read
    // falls back to seat 0, which is then listed twice.
    std::string Sit(const std::string& body) {
        const auto request = Kit::Json::Read<SitRequest>(body);
        SitResponse r;
        r.seat = request ? request->seat : 0;
        for (const int seat : {0, 1, 4, r.seat}) {
            SeatInfoDto info;
            info.seat = seat;
            info.taken = seat != 0;
            info.me = seat == r.seat;
            info.name = seat == 1 ? "Bo" : seat == 4 ? "Kai" : "";
            info.cannon = seat == 1 ? 50 : 10;
            info.balance = seat == 1 ? 8800 : seat == 4 ? 12400 : 0;
            r.seats.push_back(info);
        }
        return Kit::Json::Write(r);
    }
    std::string Tick(const std::string& body) {
        // One lock covers the whole tick, so a getter sees the ledger before or after a batch of
        // shots and uses, but not halfway through one.
        std::lock_guard lock(mutex_);
        const auto request = Kit::Json::Read<TickRequest>(body);
        TickResponse r;
        r.t = Now;
        // The seat is fixed, so it agrees with Sit only while the test sits at seat 2.
        r.seat = 2;
        // A body that can't be read still gets an answer with the time, balance and items, but
        // with no shot or use results.
        if (request) {
            for (const ShotReq& shot : request->shots) {
                ShotRes res;
                res.n = shot.n;
                res.ok = true;
                // A shot is refused when the balance is below its cannon value, and then it is
                // neither charged nor recorded. A balance equal to the cannon is enough and goes
                // to zero.
                if (balance_ < shot.cannon) {
                    res.ok = false;
                    res.error = "insufficient";
                } else {
                    balance_ -= shot.cannon;
                    charged_.push_back(shot.cannon);
                    // Only the first charged shot catches, whatever it was aimed at, so the total
                    // paid is known beforehand. With cannon 10 the balance goes from 5000 to 4990,
                    // then by 10 x 150 = 1500 up to 6490.
                    if (!caught_) {
                        caught_ = true;
                        // The cannon is widened first so that the product is computed in 64 bits.
                        const int64_t pay = int64_t{shot.cannon} * CatchMult;
                        CaughtDto caught;
                        caught.fish = {7};
                        caught.type = "turtle";
                        caught.mult = CatchMult;
                        caught.pay = pay;
                        res.caught = {caught};
                        res.pay = pay;
                        balance_ += pay;
                        paid_ += pay;
                    }
                }
                r.shots.push_back(res);
            }
            for (const UseReq& use : request->uses) {
                // The use is noted before it is judged, so Used() also lists refused ones.
                used_.push_back(use.kind);
                UseRes res;
                res.kind = use.kind;
                // One bomb is held at the start. The first use spends it and freezes for 4000 from
                // Now; a second one, or another weapon, gets "none_left".
                if (use.kind == "freezeBomb" && freezeBombs_ > 0) {
                    --freezeBombs_;
                    res.ok = true;
                    res.freeze.from = Now;
                    res.freeze.to = Now + 4000;
                } else {
                    res.error = "none_left";
                }
                r.uses.push_back(res);
            }
        }
        // The balance and items are filled in after all shots and uses, so the reply carries the
        // state they left behind.
        r.balance = balance_;
        ItemsDto items;
        items.freezeBomb = freezeBombs_;
        r.items = items;
        return Kit::Json::Write(r);
    }

    mutable std::mutex mutex_;
    int64_t balance_ = StartBalance, paid_ = 0;
    int32_t freezeBombs_ = 1;
    bool caught_ = false;
    std::vector<int32_t> charged_;
    std::vector<std::string> used_;
};

// One run of the walk. The code and shape name the test and its pictures, so each pair must be
// unique or the pictures overwrite each other.
struct Walk {
    Korvessa::Core::Language language;
    const char* code;
    const char* device;  // a device profile, or empty for a 1280 x 720 window
    const char* shape;
};

// GoogleTest finds this by its name and parameter type, and prints a failing case as "phone/zh"
// instead of the struct's raw bytes.
void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.shape << "/" << walk.code; }

class FishingWalkTest : public testing::TestWithParam<Walk> {
protected:
    void SetUp() override {
        // Login and the later profile request answer with the same user, so the balance stays the
        // opening one until the wallet route is asked.
        const std::string user = R"({"id":7,"username":"ann","playerId":"P7","balance":)" +
                                 std::to_string(StartBalance) + R"(,"hasWithdrawPassword":true})";
        server.On("POST", "/api/login", Reply{.body = R"({"token":"tok-7","user":)" + user + "}"});
        server.On("GET", "/api/me", Reply{.body = R"({"user":)" + user + "}"});
        server.On("GET", "/api/me/notices", Reply{.body = R"({"notices":[],"ticketReplies":0})"});
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Program::RegisterScenes();
    }
    // The forced address is set through a static call and would outlast the fixture, so it is
    // lifted here for the tests that follow in the same process.
    void TearDown() override { Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false); }

    // Does nothing when no frames folder is named, so the steps can call it freely.
    void Keep(const std::string& step) {
        if (const std::string folder = TestSupport::FramesFolder(); !folder.empty())
            ui.SaveScreenshot(folder + "/fishing_walk_" + GetParam().shape + "_" + GetParam().code + "_" +
                              step + ".png");
    }
    // The screen is looked up anew on each call, since it comes and goes with its scene. It may be
    // null, which the waits check before they use it.
    FishingScreen* Screen() const { return Kit::SceneObject::FindFirstComponent<FishingScreen>(); }
    // The session's number on the player's station has stopped rolling.
    bool Settled() const {
        // Without a screen the answer is false, so a wait goes on instead of failing. Equal
        // balances alone would not be enough: they can also match while a shot is still queued or
        // a tick is unanswered, and the number would move again afterwards.
        const TableSession* s = Screen() ? Screen()->Session() : nullptr;
        return s && s->InFlight() == false && s->QueuedShots().empty() &&
               s->ShownBalance() == s->BalanceValue();
    }

    // The order of these members matters: the table registers its routes on the server, and the UI
    // driver is built on the driver. The second argument of the UI driver is true only when
    // pictures are asked for.
    TestSupport::FakeGameServer server;
    ScriptedTable table{server};
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver, std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
};

TEST_P(FishingWalkTest, APlayerPlaysTheTableFromHomeAndLeavesWithTheWalletRight) {
    const Walk& walk = GetParam();
    // The test is on the first character, so an empty name picks the plain window.
    if (*walk.device)
        ASSERT_TRUE(ui.UseDevice(walk.device));
    else
        ui.SetScreenSize(1280, 720);
    Korvessa::Core::Loc::Set(walk.language);

    // Sign in against the server, then Fishing on home.
    ASSERT_TRUE(ui.BindScene("Login"));
    ASSERT_TRUE(ui.RunUntilExists("password-field", 10));
    ASSERT_TRUE(ui.Type("name-field", "ann"));
    ASSERT_TRUE(ui.Type("password-field", "secret"));
    ASSERT_TRUE(ui.Click("continue-button"));
    ASSERT_TRUE(ui.RunUntil([] { return Kit::Scenes::Current() == "Home"; }, 15));
    ASSERT_TRUE(ui.RunUntilExists("game-fishing", 10));
    ui.RunFor(0.5);
    // The tile may lie outside the visible part of home, as on a small screen, so its nearest
    // scrolling ancestor brings it into view before the click. The short run afterwards lets the
    // layout follow.
    Kit::UI::Element* tile = ui.Find("game-fishing");
    for (Kit::UI::Element* p = tile->Parent(); p; p = p->Parent()) {
        if (auto* scroll = dynamic_cast<Kit::UI::ScrollView*>(p)) {
            scroll->ScrollTo(*tile);
            break;
        }
    }
    ui.RunFor(0.3);
    ASSERT_TRUE(ui.Click("game-fishing"));

    // Watching: the free seats offer themselves.
    ASSERT_TRUE(ui.RunUntil([&] { return Screen() && Screen()->Session()->Connected(); }, 20));
    // The reference is good only while the table's screen lives, so nothing may use it after EXIT
    // below.
    TableSession& session = *Screen()->Session();
    // The game-loading overlay lets go once the table is playable.
    ASSERT_TRUE(ui.RunUntil([&] { return !ui.Exists("game-loader"); }, 10));
    EXPECT_EQ(session.ShownBalance(), StartBalance);
    // Seat 2 is free in the opening reply and has a tag; Bo sits at seat 1, so no tag offers it.
    EXPECT_TRUE(ui.IsShown("seat-tag-2"));
    EXPECT_FALSE(ui.Exists("seat-tag-1"));
    Keep("watching");

    // A free seat, then a tap on the sea: the shot is charged at once and paid by the server's catch.
    ASSERT_TRUE(ui.Click("seat-tag-2"));
    ASSERT_TRUE(ui.RunUntil([&] { return session.Seated(); }, 20));
    ui.RunFor(0.4);
    EXPECT_TRUE(ui.IsShown("minus"));
    EXPECT_TRUE(ui.IsShown("auto"));
    ASSERT_TRUE(ui.Click("fs-field"));
    // These two checks come before the wait for the server, so they see the client's own charge:
    // 5000 - 10 = 4990, with the catch not yet added.
    EXPECT_EQ(session.ShotSeq(), 1);
    EXPECT_EQ(session.BalanceValue(), StartBalance - 10);
    const int64_t paid = 10 * CatchMult;
    // The server's ledger and the client's display are both awaited, because the payout is booked
    // on the server before the reply arrives and the number rolls up.
    ASSERT_TRUE(ui.RunUntil([&] { return table.Paid() == paid && Settled(); }, 20));
    EXPECT_EQ(session.ShownBalance(), StartBalance - 10 + paid);
    // The banner is polled because it may not be up yet when the balance settles, and a missing
    // text counts as not yet.
    ASSERT_TRUE(ui.RunUntil(
        [&] {
            const auto banner = ui.Text("fs-banner");
            return banner && banner->find("x150") != std::string::npos;
        },
        5));
    // The words go through the same translation as the screen's, so one check serves both
    // languages; the two spaces are part of the text.
    EXPECT_EQ(*ui.Text("fs-banner"), FishingText::T("BIG WIN") + "  x150");
    Keep("caught");

    // A few more shots of a larger cannon; the shown balance follows the server to the point.
    ASSERT_TRUE(ui.Click("plus"));
    ASSERT_TRUE(ui.Click("plus"));
    EXPECT_EQ(session.CannonValue(), 12);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ui.Click("fs-field"));
        ui.RunFor(0.25);
    }
    // The table records a shot only when it charges it, so four entries prove that the first tap
    // and these three all arrived. A lost tap would let this wait run out.
    ASSERT_TRUE(ui.RunUntil([&] { return table.Charged().size() == 4 && Settled(); }, 20));
    EXPECT_EQ(table.Charged(), (std::vector<int32_t>{10, 12, 12, 12}));
    EXPECT_EQ(session.ShownBalance(), table.Balance());
    // The shots cost 10 + 3 x 12 = 46, and only the first one paid, so 5000 - 46 + 1500 = 6454.
    EXPECT_EQ(session.ShownBalance(), StartBalance - 46 + paid);

    // The held freeze bomb ("STOP SEA") is used at once and counts down to the shop's price.
    ASSERT_TRUE(ui.Click("w2"));
    // Waiting for the server's record alone would be too early: the client's item count is right
    // only after the reply has been taken in.
    ASSERT_TRUE(ui.RunUntil([&] { return !table.Used().empty() && Settled(); }, 20));
    EXPECT_EQ(table.Used(), (std::vector<std::string>{"freezeBomb"}));
    EXPECT_EQ(session.Items().freezeBomb, 0);
    ui.RunFor(0.3);
    Keep("frozen");

    // The fish guide opens over the table and closes again.
    ASSERT_TRUE(ui.Click("guide"));
    EXPECT_TRUE(ui.IsShown("fs-guide"));
    // The shark is in the config but not among the swimming fish, so its card shows that the guide
    // covers more than what is in the water.
    EXPECT_TRUE(ui.Exists("card-shark"));
    ui.RunFor(0.3);
    Keep("guide");
    ASSERT_TRUE(ui.Click("close"));
    EXPECT_FALSE(ui.IsShown("fs-guide"));

    // Mute: the key dims and the choice is stored.
    EXPECT_FALSE(FishingAudio::Muted());
    ASSERT_TRUE(ui.Click("sound"));
    EXPECT_TRUE(FishingAudio::Muted());
    EXPECT_TRUE(ui.HasClass("sound", "fs-dim"));
    // The default of 0 makes a choice that was never stored fail the check.
    EXPECT_EQ(Korvessa::Services::PlatformServices::Store().GetLong(FishingAudio::MuteKey, 0), 1);

    // EXIT: the table is left, home shows again and the wallet holds the server's last balance.
    server.ClearRequests();
    ASSERT_TRUE(ui.Click("exit"));
    ASSERT_TRUE(ui.RunUntil([] { return Kit::Scenes::Current() == "Home"; }, 15));
    ASSERT_TRUE(ui.RunUntil([&] { return !server.RequestsTo("/api/wallet").empty(); }, 15));
    ui.RunFor(0.3);
    // The table must be left exactly once, under the session id that Enter gave out.
    ASSERT_EQ(server.RequestsTo("/api/fish/leave").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/api/fish/leave")[0].body, R"({"sid":"walk-1"})");
    // The wallet reaches 6454 by the pull from the server's ledger, the same sum the table showed
    // before EXIT.
    EXPECT_EQ(Korvessa::Services::PlatformServices::Wallet().Balance(), StartBalance - 46 + paid);
    EXPECT_TRUE(ui.Exists("game-fishing"));
    Keep("home");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, FishingWalkTest,
                         testing::Values(Walk{Korvessa::Core::Language::English, "en", "", "desktop"},
                                         Walk{Korvessa::Core::Language::Chinese, "zh", "", "desktop"},
                                         Walk{Korvessa::Core::Language::English, "en", "phone", "phone"},
                                         Walk{Korvessa::Core::Language::Chinese, "zh", "phone", "phone"}),
                         [](const testing::TestParamInfo<Walk>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and needs them to be unique, hence "desktop_en" or
                             // "phone_zh".
                             return std::string(info.param.shape) + "_" + info.param.code;
                         });

}  // namespace
