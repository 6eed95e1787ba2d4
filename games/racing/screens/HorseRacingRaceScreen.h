#pragma once
// The race scene's HUD over the 3D show: phase and countdown, the player's runner or live bets,
// the running order, the winner and the player's outcome, the camera menu and HIDE/SHOW. An
// offline race is settled once at the finish; a live round leaves by itself a few seconds later.

#include <optional>
#include <string>
#include <vector>

#include "games/racing/presentation/RaceCameraKind.h"
#include "kit/core/Event.h"
#include "kit/math/Color.h"
#include "platform/ui/ScreenController.h"

namespace Kit::UI {
class Button;
class Element;
class Label;
}  // namespace Kit::UI

namespace Korvessa::UI {
class PlatformButton;
}

namespace Games::HorseRacing {

class HorseRacePresenter;
class RaceDirector;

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

protected:
    void OnBind(Kit::UI::Element* root) override;
    void OnUnbind() override;
    void OnLanguageChanged() override;
    void Update() override;

private:
    struct OrderRow {
        Kit::UI::Element* Root = nullptr;
        Kit::UI::Element* Dot = nullptr;
        Kit::UI::Label* Name = nullptr;
        Kit::UI::Label* Number = nullptr;
        int32_t HorseNumber = -1;
    };

    void ShowMissingSetup();
    void ShowStaticInfo();
    void ShowPlayerTexts();
    void UpdateOrder();
    void FitOrderPanel();
    void Refresh();
    void ShowFinish();
    void ShowWaiting();
    void RefreshHud();
    void BuildCameraMenu();
    void RefreshCameraButtons();
    void ApplyHudHidden();
    void RefreshLanguageButton();
    void SettleOnce();
    void OnViewResults();
    void OnExit();
    void LeaveLiveAfterFinish();
    bool IsMine(int32_t number) const;

    HorseRacePresenter* presenter_ = nullptr;
    RaceDirector* director_ = nullptr;
    Kit::UI::Label *status_ = nullptr, *yourHorse_ = nullptr, *stake_ = nullptr, *leader_ = nullptr,
                   *countdown_ = nullptr, *orderTitle_ = nullptr, *winnerName_ = nullptr,
                   *winnerYou_ = nullptr, *orderHint_ = nullptr;
    Kit::UI::Element *orderList_ = nullptr, *orderPanel_ = nullptr, *winnerBanner_ = nullptr,
                     *infoPanel_ = nullptr, *cameraMenu_ = nullptr, *hudActions_ = nullptr;
    Korvessa::UI::PlatformButton *resultsButton_ = nullptr, *exitButton_ = nullptr, *hideButton_ = nullptr,
                                 *langButton_ = nullptr;
    Kit::UI::Button* cameraToggle_ = nullptr;
    std::vector<std::pair<RaceCameraKind, Kit::UI::Button*>> cameraButtons_;
    std::vector<OrderRow> rows_;
    std::vector<int32_t> shownOrder_;
    int shownPhase_ = -1;
    bool errorShown_ = false, staticShown_ = false, settleAttempted_ = false, leaving_ = false,
         finishShown_ = false, cameraUiBuilt_ = false, orderOpen_ = false, orderCompact_ = false,
         orderFitted_ = false, orderChanged_ = false;
    Kit::Subscription actionSub_, modeSub_;
    static bool hudHidden_;
};

}  // namespace Games::HorseRacing
