#pragma once
// A race show as the player meets it: its director once the show is built and the loading overlay
// it opened under has gone; none before.

#include "games/racing/presentation/RaceShowPresenter.h"
#include "platform/services/GameLoader.h"

namespace RacingScreensTest {

inline Games::HorseRacing::RaceDirector* OpenedDirector(
    const Games::HorseRacing::RaceShowPresenter* presenter) {
    if (!presenter || !presenter->Ready() || Korvessa::Services::GameLoader::Current()) return nullptr;
    return presenter->Director();
}

}  // namespace RacingScreensTest
