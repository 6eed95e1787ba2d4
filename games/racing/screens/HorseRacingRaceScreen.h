#pragma once
// The race scene's HUD over the 3D show: phase and countdown, the player's runner or live bets,
// the running order, the winner and the player's outcome, the camera menu and HIDE/SHOW. An
// offline race is settled once at the finish; a live round leaves by itself a few seconds later.

#include <optional>
#include <string>
#include <vector>

#include "games/racing/presentation/IRacePresenter.h"
#include "games/racing/presentation/RaceAudioMix.h"
#include "games/racing/presentation/RaceCameraKind.h"
#include "kit/core/Event.h"
#include "kit/core/Weak.h"
#include "kit/math/Color.h"
#include "kit/ui/Element.h"
#include "platform/services/BackendResult.h"
#include "platform/ui/ScreenController.h"

namespace Kit::UI {
class Button;
class Element;
class Label;
}  // namespace Kit::UI

namespace Korvessa::UI {
class PlatformButton;
}

namespace Korvessa::Services {
class LivePoller;
}

namespace Games::HorseRacing {

class HorseRacePresenter;
class RaceAudioManager;
class RaceDirector;
struct LiveBet;

class HorseRacingRaceScreen : public Korvessa::UI::ScreenController {
public:
    static constexpr const char* Scene = "HorseRacing_Race";
    static constexpr const char* ResultsScene = "HorseRacing_Results";
    static constexpr const char* LobbyScene = "HorseRacing_Lobby";
    static const char* Document();

    static std::string LabelOf(RaceCameraKind kind);
    // Moved 35 % towards white, alpha included.
    static Kit::Color Lightened(Kit::Color c);
    // Whether the player hid the HUD; it stays hidden in later races.
    static bool HudHidden() { return hudHidden_; }
    // The next master volume of the menu's volume step: 100 %, 75 %, 50 %, 25 %, then 100 % again.
    static float NextVolume(float master);
    // "VOLUME 75%": whole percent, halves to even.
    static std::string VolumeText(float master);
    // Forgets the process-wide flags (the hidden HUD, the portrait hint shown).
    static void Reset();

    // The poll of the waiting view while a watched round still takes bets; none otherwise.
    Korvessa::Services::LivePoller* WaitPoller() const;

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override;
    void Update() override;

    // What a racing game built on this screen sets: the show it finds (asked each frame until
    // there is one), its scenes, its runner's word and colours, and its camera buttons' texts.
    virtual IRacePresenter* FindPresenter();
    virtual const char* ResultsSceneName() const { return ResultsScene; }
    virtual std::string AnimalWord() const { return "horse"; }
    virtual const char* LobbySceneName() const { return LobbyScene; }
    virtual const char* RaceSceneName() const { return Scene; }
    virtual Kit::Color AnimalColour(int32_t number) const;
    virtual std::string CameraLabel(RaceCameraKind kind) const { return LabelOf(kind); }

private:
    struct OrderRow {
        Kit::UI::Element* Root = nullptr;
        Kit::UI::Element* Dot = nullptr;
        Kit::UI::Label* Name = nullptr;
        Kit::UI::Label* Number = nullptr;
        int32_t HorseNumber = -1;
    };

    void ShowMissingSetup();
    // Whether the show is built and readied, so the race can run and the HUD show.
    bool ShowBuilt();
    void ShowStaticInfo();
    void ShowPlayerTexts();
    void UpdateOrder();
    void FitOrderPanel();
    void Refresh();
    void ShowFinish();
    void ShowWaiting();
    void ShowWaitBox(const std::string& caption, const std::string& time);
    void HideWaitBox();
    void OnWaitingState(const Korvessa::Services::BackendResult& result);
    void ShowBetRow(const std::vector<LiveBet>& bets);
    void ShowSidewaysHint();
    void RefreshHud();
    void BuildCameraMenu();
    void OnCameraPicked(RaceCameraKind kind);
    void RefreshCameraButtons();
    void ToggleSound();
    void OnMute();
    void OnVolumeStep();
    void RefreshSoundButtons();
    void RefreshMuteButton();
    void PlayCue(AudioCue cue);
    RaceAudioManager* Audio() const;
    void ApplyHudHidden();
    void RefreshLanguageButton();
    void SettleOnce();
    void OnViewResults();
    void OnExit();
    void LeaveLiveAfterFinish();
    bool IsMine(int32_t number) const;

    IRacePresenter* presenter_ = nullptr;
    RaceDirector* director_ = nullptr;
    Kit::UI::Label *status_ = nullptr, *yourHorse_ = nullptr, *stake_ = nullptr, *leader_ = nullptr,
                   *countdown_ = nullptr, *orderTitle_ = nullptr, *winnerName_ = nullptr,
                   *winnerYou_ = nullptr, *orderHint_ = nullptr;
    Kit::UI::Element* raceRoot_ = nullptr;
    Kit::UI::Element *orderList_ = nullptr, *orderPanel_ = nullptr, *winnerBanner_ = nullptr,
                     *infoPanel_ = nullptr, *cameraMenu_ = nullptr, *hudActions_ = nullptr,
                     *waitBox_ = nullptr, *betRow_ = nullptr;
    Kit::UI::Label *waitCaption_ = nullptr, *waitTime_ = nullptr, *cameraHint_ = nullptr;
    Korvessa::UI::PlatformButton *resultsButton_ = nullptr, *exitButton_ = nullptr, *hideButton_ = nullptr,
                                 *langButton_ = nullptr, *muteButton_ = nullptr;
    Kit::UI::Button *cameraToggle_ = nullptr, *soundButton_ = nullptr, *volumeButton_ = nullptr;
    std::vector<std::pair<RaceCameraKind, Kit::UI::Button*>> cameraButtons_;
    std::vector<OrderRow> rows_;
    std::vector<int32_t> shownOrder_, serverOrder_;
    int shownPhase_ = -1;
    int32_t shownLeader_ =
        -1;  // the number the leader line shows (0: none), so it is built only when it changes
    bool errorShown_ = false, settleAttempted_ = false, leaving_ = false, finishShown_ = false,
         cameraUiBuilt_ = false, orderOpen_ = false, orderCompact_ = false, orderFitted_ = false,
         orderChanged_ = false, celebrated_ = false;
    Kit::Weak<Kit::Component> waitPoller_;
    Kit::Subscription actionSub_, modeSub_;
    static bool hudHidden_;
    static bool sidewaysHintShown_;
};

}  // namespace Games::HorseRacing
