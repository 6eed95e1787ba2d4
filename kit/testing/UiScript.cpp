/*
 * Turns a text script into a list of steps and plays them against the live UI from a frame hook,
 * finishing at most one step per tick. Parsing covers the whole text before anything runs and
 * stops at the first bad line. The runner keeps its progress in one shared state: each tick runs
 * the current step, which either completes, waits to be tried again or ends the run. A run ends
 * with an exit code, raised to listeners before the app is told to quit; running out of steps
 * gives 0 and a failed step gives 1.
 */
#include "kit/testing/UiScript.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "kit/core/App.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/ClickPoint.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Query.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"

namespace Kit::Testing {
namespace {

using Kind = UiScriptStep::Kind;

// The whole word must be a number of zero or more: "1.5" gives 1.5, while "1.5s" leaves the s
// unread and "-1" is negative, so both give none.
std::optional<double> Number(std::string_view s) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

// Names are matched in lower case, so "Esc" and "ESC" both work. A single printable character
// other than a space stands for its own code, and "A" becomes that of "a"; Parse relies on the
// empty result to refuse a bad name.
std::optional<UI::KeyCode> KeyByName(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "return" || name == "enter") return UI::KeyCode::Return;
    if (name == "escape" || name == "esc") return UI::KeyCode::Escape;
    if (name == "tab") return UI::KeyCode::Tab;
    if (name == "backspace") return UI::KeyCode::Backspace;
    if (name == "delete") return UI::KeyCode::Delete;
    if (name == "left") return UI::KeyCode::LeftArrow;
    if (name == "right") return UI::KeyCode::RightArrow;
    if (name == "up") return UI::KeyCode::UpArrow;
    if (name == "down") return UI::KeyCode::DownArrow;
    if (name == "home") return UI::KeyCode::Home;
    if (name == "end") return UI::KeyCode::End;
    if (name == "space") return UI::KeyCode::Space;
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) return static_cast<UI::KeyCode>(name[0]);
    return std::nullopt;
}

// A "#" at the start of a word begins a comment to the end of the line, outside double quotes.
std::string WithoutComment(const std::string& line) {
    // In click a#b # note the first # follows a letter and stays, the second follows a blank and
    // cuts, leaving click a#b with the blanks before the cut dropped.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            size_t end = i;
            while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
            return line.substr(0, end);
        }
    }
    return line;
}

// Everything a run carries from one frame to the next. A step must not block, so one that waits
// leaves its start time or pending result here for the next tick.
struct RunnerState {
    std::optional<UiScript> script;
    size_t next = 0;
    bool running = false, finished = false;
    int exitCode = 0;
    // the step under way
    bool stepStarted = false;
    double stepStart = 0;
    bool waitingShot = false;
    std::optional<bool> shotResult;
    Kit::Subscription hook, shot;
    Kit::Event<int> ended;
    // frames timed by the wall clock (measure ... measure-end)
    using Clock = std::chrono::steady_clock;
    bool measuring = false;
    std::string measureLabel;
    Clock::time_point measureStart, lastTick;
    double longestMs = 0;
    int measuredFrames = 0, slowFrames = 0;
};

RunnerState& R() {
    static RunnerState state;
    return state;
}

// Steps look the element up again on each tick rather than keep the pointer, since a screen may be
// rebuilt in between. The last panel is searched first.
UI::Element* FindAnywhere(std::string_view name) {
    UI::Panels::UpdateAll();
    auto panels = UI::Panels::All();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (UI::Element* e = UI::Query::ByName((*it)->Root(), name)) return e;
    return nullptr;
}

// Displayed with every ancestor (a hidden button exists long before it can be pressed).
bool Shown(const UI::Element& e) {
    for (const UI::Element* at = &e; at; at = at->Parent())
        if (!at->IsDisplayed()) return false;
    return true;
}

// The outcome is stored before listeners are called, so a handler of the event already sees the
// run as finished with its code. The hook is dropped so that no more ticks come.
void Finish(int code) {
    RunnerState& r = R();
    r.running = false;
    r.finished = true;
    r.exitCode = code;
    r.hook.Reset();
    r.shot.Reset();
    r.ended.Raise(code);
    Kit::App::Quit();
}

