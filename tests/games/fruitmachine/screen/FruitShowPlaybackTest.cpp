// The result of a local round on the screen, timed on fixed frames: the count-up, the move into
// CREDIT, the board reopening; what counts as a big win; a win the wallet would not take.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "games/fruitmachine/screen/FruitMachineScenes.h"
#include "games/fruitmachine/screen/FruitMachineScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/PlatformServices.h"

namespace Games::FruitMachine {
namespace {

using Korvessa::Services::PlatformServices;
using Phase = FruitMachineScreen::Phase;

class ScriptedRandom : public IFruitRandom {
public:
    explicit ScriptedRandom(std::deque<int64_t> draws) : draws_(std::move(draws)) {}
    int64_t Next(int64_t) override {
        if (draws_.empty()) return 0;
        const int64_t v = draws_.front();
        draws_.pop_front();
        return v;
    }

private:
    std::deque<int64_t> draws_;
};

// The device wallet whose credits can be refused, as a failing store would.
class RefusingWallet : public Korvessa::Services::IWalletService {
public:
    explicit RefusingWallet(std::shared_ptr<Korvessa::Services::IKeyValueStore> store)
        : inner_(std::move(store), []() -> const std::string* {
              const auto* current = Korvessa::Services::PlatformServices::Auth().Current();
              return current ? &current->Id() : nullptr;
          }) {}
    int64_t Balance() override { return inner_.Balance(); }
    std::vector<Korvessa::Services::WalletTransaction> History() override { return inner_.History(); }
    Kit::Event<int64_t>& BalanceChanged() override { return inner_.BalanceChanged(); }
    bool CanAfford(int64_t amount) override { return inner_.CanAfford(amount); }
    Korvessa::Services::WalletResult TrySpend(int64_t amount, std::string_view reason,
                                              std::string_view id) override {
        return inner_.TrySpend(amount, reason, id);
    }
    Korvessa::Services::WalletResult Credit(int64_t, std::string_view, std::string_view) override {
        return Korvessa::Services::WalletResult::Fail(Korvessa::Services::WalletError::NotSaved,
                                                      inner_.Balance());
    }

private:
    Korvessa::Services::LocalWalletService inner_;
};

class FruitShowPlaybackTest : public testing::Test {
protected:
    void SetUp() override {
        PlatformServices::Override(store);
        std::optional<Korvessa::Services::PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(PlatformServices::Auth().TrySignIn("Ann", profile, error));
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("Home"); });
        FruitMachineScenes::Register();
        ui.SetScreenSize(1280, 720);
        driver.SetStepSeconds(0.01);
    }
    // Draws of one round: the stop by its weight position, side number 1 at x1.
    static void Stop(int64_t weightPosition) {
        FruitMachineScreen::SetRandomSource([weightPosition] {
            return std::make_unique<ScriptedRandom>(std::deque<int64_t>{weightPosition, 0, 0});
        });
    }
    FruitMachineScreen* Open() {
        EXPECT_TRUE(ui.BindScene(FruitMachineScreen::Scene));
        ui.RunFor(0.1);
        return Kit::SceneObject::FindFirstComponent<FruitMachineScreen>();
    }
    static void Bet(FruitMachineScreen& s, BetSlot slot, int64_t amount) {
        s.Session()->SetAmount(amount);
        s.OnBet(slot);
    }
    // Runs frames until the condition holds; the seconds it took.
    double Until(const std::function<bool()>& done, double limit = 20) {
        double t = 0;
        while (!done() && t < limit) {
            ui.Step();
            t += driver.StepSeconds();
        }
        return t;
    }

    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store =
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver, false};
};

TEST_F(FruitShowPlaybackTest, AWinIsCountedThenMovedIntoCreditThenTheBoardReopens) {
    Stop(1000);  // tile 5, Small Apple x3
    FruitMachineScreen* s = Open();
    ASSERT_TRUE(s && s->View());
    Bet(*s, BetSlot::Apple, 10);
    s->OnConfirm();
    ASSERT_LT(Until([&] { return s->CurrentPhase() == Phase::Hold; }), 20);
    const double count = std::min(2.2, 0.45 * std::log10(31.0) + 0.5);  // 1.171 s
    ui.RunFor(0.3);
    EXPECT_GT(s->ShownWin(), 0);
    EXPECT_LT(s->ShownWin(), 30);  // still counting up
    const double counted = 0.3 + Until([&] { return s->ShownWin() == 30; });
    EXPECT_LE(counted, count);
    // 3 s after the count's length the win starts across into CREDIT, over 1.4 s; the board
    // reopens 0.3 s after that.
    const double transfer = counted + Until([&] { return s->WinOnLeft() < 30; });
    EXPECT_NEAR(transfer, count + 3, 0.05);
    EXPECT_EQ(s->CurrentPhase(), Phase::Hold);
    const double reopened = transfer + Until([&] { return s->CurrentPhase() == Phase::Idle; });
    EXPECT_NEAR(reopened, count + 3 + 1.4 + 0.3, 0.05);
    EXPECT_EQ(s->WinOnLeft(), 0);
    EXPECT_EQ(s->Session()->State(), FruitState::Idle);
}

TEST_F(FruitShowPlaybackTest, ExactlyTenTimesTheStakeIsABigWin) {
    struct Case {
        const char* name;
        int64_t apple;  // added to 10 on Orange
        bool big;
    };
    for (const Case c : {Case{"stake x10", 0, true}, Case{"one point short", 1, false}}) {
        SCOPED_TRACE(c.name);
        Stop(0);  // tile 0, Big Orange x10
        FruitMachineScreen* s = Open();
        ASSERT_TRUE(s && s->View());
        Bet(*s, BetSlot::Orange, 10);
        if (c.apple) Bet(*s, BetSlot::Apple, c.apple);
        s->OnConfirm();
        ASSERT_LT(Until([&] { return s->CurrentPhase() == Phase::Hold; }), 20);
        EXPECT_EQ(s->Session()->Award().Total(), 100);
        EXPECT_EQ(s->ShakeLeft() > 0.5f, c.big);
    }
}

TEST_F(FruitShowPlaybackTest, AWinTheWalletRefusedNeverMovesIntoCredit) {
    auto wallet = std::make_shared<RefusingWallet>(store);
    PlatformServices::Override(nullptr, nullptr, wallet);
    Stop(1000);
    FruitMachineScreen* s = Open();
    ASSERT_TRUE(s && s->View());
    Bet(*s, BetSlot::Apple, 10);
    s->OnConfirm();
    ASSERT_LT(Until([&] { return s->CurrentPhase() == Phase::Hold; }), 20);
    EXPECT_EQ(s->WinOnLeft(), 0);
    EXPECT_GT(s->NoticeLeft(), 0);
    EXPECT_EQ(s->CreditShown(), 90);
    ASSERT_LT(Until([&] { return s->CurrentPhase() == Phase::Idle; }), 10);
    EXPECT_EQ(s->CreditShown(), 80);  // 10 still on the board for the next round
    EXPECT_FALSE(s->Session()->Round()->settled);
    EXPECT_EQ(s->Session()->LoadPending().size(), 1u);  // paid at a later session
}

}  // namespace
}  // namespace Games::FruitMachine
