#include <string>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/screens/HorseRacingLobbyScreen.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Button.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/Loc.h"
#include "platform/services/SceneFlow.h"
#include "platform/ui/ScreenController.h"

namespace Games::HorseRacing {

namespace {

using Korvessa::Core::Loc;

// Until the race screen exists: the held round's race is run at once and settled by the race
// economy, and its result is shown with the way back to the lobby.
const char* RaceStandInDocument = R"(
<UXML>
  <Style src="Platform.uss"/>
  <Style src="HorseRacing.uss"/>
  <VisualElement name="race-screen" class="kv-screen hr-race-standin">
    <VisualElement class="kv-body hr-standin">
      <Label class="hr-standin__title" text="RACE FINISHED"/>
      <Label name="race-winner" class="hr-standin__line"/>
      <Label name="race-result" class="hr-standin__line hr-standin__line--gold"/>
      <Korvessa.UI.PlatformButton name="back-to-lobby" text="Go to Lobby"/>
    </VisualElement>
  </VisualElement>
</UXML>)";

class RaceStandInScreen final : public Korvessa::UI::ScreenController {
protected:
    void OnBind(Kit::UI::Element*) override {
        auto* winner = Require<Kit::UI::Label>("race-winner");
        auto* result = Require<Kit::UI::Label>("race-result");
        if (LiveRace::Active()) {
            if (winner) winner->SetText(Loc::T("The race runs live on the server."));
            if (LiveRace::Round() && LiveRace::Round()->HasMyBets())
                LiveRace::SetLeftWithBets(LiveRace::Round()->id);
        } else if (const auto& configuration = RaceSession::Current()) {
            if (!RaceSession::Result())
                RaceSession::SetResult(std::make_shared<const HorseRaceResult>(
                    HorseRaceSimulator::Simulate(*configuration, RaceSession::Seed())));
            const SettlementResult settled = RaceEconomy::EnsureSettled();
            if (settled.Success && settled.Record) {
                const auto& record = *settled.Record;
                if (winner)
                    winner->SetText(Loc::T("Winner: #{0} {1}", record.Winner().HorseNumber,
                                           Loc::Runner(record.Winner().HorseName)));
                if (result)
                    result->SetText(Loc::T("Your horse finished in place {0}: {1} pts back.",
                                           record.Position(), Kit::Text::N0(record.Payout())));
            } else {
                Kit::Log::Warning("[Race] the round could not be settled now; it is kept for later.");
            }
        }
        if (auto* back = Require<Kit::UI::Button>("back-to-lobby"))
            back->OnClicked([] {
                LiveRace::Clear();
                Korvessa::Services::SceneFlow::GoTo(HorseRacingLobbyScreen::Scene);
            });
    }
};

template <typename Screen>
void BuildScreen(const char* objectName, std::shared_ptr<const Kit::UI::LayoutDocument> document) {
    Kit::SceneObject::Create("Main Camera");
    Kit::SceneObject& object = Kit::SceneObject::Create(objectName);
    object.SetActive(false);
    object.AddComponent<Kit::UI::UiDocument>(std::move(document));
    object.AddComponent<Screen>();
    object.SetActive(true);
}

}  // namespace

void HorseRacingScenes::Register() {
    Kit::Scenes::Register(HorseRacingLobbyScreen::Scene, [] {
        BuildScreen<HorseRacingLobbyScreen>("HorseRacingLobby",
                                            Kit::UI::LayoutDocument::Load(HorseRacingLobbyScreen::Document));
    });
    if (!Kit::Scenes::Exists(HorseRacingLobbyScreen::RaceScene))
        Kit::Scenes::Register(HorseRacingLobbyScreen::RaceScene, [] {
            static const auto document =
                Kit::UI::LayoutDocument::Parse(RaceStandInDocument, "UI/RaceStandIn.uxml");
            BuildScreen<RaceStandInScreen>("HorseRacingRace", document);
        });
}

}  // namespace Games::HorseRacing
