// Whole hands at the 2D table against the scripted dealer: a fold, a showdown with a side pot, an
// insured all-in, pre-actions sent by themselves, the server sitting the player out and standing
// them up, and a lost link that recovers.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/testing/LayoutCheck.h"
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

using Dealer = TestSupport::PokerDealer;

class PokerPlayTest : public PokerFixture {
protected:
    // Mia, the player and Sam; the button at Sam makes Mia the small blind and the player the big.
    void SitDown() {
        Online();
        dealer.SetHold(0.05);
        dealer.SeatOthers({{0, "Mia", 1500}, {5, "Sam", 800}});
        ASSERT_TRUE(OpenAtBuyIn());
        ASSERT_TRUE(ui.Click("pk-sheet-ok"));
        ASSERT_TRUE(Synced());
    }
    // Steps until the screen shows the dealer's latest state.
    bool Synced() {
        return StepUntil([&] {
            const auto& s = Screen()->State();
            return s && s->seq == dealer.Seq();
        });
    }
    // Clicks, waits until the dealer has the request, then until the screen shows its outcome.
    bool Send(const std::string& button, const std::string& path) {
        const size_t before = dealer.SentTo(path).size();
        if (!ui.Click(button)) return false;
        return StepUntil([&] { return dealer.SentTo(path).size() > before; }) && Synced();
    }
    void Deal(const Dealer::HandPlan& plan) {
        dealer.Deal(plan);
        ASSERT_TRUE(Synced());
        ui.RunFor(1.6);  // the cards fly out
    }
    const PokerScreen::SeatView& View(int seat) const {
        for (const auto& v : Screen()->Views())
            if (v.Seat == seat) return v;
        ADD_FAILURE() << "no view of seat " << seat;
        return Screen()->Views().front();
    }
    std::string StackOf(int seat) const { return View(seat).Stack->Text(); }
    std::string Banner() const { return Screen()->BannerText()->Text(); }
    // Chip flights that leave at least `after` seconds from now (a flight takes 0.42 s).
    size_t ChipFlights(double after) const {
        const double now = Kit::Time::UnscaledTime();
        size_t n = 0;
        for (const auto& a : Screen()->Anims())
            n += std::abs(a.Duration - 0.42) < 1e-4 && a.Start >= now + after - 1e-6;
        return n;
    }
    // The floating texts the effects layer holds now.
    std::vector<std::string> Floating() const {
        std::vector<std::string> out;
        for (const auto& child : Screen()->FxLayer()->HierarchyChildren())
            if (auto* label = dynamic_cast<const Kit::UI::Label*>(child.get())) out.push_back(label->Text());
        return out;
    }
    bool FloatsUp(const std::string& text, double seconds = 5) {
        const double end = Kit::Time::UnscaledTime() + seconds;
        while (Kit::Time::UnscaledTime() < end) {
            for (const std::string& t : Floating())
                if (t == text) return true;
            ui.Step();
        }
        return false;
    }
    void Picture(const std::string& name) {
        if (TestSupport::FramesFolder().empty()) return;
        ui.SaveScreenshot(std::filesystem::path(TestSupport::FramesFolder()) /
                          ("poker_play_" + name + ".png"));
    }
    // The layout check's findings but for the face-up pairs, whose second card lies over the first
    // by 12 % of its width on purpose (a fan of 96 or 64 stage units wide cards).
    std::vector<std::string> LayoutProblems() const {
        std::vector<std::string> out;
        for (const std::string& p : Kit::Testing::LayoutCheck(ui)) {
            const bool fan = p.ends_with("overlap by 12x134") || p.ends_with("overlap by 8x90");
            if (!fan) out.push_back(p);
        }
        return out;
    }
    std::string LastAct() const {
        const auto acts = dealer.SentTo("act");
        return acts.empty() ? "" : acts.back().body;
    }

    // Mia pairs her queens, the player makes two pair, Sam three nines.
    const std::vector<std::string> board{"9s", "Ts", "2h", "Jd", "4c"};
    const std::map<int, std::vector<std::string>> hole{
        {0, {"Qc", "Qd"}}, {2, {"Jc", "Tc"}}, {5, {"9c", "9d"}}};
};

