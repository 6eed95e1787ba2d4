/*
 * Runs a caller's screen through a fixed list of device profiles and languages, checking each
 * result. ForEachScreen prepares the case, calls the setup, lets time pass, then runs the caller's
 * check and the name check. ExpectSoundOnEveryScreen passes it a layout check that can also save a
 * frame.
 */
#include "tests/support/ScreenMatrix.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/core/SceneObject.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/testing/NameCheck.h"

namespace TestSupport {

using Korvessa::Core::Language;

const std::vector<ScreenCase>& ScreenCases() {
    // Built on the first call and shared afterwards, so the returned reference stays valid: six
    // profiles times two languages, twelve cases.
    static const std::vector<ScreenCase> cases = [] {
        std::vector<ScreenCase> out;
        for (const char* profile :
             {"desktop", "phone", "phone-small", "phone-landscape", "tablet", "tablet-portrait"}) {
            out.push_back({profile, Language::English, "en"});
            out.push_back({profile, Language::Chinese, "zh"});
        }
        return out;
    }();
    return cases;
}

void ForEachScreen(Kit::Testing::UiDriver& ui, const std::function<void(const ScreenCase&)>& setup,
                   const std::function<void(const ScreenCase&)>& check, double settleSeconds) {
    for (const ScreenCase& c : ScreenCases()) {
        SCOPED_TRACE(c.Label());
        Kit::SceneObject::DestroySceneObjects();
        // A failed assertion returns from ForEachScreen, so an unknown profile also skips the
        // cases after it. Size and language are set before setup so that the screen is built with
        // both in place.
        ASSERT_TRUE(ui.UseDevice(c.profile)) << c.profile;
        Korvessa::Core::Loc::Set(c.language);
        setup(c);
        ui.RunFor(settleSeconds);
        // The name check below sees the screen as this callback leaves it.
        check(c);
        // What a player can press, a script can press too.
        const std::vector<std::string> unnamed = Kit::Testing::NameCheck(ui);
        std::string names;
        for (const std::string& p : unnamed) names += "\n  " + p;
        EXPECT_TRUE(unnamed.empty()) << c.Label() << ": " << unnamed.size() << " naming problems:" << names;
    }
}

void ExpectSoundOnEveryScreen(Kit::Testing::UiDriver& ui, const std::function<void(const ScreenCase&)>& setup,
                              const std::string& framePrefix, double settleSeconds) {
    ForEachScreen(
        ui, setup,
        [&](const ScreenCase& c) {
            const std::vector<std::string> problems = Kit::Testing::LayoutCheck(ui);
            std::string text;
            for (const std::string& p : problems) text += "\n  " + p;
            EXPECT_TRUE(problems.empty())
                << c.Label() << ": " << problems.size() << " layout problems:" << text;
            // For example, folder "out" with prefix "screen" gives "out/screen_phone_zh.png". The
            // frame is saved even when the layout check failed.
            if (const std::string folder = FramesFolder(); !folder.empty())
                ui.SaveScreenshot(folder + "/" + framePrefix + "_" + c.profile + "_" + c.languageCode +
                                  ".png");
        },
        settleSeconds);
}

std::string FramesFolder() {
    const char* dir = std::getenv("KORVESSA_WRITE_FRAMES");
    // A std::string must not be built from null, so an unset variable becomes empty text.
    return dir ? dir : "";
}

}  // namespace TestSupport