// Ends the whole run with code 1. Callers return false right after, so that Tick does not move
// past the failed step.
void Fail(const UiScriptStep& step, const std::string& why) {
    const std::string line = "script: line " + std::to_string(step.line) + ": " + why;
    std::cerr << line << std::endl;
    Kit::Log::Error(line);
    Finish(1);
}

// Presses and releases on the element's centre; else says why it cannot be pressed there.
std::string ClickElement(const UI::Element& e) {
    const ClickPoint point = FindClickPoint(e);
    if (!point.screenPx) return point.problem;
    UI::Panels::PointerDown(*point.screenPx, 0, UI::PointerType::Mouse);
    UI::Panels::PointerUp(*point.screenPx, 0, UI::PointerType::Mouse);
    return {};
}

// Runs the current step; true when it is done (move on next frame).
bool RunStep(const UiScriptStep& step) {
    RunnerState& r = R();
    const double now = Kit::Time::UnscaledTime();
    // The clock starts on the first tick of the step, not when the previous step ended, so a wait
    // of 0 is done at once.
    if (!r.stepStarted) {
        r.stepStarted = true;
        r.stepStart = now;
    }
    switch (step.kind) {
        case Kind::Wait:
            // The small tolerance lets a sum of frame times that rounds to just under the target
            // count as reached, instead of costing one more frame.
            return now - r.stepStart >= step.seconds - 1e-9;
        case Kind::WaitFor:
        case Kind::WaitShown:
            // The search comes before the time limit, so an element that turns up on the last tick
            // still counts, and a limit of 0 gives exactly one look.
            if (UI::Element* e = FindAnywhere(step.target); e && (step.kind == Kind::WaitFor || Shown(*e)))
                return true;
            if (now - r.stepStart >= step.seconds) {
                std::ostringstream after;
                after << step.seconds;
                Fail(step, std::string(step.kind == Kind::WaitFor ? "wait-for: no element"
                                                                  : "wait-shown: no shown element") +
                               " named '" + step.target + "' after " + after.str() + " s");
                return false;
            }
            return false;
        case Kind::WaitGone: {
            const UI::Element* e = FindAnywhere(step.target);
            if (!e || !Shown(*e)) return true;
            if (now - r.stepStart >= step.seconds) {
                std::ostringstream after;
                after << step.seconds;
                Fail(step, "wait-gone: '" + step.target + "' still shown after " + after.str() + " s");
            }
            return false;
        }
        case Kind::Click: {
            UI::Element* e = FindAnywhere(step.target);
            if (!e) return Fail(step, "click: no element named '" + step.target + "'"), false;
            if (const std::string problem = ClickElement(*e); !problem.empty())
                return Fail(step, "click: '" + step.target + "' " + problem), false;
            return true;
        }
        case Kind::ScrollTo: {
            UI::Element* e = FindAnywhere(step.target);
            if (!e) return Fail(step, "scroll-to: no element named '" + step.target + "'"), false;
            UI::ScrollView* scroll = nullptr;
            // Starts at the parent, so a target that is a scroll view is not taken as its own
            // scroller, and stops at the innermost one around it.
            for (UI::Element* p = e->Parent(); p && !scroll; p = p->Parent())
                scroll = dynamic_cast<UI::ScrollView*>(p);
            if (!scroll) return Fail(step, "scroll-to: '" + step.target + "' is not in a scroll view"), false;
            scroll->ScrollTo(*e);
            return true;
        }
        case Kind::Type: {
            UI::Element* e = FindAnywhere(step.target);
            if (!e) return Fail(step, "type: no element named '" + step.target + "'"), false;
            UI::Element* field = dynamic_cast<UI::TextField*>(e);
            if (!field) field = UI::Query::FindFirst<UI::TextField>(*e);
            if (!field) return Fail(step, "type: '" + step.target + "' is not a text field"), false;
            field->Focus();
            if (!field->HasFocus())
                return Fail(step, "type: '" + step.target + "' cannot take the focus"), false;
            field->GetPanel()->TypeText(step.text);
            return true;
        }
        case Kind::Key: {
            const auto key = KeyByName(step.target);
            // Parse refused unknown key names, so the value is there.
            UI::Panels::KeyDown(*key, 0);
            return true;
        }
        case Kind::Screenshot:
            // The result arrives through an event, so this step takes several ticks: the first
            // subscribes and asks, the following ones look for the result. Subscribing before
            // asking means the answer cannot be missed.
            if (!r.waitingShot) {
                r.waitingShot = true;
                r.shotResult.reset();
                r.shot =
                    Kit::Gfx::Graphics::ScreenshotTaken().Subscribe([](bool ok) { R().shotResult = ok; });
                // "out/home.png" writes into out/, made when missing.
                if (const std::filesystem::path folder = std::filesystem::path(step.target).parent_path();
                    !folder.empty()) {
                    std::error_code ignored;
                    std::filesystem::create_directories(folder, ignored);
                }
                Kit::Gfx::Graphics::RequestScreenshot(step.target);
                return false;
            }
            if (!r.shotResult) {
                if (now - r.stepStart > 10) return Fail(step, "screenshot: no frame was drawn"), false;
                return false;
            }
            r.waitingShot = false;
            r.shot.Reset();
            if (!*r.shotResult) return Fail(step, "screenshot: could not write '" + step.target + "'"), false;
            return true;
        case Kind::Measure:
            r.measuring = true;
            r.measureLabel = step.target;
            r.measureStart = r.lastTick = RunnerState::Clock::now();
            r.longestMs = 0;
            r.measuredFrames = r.slowFrames = 0;
            return true;
        case Kind::MeasureEnd: {
            if (!r.measuring) return Fail(step, "measure-end: no measure under way"), false;
            r.measuring = false;
            const double seconds =
                std::chrono::duration<double>(RunnerState::Clock::now() - r.measureStart).count();
            std::ostringstream line;
            line.setf(std::ios::fixed);
            line.precision(1);
            line << "measure " << r.measureLabel << ": " << r.measuredFrames << " frames, " << seconds * 1000
                 << " ms, longest frame " << r.longestMs << " ms, " << r.slowFrames << " over 100 ms";
            std::cout << line.str() << std::endl;
            Kit::Log::Info(line.str());
            if (!step.target.empty()) {
                // Appending lets several measures share one file. The test after the write also
                // catches a file that did not open.
                std::ofstream out(step.target, std::ios::app);
                out << line.str() << "\n";
                if (!out) return Fail(step, "measure-end: could not write '" + step.target + "'"), false;
            }
            return true;
        }
        case Kind::Exit:
            Finish(step.code);
            return false;
    }
    return true;
}

}  // namespace

