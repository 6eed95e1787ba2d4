#pragma once
// Screens at every device profile in both languages. For each case the scene objects of the
// one before are destroyed (as a scene load does: objects kept across loads stay), the screen
// takes the profile's size, the language is set, and the caller builds the screen and reaches
// the state to look at.
//
//   TestSupport::ExpectSoundOnEveryScreen(ui, [&](const TestSupport::ScreenCase&) {
//       ui.BindScene("Home");
//   });

#include <functional>
#include <string>
#include <vector>

#include "kit/testing/LayoutCheck.h"
#include "kit/testing/UiDriver.h"
#include "platform/services/Loc.h"

namespace TestSupport {

struct ScreenCase {
    std::string profile;  // a device profile name ("phone-landscape")
    Korvessa::Core::Language language;
    std::string languageCode;  // "en", "zh"
    std::string Label() const { return profile + "/" + languageCode; }
};

// desktop, phone, phone-small, phone-landscape, tablet, tablet-portrait; each in English and Chinese.
const std::vector<ScreenCase>& ScreenCases();

// Runs `setup` for each case with the screen sized and the language set, lets the screen settle
// for `settleSeconds`, then runs `check` (failures carry the case's label) and the name check
// (every element a player can press has a name of its own).
void ForEachScreen(Kit::Testing::UiDriver& ui, const std::function<void(const ScreenCase&)>& setup,
                   const std::function<void(const ScreenCase&)>& check, double settleSeconds = 0.6);

// ForEachScreen with the layout check as the check: it must find nothing on any case. With
// KORVESSA_WRITE_FRAMES set to a folder and a GL driver, each case's frame is kept there as
// "<framePrefix>_<profile>_<language>.png".
void ExpectSoundOnEveryScreen(Kit::Testing::UiDriver& ui, const std::function<void(const ScreenCase&)>& setup,
                              const std::string& framePrefix = "screen", double settleSeconds = 0.6);

// The folder of KORVESSA_WRITE_FRAMES, or empty when frames are not kept.
std::string FramesFolder();

}  // namespace TestSupport
