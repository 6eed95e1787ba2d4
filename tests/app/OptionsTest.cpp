/*
 * Hands argument lists straight to the command-line parser and checks both halves of its answer,
 * the error text and the options. A full command line must give no error and typed values, an
 * empty one must leave the limits unset, and a malformed one must name the offending option.
 * Nothing is run, so paths and the address are compared only as text.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

using Korvessa::Program::ParseOptions;

TEST(OptionsTest, ReadsEveryOptionInBothForms) {
    // Size, data and frames take their value from the next argument, while device, overlay and
    // seconds have it after an equals sign. The launch address contains an equals sign of its own
    // and must still arrive whole.
    const auto r = ParseOptions({"--headless",     "--realtime",
                                 "--size",         "800x600",
                                 "--device=phone", "--data",
                                 "/tmp/d",         "--assets-overlay=/tmp/o",
                                 "--launch-url",   "https://x/?code=ab12",
                                 "--frames",       "120",
                                 "--seconds=2.5",  "--screenshot",
                                 "shot.png",       "--script",
                                 "s.txt",          "--audio-wav",
                                 "out.wav",        "--draw-every-frame"});
    // A parse error ends the test here, before the optionals below are dereferenced.
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.device, "phone");
    EXPECT_EQ(o.dataFolder->string(), "/tmp/d");
    EXPECT_EQ(o.assetsOverlay->string(), "/tmp/o");
    EXPECT_EQ(o.launchUrl, "https://x/?code=ab12");
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.screenshot->string(), "shot.png");
    EXPECT_EQ(o.script->string(), "s.txt");
    EXPECT_EQ(o.audioWav->string(), "out.wav");
    EXPECT_TRUE(o.drawEveryFrame);
}

TEST(OptionsTest, DefaultsAreAWindowedDesktopWithoutLimits) {
    const auto r = ParseOptions({});
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.realtime);
    EXPECT_EQ(r.options.device, "desktop");
    // No limit is an empty optional, which stays distinct from a limit of zero.
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_FALSE(r.options.width.has_value());
}

TEST(OptionsTest, BadArgumentsGiveAClearError) {
    // Near misses matter most here: 800x600x2 has one part too many, 12abc starts with a valid
    // number, and nan is text that C++ number parsing accepts as a floating-point value.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--size", "800"}, "--size wants"},
        {{"--size", "0x600"}, "--size wants"},
        {{"--size", "800x600x2"}, "--size wants"},
        {{"--device", "toaster"}, "unknown device 'toaster'"},
        {{"--frames", "-3"}, "--frames wants"},
        {{"--frames", "12abc"}, "--frames wants"},
        {{"--seconds", "nan"}, "--seconds wants"},
        {{"--seconds", "0"}, "--seconds wants"},
        {{"--frames"}, "--frames needs a value"},
        {{"--data="}, "--data needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--realtime=1"}, "--realtime takes no value"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
    };
    for (const auto& [arguments, expected] : cases) {
        const auto r = ParseOptions(arguments);
        // Only a fragment is matched, so the rest of the message can be reworded freely.
        EXPECT_NE(r.error.find(expected), std::string::npos) << arguments[0] << ": " << r.error;
    }
}

}  // namespace
