#pragma once
// FruitMachineScreen: the fruit machine's scene. It makes the round session, builds the cabinet to
// fit its stage, lays the effects overlay over it, attaches the machine's sound, turns presses
// into bets, starts rounds and plays each round's light show and result, all from one per-frame
// step. Offline it plays local rounds on the device wallet; with a server it plays the server's
// shared live rounds.
//
// Sections: binding, layout and drawing, input (FruitMachineScreen.cpp); show playback and result
// (FruitMachineShow.cpp); live rounds (FruitMachineLive.cpp); header buttons, information and the
// bet record (FruitMachineHeader.cpp).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/fruitmachine/cabinet/FruitCabinetView.h"
#include "games/fruitmachine/cabinet/FruitMachineAudio.h"
#include "games/fruitmachine/cabinet/FruitShow.h"
#include "games/fruitmachine/rules/FruitMachineSession.h"
#include "games/fruitmachine/rules/LiveFruitRecords.h"
#include "games/fruitmachine/screen/FruitMachineSettings.h"
#include "kit/core/Event.h"
#include "platform/services/BackendResult.h"
#include "platform/ui/ScreenController.h"

namespace Kit::UI {
class Button;
}
namespace Korvessa::Services {
class LivePoller;
}
namespace Korvessa::UI {
class ScreenHeader;
}

namespace Games::FruitMachine {

class FruitFx;

class FruitMachineScreen : public Korvessa::UI::ScreenController {
public:
    static constexpr const char* Scene = "FruitMachine";
    static constexpr const char* Document = "UI/FruitMachine.layout";
    static constexpr const char* GameId = "fruit-machine";
    static constexpr const char* LastStopKey = "fruit.lastStop";
    static constexpr float TransferDelay = 3;
    static constexpr float TransferSeconds = 1.4f;
    static constexpr float CelebrationSeconds = 4;
    static constexpr std::array<LuckyKind, 5> RingChase = {LuckyKind::AllWin, LuckyKind::SmallThree,
                                                           LuckyKind::FireTrain, LuckyKind::SmallFour,
                                                           LuckyKind::BigThree};

    enum class Phase : int32_t { Idle = 0, Intro, Run, Bonus, Number, Hold };

    FruitMachineSettings settings = FruitMachineSettings::Defaults();

    // Read back (tests and tools).
    FruitMachineSession* Session() const { return session_.get(); }
    FruitCabinetView* View() const { return view_.get(); }
    FruitMachineAudio* Audio() const { return audio_; }
    Phase CurrentPhase() const { return phase_; }
    int32_t LastStop() const { return lastStop_; }
    int64_t ShownWin() const { return shownWin_; }
    int64_t WinOnLeft() const { return winOnLeft_; }
    const std::string& Code() const { return code_; }
    const std::optional<std::string>& ResultText() const { return resultText_; }
    float NoticeLeft() const { return noticeLeft_; }
    float ShakeLeft() const { return shake_; }
    // What CREDIT shows: the balance less the coins pressed and the win not yet moved across, plus
    // a live win the server has not paid yet.
    int64_t CreditShown() const;
    bool LiveMode() const { return liveMode_; }
    bool ChipsMode() const { return chips_; }
    // Where the sessions made from now on draw local rounds; none: fresh random rounds. For tests
    // and scripted runs that must replay a round.
    static void SetRandomSource(FruitMachineSession::RandomFn random);
    static void Reset();

    // The live id of a session round: the number after "live-", −1 for anything else.
    static int64_t LiveId(const std::optional<FruitRound>& round);

    // Wired to the cabinet and the header.
    void OnBack();
    void OnBet(BetSlot slot);
    void OnSide(SideBet side);
    void OnCancel();
    void OnConfirm();
    void OnContinue();

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override;
    void Update() override;

private:
    // ---- layout and drawing
    void Relayout(bool force);
    void Render();
    bool CanBet();
    bool BoardOpen() const;
    void NotEnough();
    void OverLimit();
    void Notice(const std::string& text, const std::optional<std::string>& sub,
                const std::optional<std::string>& style, float seconds);
    void Message(const std::string& text, const std::optional<std::string>& sub,
                 const std::optional<std::string>& style);
    void Sound(FruitSound sound, float volume = 1, float pitch = 1);
    Kit::UI::Element* Host() const;
    void StopHolding() { holding_.reset(); }