TEST_F(PokerPlayTest, AFoldLeavesTheOthersToPlayItOut) {
    SitDown();
    Deal({.board = board, .hole = hole, .plays = {{5, {"raise 100"}}, {0, {"call"}}}, .ranking = {5, 0}});
    EXPECT_EQ(Text("pk-key-call"), "CALL 80");
    EXPECT_TRUE(PokerScreen::Shown(View(Dealer::MySeat).Flat));
    EXPECT_TRUE(PokerScreen::Shown(View(Dealer::MySeat).Shown));  // the player's own cards turned up
    EXPECT_FALSE(PokerScreen::Shown(View(0).Shown));              // nobody else's
    Picture("turn");
    ASSERT_TRUE(ui.Click("pk-key-fold"));
    EXPECT_FALSE(ui.Find("pk-key-fold")->EnabledSelf());  // dead until the next state
    EXPECT_FALSE(ui.Find("pk-key-call")->EnabledSelf());
    ASSERT_TRUE(StepUntil([&] { return !dealer.SentTo("act").empty(); }));
    ASSERT_TRUE(Synced());
    EXPECT_EQ(LastAct(), R"({"hand":1,"type":"fold","amount":0})");
    EXPECT_FALSE(Screen()->State()->hand);
    EXPECT_EQ(Banner(), "Sam wins 220  ·  Three of a kind");
    ui.RunFor(4);
    EXPECT_EQ(StackOf(Dealer::MySeat), "1,980");
    EXPECT_EQ(StackOf(5), "920");
    EXPECT_EQ(StackOf(0), "1,400");
    EXPECT_EQ(dealer.SentTo("act").size(), 1u);
}

TEST_F(PokerPlayTest, AShowdownWithASidePotPaysEachPotAndCountsTheStacksUp) {
    SitDown();
    // Sam is all in for 800 and Mia calls; on the flop the player's all-in covers Mia's 700 more.
    Deal({.board = board,
          .hole = hole,
          .plays = {{5, {"allin"}}, {0, {"call", "check", "call"}}},
          .ranking = {5, 2, 0}});
    EXPECT_EQ(Text("pk-key-call"), "CALL 780");
    ASSERT_TRUE(Send("pk-key-call", "act"));
    EXPECT_EQ(LastAct(), R"({"hand":1,"type":"call","amount":0})");
    ui.RunFor(2);  // the flop flies in and spreads
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ui.IsShown("pk-board-" + std::to_string(i))) << i;
    EXPECT_TRUE(ui.Find("pk-key-check")->EnabledSelf());
    ASSERT_TRUE(ui.Click("pk-key-raise"));
    ASSERT_TRUE(ui.Click("pk-raise-allin"));
    EXPECT_EQ(Text("pk-raise-amount"), "ALL IN  1,200");
    Picture("raise");
    ASSERT_TRUE(Send("pk-key-raise", "act"));
    EXPECT_EQ(LastAct(), R"({"hand":1,"type":"allin","amount":1200})");

    // The unmatched 500 goes back, the board runs out, Sam takes the main pot and the player the side pot.
    const auto& s = *Screen()->State();
    ASSERT_TRUE(s.result);
    ASSERT_EQ(s.result->pots.size(), 2u);
    EXPECT_EQ(s.result->pots[0].amount, 2400);
    EXPECT_EQ(s.result->pots[1].amount, 1400);
    EXPECT_EQ(Banner(), "Sam wins 2,400  ·  Three of a kind");
    EXPECT_EQ(ChipFlights(1.3), 12u);  // six chips to each pot's winner
    EXPECT_TRUE(FloatsUp("+2,400"));
    EXPECT_TRUE(FloatsUp("+1,400"));  // 1.1 s after the main pot
    Picture("showdown");
    ui.RunFor(2);
    EXPECT_EQ(StackOf(5), "2,400");
    EXPECT_EQ(StackOf(Dealer::MySeat), "1,900");
    EXPECT_EQ(StackOf(0), "0");
    EXPECT_TRUE(PokerScreen::Shown(View(5).Shown));  // the shown hands stay face up
    EXPECT_EQ(View(5).ShownLabel->Text(), "THREE OF A KIND");
}