// Gives either the complete script or nothing, with the first fault and its line written to error
// when the caller passed one. Blank and comment lines are skipped but still counted, so reported
// numbers match the text.
std::optional<UiScript> UiScript::Parse(std::string_view text, std::string* error) {
    UiScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    auto bad = [&](const std::string& why) {
        if (error) *error = "script: line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        // Windows line ends leave a carriage return, which would otherwise end up in a typed text
        // or a screenshot path, as those are read to the end of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = WithoutComment(line);
        std::istringstream words(line);
        std::string command;
        if (!(words >> command) || command[0] == '#') continue;
        UiScriptStep step;
        step.line = number;
        std::string arg;
        if (command == "wait") {
            step.kind = Kind::Wait;
            if (!(words >> arg)) return bad("wait needs seconds");
            auto v = Number(arg);
            if (!v) return bad("wait: '" + arg + "' is not a number of seconds");
            step.seconds = *v;
        } else if (command == "wait-for" || command == "wait-shown" || command == "wait-gone") {
            step.kind = command == "wait-for"     ? Kind::WaitFor
                        : command == "wait-shown" ? Kind::WaitShown
                                                  : Kind::WaitGone;
            if (!(words >> step.target)) return bad(command + " needs an element name");
            step.seconds = 30;
            if (words >> arg) {
                auto v = Number(arg);
                if (!v) return bad(command + ": '" + arg + "' is not a number of seconds");
                step.seconds = *v;
            }
        } else if (command == "click") {
            step.kind = Kind::Click;
            if (!(words >> step.target)) return bad("click needs an element name");
        } else if (command == "scroll-to") {
            step.kind = Kind::ScrollTo;
            if (!(words >> step.target)) return bad("scroll-to needs an element name");
        } else if (command == "type") {
            step.kind = Kind::Type;
            if (!(words >> step.target)) return bad("type needs a field name and a text");
            // The rest of the line is the text, less the one space that parts it from the name.
            // Quotes at both ends are dropped and keep what they hold: type chat " hi " types hi
            // with a blank on each side.
            std::getline(words, step.text);
            if (!step.text.empty() && step.text[0] == ' ') step.text.erase(0, 1);
            if (step.text.size() >= 2 && step.text.front() == '"' && step.text.back() == '"')
                step.text = step.text.substr(1, step.text.size() - 2);
        } else if (command == "key") {
            step.kind = Kind::Key;
            if (!(words >> step.target)) return bad("key needs a key name");
            if (!KeyByName(step.target)) return bad("key: unknown key '" + step.target + "'");
        } else if (command == "screenshot") {
            step.kind = Kind::Screenshot;
            std::getline(words, step.target);
            const size_t start = step.target.find_first_not_of(' ');
            step.target = start == std::string::npos ? std::string() : step.target.substr(start);
            if (step.target.empty()) return bad("screenshot needs a file");
        } else if (command == "measure") {
            step.kind = Kind::Measure;
            if (!(words >> step.target)) return bad("measure needs a label");
        } else if (command == "measure-end") {
            step.kind = Kind::MeasureEnd;
            words >> step.target;
        } else if (command == "exit") {
            step.kind = Kind::Exit;
            if (words >> arg) {
                auto v = Number(arg);
                // Whole values pass, so 2 and 2.0 both give 2, while 2.5 becomes 2 by the cast,
                // differs and is refused.
                if (!v || *v != static_cast<int>(*v)) return bad("exit: '" + arg + "' is not a whole number");
                step.code = static_cast<int>(*v);
            }
        } else {
            return bad("unknown step '" + command + "'");
        }
        script.steps_.push_back(std::move(step));
    }
    return script;
}

