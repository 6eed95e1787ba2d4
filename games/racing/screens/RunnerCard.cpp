/*
 * The constructor and background tint of a runner card: the card keeps its own copy of the runner,
 * is named after its number and turns a button click into Activate.
 */
#include "games/racing/screens/RunnerCard.h"

#include <stdexcept>
#include <string>

namespace Games::HorseRacing {
namespace {

// Called from the initialiser list, so a null runner throws before runner_ is copied.
const HorseDefinition& Required(const HorseDefinition* runner, const char* what) {
    if (!runner) throw std::invalid_argument(what);
    return *runner;
}

}  // namespace

Kit::Color RunnerCard::CardColour(Kit::Color c) {
    return Kit::Color(Base.r + (c.r - Base.r) * Tint, Base.g + (c.g - Base.g) * Tint,
                      Base.b + (c.b - Base.b) * Tint, Base.a + (c.a - Base.a) * Tint);
}

RunnerCard::RunnerCard(const HorseDefinition* runner, const char* what)
    : Kit::UI::Button(std::string()), runner_(Required(runner, what)) {
    ClearClasses();
    SetName("runner-" + std::to_string(runner_.Number()));
    OnClicked([this] { Activate(); });
}

}  // namespace Games::HorseRacing