TEST_F(PokerPlayTest, TheTableMidHandAndAtTheShowdownIsSoundInBothShapesAndLanguages) {
    struct Case {
        const char* profile;
        Korvessa::Core::Language language;
        const char* code;
    };
    for (const Case& c : {Case{"desktop", Korvessa::Core::Language::English, "en"},
                          Case{"phone-landscape", Korvessa::Core::Language::Chinese, "zh"}}) {
        SCOPED_TRACE(c.profile);
        Kit::SceneObject::DestroySceneObjects();
        ASSERT_TRUE(ui.UseDevice(c.profile));
        Korvessa::Core::Loc::Set(c.language);
        dealer.StandPlayerUp();
        SitDown();
        Deal({.board = board,
              .hole = hole,
              .plays = {{5, {"allin"}}, {0, {"call", "check", "call"}}},
              .ranking = {5, 2, 0}});
        ASSERT_TRUE(Send("pk-key-call", "act"));
        ui.RunFor(2);
        ASSERT_TRUE(ui.Click("pk-key-raise"));
        ASSERT_TRUE(ui.Click("pk-raise-allin"));
        ui.RunFor(0.3);
        EXPECT_EQ(LayoutProblems(), std::vector<std::string>{}) << "the raise panel";
        Picture(std::string("raise_") + c.profile + "_" + c.code);
        ASSERT_TRUE(Send("pk-key-raise", "act"));
        ui.RunFor(3.2);  // both pots paid out
        EXPECT_EQ(LayoutProblems(), std::vector<std::string>{}) << "the showdown";
        Picture(std::string("showdown_") + c.profile + "_" + c.code);
        EXPECT_EQ(StackOf(Dealer::MySeat), "1,900");
    }
    Korvessa::Core::Loc::Set(Korvessa::Core::Language::English);
}

