#pragma once
// UiScript: an automation script for the running app (`korvessa --script FILE`), one step a line:
//
//   # a comment
//   wait 1.5                  seconds of frame time
//   wait-for home-screen 20   until an element of that name exists (time-out in seconds, 30 by default)
//   wait-shown results-button 90   until it exists and is displayed with its ancestors
//   wait-gone wait-box 40     until no element of that name is displayed (time-out as above)
//   click sign-in             presses and releases on the element's centre
//   scroll-to game-poker      scrolls the element's scroll view until the element shows
//   type username ada lovelace   focuses the named field and types the rest of the line
//   key return                return, enter, escape, tab, backspace, delete, left, right, up, down, home, end
//   screenshot out/home.png   writes the next frame as PNG
//   measure poker             starts timing frames by the wall clock under that label
//   measure-end out/open.txt  ends it: prints the label, frames, seconds and the longest frame, and
//                             appends the line to the file when one is given
//   exit 0                    ends the app with that code (0 by default)
//
// A failing step prints "script: line N: ..." and ends the app with code 1. Running off the end
// of the script ends it with code 0.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Event.h"

namespace Kit::Testing {

struct UiScriptStep {
    enum class Kind {
        Wait,
        WaitFor,
        WaitShown,
        WaitGone,
        Click,
        ScrollTo,
        Type,
        Key,
        Screenshot,
        Measure,
        MeasureEnd,
        Exit
    } kind = Kind::Wait;
    int line = 0;
    std::string target;  // element name, file, key name or measure label
    std::string text;    // type: the text
    double seconds = 0;  // wait, wait-for time-out
    int code = 0;        // exit
};

class UiScript {
public:
    // Parses a script; none with the first problem (and its line) in `error`.
    static std::optional<UiScript> Parse(std::string_view text, std::string* error = nullptr);
    static std::optional<UiScript> Load(const std::filesystem::path& path, std::string* error = nullptr);
    const std::vector<UiScriptStep>& Steps() const { return steps_; }

private:
    std::vector<UiScriptStep> steps_;
};

// Runs a script inside the frame loop, one step after another (a step may take frames).
class UiScriptRunner {
public:
    // Starts at the next frame; `finished` is raised with the exit code at the end, and
    // Kit::App::Quit() is asked for.
    static void Start(UiScript script);
    static bool Running();
    static bool Finished();
    static int ExitCode();
    static Kit::Event<int>& Ended();
    // One step of work (the LateUpdate hook calls this once a frame).
    static void Tick();
    static void Reset();
};

}  // namespace Kit::Testing
