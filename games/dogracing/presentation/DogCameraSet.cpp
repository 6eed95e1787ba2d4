/*
 * Defines which cameras the dog race offers, which mode objects serve them and what their buttons
 * say. The three functions are tied together by the camera kind. A kind added to the menu also
 * needs a mode in CreateModes and a case in LabelOf, or its button reads "FREE".
 */
#include "games/dogracing/presentation/DogCameraSet.h"

#include "games/dogracing/presentation/DogChaseCameraMode.h"
#include "games/dogracing/presentation/DogTracksideCameraMode.h"
#include "games/racing/presentation/CinematicCameraMode.h"
#include "games/racing/presentation/FinishCameraMode.h"
#include "games/racing/presentation/FreeCameraMode.h"
#include "games/racing/presentation/MainRaceCameraMode.h"

namespace Games::DogRacing {

using HorseRacing::CinematicCameraMode;
using HorseRacing::FinishCameraMode;
using HorseRacing::FreeCameraMode;
using HorseRacing::MainRaceCameraMode;

const std::vector<RaceCameraKind>& DogCameraSet::Menu() {
    // Built at the first call and shared afterwards, so the returned reference stays valid between
    // calls.
    static const std::vector<RaceCameraKind> menu = {RaceCameraKind::MainRace,  RaceCameraKind::HorseFollow,
                                                     RaceCameraKind::Trackside, RaceCameraKind::Finish,
                                                     RaceCameraKind::Cinematic, RaceCameraKind::Free};
    return menu;
}

// Each call makes fresh objects, so what a mode remembers between frames, such as the chase's
// smoothed position, is not shared between callers.
std::vector<std::shared_ptr<IRaceCameraMode>> DogCameraSet::CreateModes() {
    // A lower, closer broadcast than the horses': dogs are small and the field bunches up.
    return {std::make_shared<MainRaceCameraMode>(25.0f, 5.0f, 0.28f),
            std::make_shared<DogChaseCameraMode>(),
            std::make_shared<DogTracksideCameraMode>(),
            std::make_shared<FinishCameraMode>(),
            std::make_shared<CinematicCameraMode>(),
            std::make_shared<FreeCameraMode>()};
}

std::string DogCameraSet::LabelOf(RaceCameraKind kind) {
    switch (kind) {
        case RaceCameraKind::MainRace:
            return "BROADCAST";
        case RaceCameraKind::HorseFollow:
            return "DOG CHASE";
        case RaceCameraKind::Trackside:
            return "LOW TRACK";
        case RaceCameraKind::Finish:
            return "FINISH";
        case RaceCameraKind::Cinematic:
            return "CINEMATIC";
        // Free has no case of its own and takes its text from here.
        default:
            return "FREE";
    }
}

}  // namespace Games::DogRacing