std::optional<UiScript> UiScript::Load(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "script: cannot read '" + path.string() + "'";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

// Returns at once; the steps run later from the hook. It clears the marks of a step left half
// done, so a new script does not inherit its start time or its pending screenshot.
void UiScriptRunner::Start(UiScript script) {
    RunnerState& r = R();
    r.script = std::move(script);
    r.next = 0;
    r.running = true;
    r.finished = false;
    r.exitCode = 0;
    r.stepStarted = false;
    r.waitingShot = false;
    r.hook = Kit::FrameHooks::At(Kit::FrameStage::LateUpdate).Subscribe([] { Tick(); });
}

void UiScriptRunner::Tick() {
    RunnerState& r = R();
    if (!r.running || !r.script) return;
    const auto& steps = r.script->Steps();
    // The end is noticed on the tick after the last step, so three clicks take three ticks and the
    // run finishes on the fourth; an empty script finishes on its first.
    if (r.next >= steps.size()) {
        Finish(0);
        return;
    }
    // Timed before the step runs, so the frame that reaches measure-end is counted and the one
    // that ran measure is not: measure on tick 10 and measure-end on tick 13 gives 3 frames.
    if (r.measuring) {
        // One tick a frame: the time since the last tick is that whole frame.
        const auto now = RunnerState::Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - r.lastTick).count();
        r.longestMs = std::max(r.longestMs, ms);
        if (ms > 100) ++r.slowFrames;
        r.lastTick = now;
        ++r.measuredFrames;
    }
    // A copy, because a listener called while the step runs may start or reset a script and so
    // replace the list.
    const UiScriptStep step = steps[r.next];
    // A step can end the run, so running is checked again before moving on. Clearing stepStarted
    // makes the next step take its own start time.
    if (RunStep(step) && r.running) {
        ++r.next;
        r.stepStarted = false;
    }
}

bool UiScriptRunner::Running() { return R().running; }
bool UiScriptRunner::Finished() { return R().finished; }
int UiScriptRunner::ExitCode() { return R().exitCode; }
Kit::Event<int>& UiScriptRunner::Ended() { return R().ended; }

// Puts the runner back to its unstarted state without raising Ended or quitting the app, and drops
// the listeners as well. The measure figures are left, since the next measure step sets them.
void UiScriptRunner::Reset() {
    RunnerState& r = R();
    r.hook.Reset();
    r.shot.Reset();
    r.script.reset();
    r.next = 0;
    r.running = r.finished = false;
    r.exitCode = 0;
    r.stepStarted = r.waitingShot = false;
    r.measuring = false;
    r.ended.Clear();
}

KIT_STATIC_RESET(Kit::Testing::UiScriptRunner::Reset);

}  // namespace Kit::Testing