    // ---- show playback (FruitMachineShow.cpp)
    void BeginShow(const FruitRound& round);
    void PlayFrames(std::vector<FruitFrame> frames, Phase phase);
    float SpinStep(float dt);
    void StepShow(float dt, float unscaled);
    void NextFrame();
    void PhaseDone();
    void BeginNumber(const FruitRound& round);
    void ShowResult(const FruitRound& round);
    void SetResult(const std::string& text, const std::optional<std::string>& sub,
                   const std::optional<std::string>& style);
    std::string ResultName(const FruitOutcome& outcome) const;
    void ShowWinningTiles(bool on);
    void RestoreLights();
    void ShowLamps();
    void StepWin(float dt);

    // ---- live rounds (FruitMachineLive.cpp)
    void OnLive(const Korvessa::Services::BackendResult& result);
    void UpdateLive(float dt);
    bool LiveOpenNow(const LiveFruitRound** open = nullptr) const;
    bool Carry();
    void PlaceLive();
    void SendLive(const FruitBets& sent, bool again);
    void CancelLive();
    void RenderLiveMessage();
    bool ContinueEnabled();

    // ---- header, information and records (FruitMachineHeader.cpp)
    void AddHeaderButtons();
    void UpdateHeaderButtons();
    void ShowInfo();
    void RenderRecords();
    void EnterChips();
    void LeaveChips();

    FruitMachineTheme theme_;
    std::unique_ptr<FruitMachineSession> session_;
    std::unique_ptr<FruitCabinetView> view_;
    FruitMachineAudio* audio_ = nullptr;
    Kit::Weak<FruitMachineAudio> audioAlive_;
    Kit::UI::Element* stage_ = nullptr;
    Kit::Weak<Kit::UI::Element> stageAlive_;
    Korvessa::UI::ScreenHeader* header_ = nullptr;
    Kit::UI::Button* soundButton_ = nullptr;
    Kit::UI::Button* infoButton_ = nullptr;
    Kit::UI::Button* drawsButton_ = nullptr;
    FruitFx* fx_ = nullptr;
    Kit::Subscription balanceHandler_, fxChanged_, configChanged_, sessionChanged_, sessionSettled_,
        backClicked_, pauseChanged_;
    std::vector<Kit::Subscription> viewEvents_;
    Kit::UI::CallbackId stageGeometry_ = 0;

    // Light show.
    Phase phase_ = Phase::Idle;
    std::optional<std::vector<FruitFrame>> frames_;
    int32_t frame_ = -1;
    float frameLeft_ = 0;
    std::array<float, 24> moving_{};
    std::array<bool, 24> kept_{};
    int32_t lastStop_ = 0;
    bool whistled_ = false;
    float holdLeft_ = 0;
    std::optional<std::vector<FruitFrame>> runFrames_;
    double showTime_ = 0;
    int32_t chase_ = -1;
    std::string code_ = "0000";
    LuckyKind ring_ = LuckyKind::NotLucky;

    // Win display.
    int64_t countTarget_ = 0;
    int64_t shownWin_ = 0;
    float countElapsed_ = 0;
    float countDuration_ = 0;
    float blipLeft_ = 0;
    int64_t winOnLeft_ = 0;
    int64_t transferFrom_ = 0;
    double transferAt_ = -1;
    float transferSeconds_ = 1.4f;
    FruitWinSound transferSound_ = FruitWinSound::Win;
    bool transferStarted_ = false;
    int64_t unpaidWin_ = 0;

    // Effects and message line.
    float shake_ = 0;
    float creditShake_ = 0;
    std::string announce_;
    std::optional<std::string> resultText_, resultSub_, resultStyle_;
    float noticeLeft_ = 0;

    // Input.
    std::optional<BetSlot> holding_;
    float holdTimer_ = 0;
    double time_ = 0;

    // Live rounds.
    bool liveMode_ = false;
    Korvessa::Services::LivePoller* livePoll_ = nullptr;
    std::optional<LiveFruitState> live_;
    FruitBets placed_;
    int64_t placedRound_ = -1, waitingFor_ = -1, shownLive_ = -1, paidLive_ = -1, bettingRound_ = -1,
            askedAtClose_ = -1;
    std::optional<LiveFruitRound> pendingShow_;
    std::string paysKey_;
    FruitBets lastBets_;
    int64_t continuedRound_ = -1;
    bool sendingBet_ = false;
    bool firstLive_ = true;
    std::optional<FruitBets> onBoard_;
    std::optional<FruitBets> carried_;
    int32_t lastBeep_ = -1;
    // What the live message line last showed, so that it is built again only when it changes.
    std::array<int64_t, 6> liveLine_{};
    int64_t liveLineVersion_ = -1;
    const FruitCabinetView* liveLineView_ = nullptr;
    int64_t chargedRound_ = -1;

    // Chips mode: the wallet shows the machine's chips while the screen is open.
    bool chips_ = false;
};

}  // namespace Games::FruitMachine