TEST_F(PokerPlayTest, AnAllInLeaderBuysInsuranceAndIsPaidWhenAnOutComes) {
    SitDown();
    Dealer::Insurance offer{.max = 500, .odds = 2.5f, .cards = {"Qh", "Qs"}, .hit = true};
    Deal({.board = {"Qh", "7s", "2d", "5h", "3c"},
          .hole = {{0, {"Qc", "Qd"}}, {2, {"Ah", "Ac"}}},
          .plays = {{5, {"fold"}}, {0, {"allin"}}},
          .ranking = {0, 2},
          .insurance = offer});
    EXPECT_EQ(Text("pk-key-call"), "CALL 1,480");
    ASSERT_TRUE(Send("pk-key-call", "act"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-insure-buy"); }, 3));
    EXPECT_EQ(Text("pk-insure-premium"), "Premium 250");
    EXPECT_EQ(Text("pk-insure-payout"), "If one comes you get 875");
    ui.RunFor(0.4);  // the panel's fade
    Picture("insurance");
    ASSERT_TRUE(Send("pk-insure-buy", "insure"));
    ASSERT_EQ(dealer.SentTo("insure").size(), 1u);
    EXPECT_EQ(dealer.SentTo("insure")[0].body, R"({"premium":250})");
    EXPECT_TRUE(FloatsUp("INSURED 250", 1));
    EXPECT_TRUE(FloatsUp("INSURANCE +875", 1));
    EXPECT_EQ(Text("pk-wallet-amount"), "1,625");  // 1,000 less the premium, plus the payout
    EXPECT_EQ(Banner(), "Mia wins 3,000  ·  Three of a kind");
    EXPECT_EQ(Screen()->InsurancePanel(), nullptr);
}

TEST_F(PokerPlayTest, TheNextHandsOfferOpensAgainAfterTheLastWasAnswered) {
    SitDown();
    // Each hand the player calls Mia's all-in ahead of her and is offered insurance.
    for (int hand = 1; hand <= 2; ++hand) {
        dealer.SeatOthers({{0, "Mia", 1500}, {5, "Sam", 800}});
        Deal({.board = {"Qh", "7s", "2d", "5h", "3c"},
              .hole = {{0, {"Qc", "Qd"}}, {2, {"Ah", "Ac"}}},
              .plays = {{5, {"fold"}}, {0, {"allin"}}},
              .ranking = {2, 0},
              .insurance = Dealer::Insurance{.max = 500, .odds = 2.5f, .cards = {"Qh", "Qs"}}});
        ASSERT_TRUE(Send("pk-key-call", "act"));
        ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-insure-decline"); }, 3)) << "hand " << hand;
        ui.RunFor(0.4);  // the panel's fade
        ASSERT_TRUE(Send("pk-insure-decline", "insure"));
        EXPECT_FALSE(dealer.HandOn());
        ui.RunFor(3.5);  // the pots are paid
    }
    ASSERT_EQ(dealer.SentTo("insure").size(), 2u);
    EXPECT_EQ(dealer.SentTo("insure")[1].body, R"({"premium":0})");
}

TEST_F(PokerPlayTest, ATickedPreActionIsSentByItselfWhenTheTurnComes) {
    SitDown();
    struct Case {
        const char* key;  // the button ticked while Sam thinks
        const char* pre;
        const char* sam;   // what Sam then does
        const char* sent;  // the action sent by itself, or "" for none
    };
    const Case cases[] = {
        {"pk-key-checkfold", "checkfold", "raise 100", "fold"},
        {"pk-key-checkfold", "checkfold", "call", "check"},
        {"pk-key-call", "callany", "raise 100", "call"},
        {"pk-key-call", "callany", "call", "check"},
        {"pk-key-check", "check", "raise 100", ""},
        {"pk-key-check", "check", "call", "check"},
    };
    for (const Case& c : cases) {
        const size_t before = dealer.SentTo("act").size();
        Deal({.board = board, .hole = hole, .plays = {{5, {"wait", c.sam}}, {0, {"call"}}}, .ranking = {5}});
        ASSERT_TRUE(ui.Find(c.key)->EnabledSelf()) << c.key;
        ASSERT_TRUE(ui.Click(c.key));
        EXPECT_EQ(Screen()->Pre().value_or(""), c.pre);
        EXPECT_EQ(dealer.SentTo("act").size(), before);
        dealer.Resume();
        ASSERT_TRUE(Synced());
        const bool sent = StepUntil([&] { return dealer.SentTo("act").size() > before; }, *c.sent ? 10 : 0.3);
        if (*c.sent) {
            ASSERT_TRUE(sent) << c.key << " " << c.sam;
            EXPECT_EQ(LastAct(), std::string(R"({"hand":)") + std::to_string(Screen()->State()->hand->id) +
                                     R"(,"type":")" + c.sent + R"(","amount":0})")
                << c.key << " " << c.sam;
        } else {
            // A ticked CHECK that meets a bet is dropped: the player decides by hand.
            EXPECT_FALSE(sent) << c.key;
            EXPECT_TRUE(ui.Find("pk-key-fold")->EnabledSelf());
        }
        EXPECT_FALSE(Screen()->Pre());
    }
}

TEST_F(PokerPlayTest, AfterAnActTheKeysStayDeadWhileACardLandsUntilANewerState) {
    SitDown();
    // Everyone checks the flop; the state that deals the turn also brings Mia's bet of 100.
    Deal({.board = board, .hole = hole, .plays = {{5, {"call"}}, {0, {"call", "check", "raise 100"}}}});
    ASSERT_TRUE(Send("pk-key-check", "act"));
    ui.RunFor(2);
    ASSERT_TRUE(Send("pk-key-check", "act"));
    ASSERT_EQ(Text("pk-key-call"), "CALL 100");
    // No newer state reaches the screen while the turn card flies in.
    dealer.SetLinkDown(true);
    const size_t before = dealer.SentTo("act").size();
    ASSERT_TRUE(ui.Click("pk-key-call"));
    ASSERT_TRUE(StepUntil([&] { return dealer.SentTo("act").size() > before; }));
    ui.RunFor(2);
    EXPECT_TRUE(ui.IsShown("pk-board-3"));  // the turn card has landed and synced the table
    for (const char* key : {"pk-key-fold", "pk-key-call", "pk-key-raise", "pk-key-check"})
        EXPECT_FALSE(ui.Find(key)->EnabledSelf()) << key;
    ui.Click("pk-key-call");
    ui.RunFor(0.5);
    dealer.SetLinkDown(false);
    ASSERT_TRUE(Synced());
    ui.RunFor(0.5);
    const auto acts = dealer.SentTo("act");
    ASSERT_EQ(acts.size(), before + 1);
    EXPECT_EQ(acts.back().body, R"({"hand":1,"type":"call","amount":0})");
    // The newer state brings the river and the player's next turn: the keys come back.
    ASSERT_TRUE(StepUntil([&] { return ui.Find("pk-key-check")->EnabledSelf(); }));
}

TEST_F(PokerPlayTest, AFailedActLightsTheKeysAgain) {
    SitDown();
    Deal({.board = board, .hole = hole, .plays = {{5, {"raise 100"}}, {0, {"call"}}}, .ranking = {5}});
    server.On("POST", "/api/poker/act", {.status = 503, .body = R"({"error":"unavailable"})"});
    ASSERT_TRUE(ui.Click("pk-key-call"));
    ASSERT_TRUE(StepUntil([&] { return !server.RequestsTo("/api/poker/act").empty(); }));
    ASSERT_TRUE(StepUntil([&] { return ui.Find("pk-key-call")->EnabledSelf(); }));
    EXPECT_TRUE(ui.Find("pk-key-fold")->EnabledSelf());
    ASSERT_TRUE(ui.Click("pk-key-call"));  // the player's own retry goes out
    ASSERT_TRUE(StepUntil([&] {
        int n = 0;
        for (const auto& r : server.Requests()) n += r.path == "/api/poker/act";
        return n == 2;
    }));
}

TEST_F(PokerPlayTest, CoinsAddedDuringAHandJoinTheStackWhenItEnds) {
    SitDown();
    Deal({.board = board, .hole = hole, .plays = {{5, {"raise 100"}}, {0, {"call"}}}, .ranking = {5, 0}});
    ASSERT_TRUE(ui.Click("pk-key-topup"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-topup-25"); }));
    ASSERT_TRUE(ui.Click("pk-topup-25"));  // a quarter of the 1,000 the wallet still holds
    ASSERT_TRUE(Send("pk-sheet-ok", "topup"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-toast"); }));
    EXPECT_EQ(Text("pk-toast"), "Added. They join your stack after this hand.");
    EXPECT_EQ(Screen()->State()->me->pending, 250);
    EXPECT_EQ(StackOf(Dealer::MySeat), "1,980");  // the big blind is in
    ASSERT_TRUE(Send("pk-key-fold", "act"));
    EXPECT_EQ(Screen()->State()->me->pending, 0);
    EXPECT_EQ(Screen()->State()->me->stack, 2230);
    ui.RunFor(4);
    EXPECT_EQ(StackOf(Dealer::MySeat), "2,230");
    EXPECT_EQ(dealer.StackOf(Dealer::MySeat), 2230);
}

TEST_F(PokerPlayTest, TheServerSitsThePlayerOutAndLaterStandsThemUp) {
    SitDown();
    dealer.SitPlayerOut(true);
    ASSERT_TRUE(Synced());
    EXPECT_TRUE(ui.IsShown("pk-key-imback"));
    EXPECT_FALSE(ui.IsShown("pk-key-fold"));
    EXPECT_EQ(StackOf(Dealer::MySeat), "SITTING OUT");
    ASSERT_TRUE(Send("pk-key-imback", "sitout"));
    ASSERT_EQ(dealer.SentTo("sitout").size(), 1u);
    EXPECT_EQ(dealer.SentTo("sitout")[0].body, R"({"on":false})");
    EXPECT_FALSE(ui.IsShown("pk-key-imback"));
    EXPECT_TRUE(ui.IsShown("pk-key-fold"));

    dealer.StandPlayerUp();
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-sheet-ok"); }));
    EXPECT_FALSE(Screen()->AtTable());
    EXPECT_EQ(Text("pk-wallet-amount"), "3,000");
}

TEST_F(PokerPlayTest, ALostLinkSaysReconnectingAndTheTableComesBack) {
    SitDown();
    Deal({.board = board, .hole = hole, .ranking = {2}});
    ASSERT_TRUE(ui.Find("pk-key-check")->EnabledSelf());
    dealer.SetLinkDown(true);
    ASSERT_TRUE(StepUntil([&] { return Screen()->Fails() >= 3; }, 20));
    ui.Step();
    EXPECT_EQ(Banner(), "Reconnecting...");
    EXPECT_TRUE(PokerScreen::Shown(Screen()->BannerElement()));
    EXPECT_TRUE(Screen()->State()->hand);  // the last good view stays
    Picture("reconnecting");
    dealer.SetLinkDown(false);
    ASSERT_TRUE(StepUntil([&] { return Screen()->Fails() == 0; }, 20));
    ui.Step();
    EXPECT_FALSE(PokerScreen::Shown(Screen()->BannerElement()));
    EXPECT_TRUE(ui.Find("pk-key-check")->EnabledSelf());
    ASSERT_TRUE(Send("pk-key-check", "act"));
    EXPECT_EQ(LastAct(), R"({"hand":1,"type":"check","amount":0})");
}

}  // namespace
}  // namespace PokerTest
