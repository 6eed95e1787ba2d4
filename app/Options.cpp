/*
 * Turns the command line into an Options value, or into one error message, and builds the help
 * text. ParseOptions walks the arguments once from left to right, splits off an inline value and
 * sends sizes and numbers through strict parsers. It returns at the first bad argument with the
 * options read so far still in the result, so a caller has to look at the error before using them.
 * Nothing is printed here and nothing exits; that is left to the caller.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "kit/device/DeviceProfile.h"

namespace Korvessa::Program {
namespace {

// Succeeds only when the whole text is one number that fits T: "60" passes, "60s" stops short of
// the end, and a number too large for T comes back as an error code. std::from_chars ignores the
// locale and takes no leading space or plus sign.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first x, so "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is not a number. The outputs may already be written when this answers false, so they
// count only after true.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= 16384 && height <= 16384;
}

// Shared by the help text and the unknown-device error, so both follow the list of known profiles.
std::string DeviceNames() {
    std::string names;
    for (const auto& profile : Kit::Device::DeviceProfile::Known()) {
        if (!names.empty()) names += ", ";
        names += profile.name;
    }
    return names;
}

}  // namespace

std::string Usage() {
    return "Usage: korvessa [options]\n"
           "  --headless              no window; the same loop with the headless backends\n"
           "  --realtime              headless frames follow the wall clock (default: fixed 1/60 s steps)\n"
           "  --size WxH              window or screen size in pixels\n"
           "  --device NAME           device profile: " +
           DeviceNames() +
           "\n"
           "  --data DIR              folder for the preference store and other device data\n"
           "  --assets-overlay DIR    files here take precedence over the packaged assets\n"
           "  --launch-url URL        the address the app was launched with\n"
           "  --frames N              exit after N frames\n"
           "  --seconds S             exit after S seconds\n"
           "  --screenshot FILE       write a PNG of the last frame\n"
           "  --script FILE           run a UI test script\n"
           "  --audio-wav FILE        write the sound to a WAV file instead of the sound card\n"
           "  --draw-every-frame      headless: draw every frame that changed, not only screenshots\n"
           "  --help                  this text\n";
}

// An option given twice keeps its last value, and no arguments at all give the defaults with an
// empty error.
ParseResult ParseOptions(const std::vector<std::string>& arguments) {
    ParseResult result;
    Options& o = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        // Only the first equals sign splits, so "--data=a=b" means the name "--data" and the value
        // "a=b". The value is copied out before the name is cut short.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        auto flag = [&]() {
            if (inlineValue) result.error = name + " takes no value";
            return result.error.empty();
        };
        // Without an inline value this takes the next argument as it stands, even one that starts
        // with dashes, and moves i past it so the loop does not read it as an option.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                out = arguments[++i];
            } else {
                result.error = name + " needs a value";
                return false;
            }
            // Catches "--data=" as well as an empty argument of its own.
            if (out.empty()) result.error = name + " needs a value";
            return result.error.empty();
        };
        std::string v;
        if (name == "--headless") {
            if (!flag()) return result;
            o.headless = true;
        } else if (name == "--draw-every-frame") {
            if (!flag()) return result;
            o.drawEveryFrame = true;
        } else if (name == "--realtime") {
            if (!flag()) return result;
            o.realtime = true;
        } else if (name == "--help" || name == "-h") {
            if (!flag()) return result;
            o.help = true;
        } else if (name == "--size") {
            if (!value(v)) return result;
            int w = 0, h = 0;
            if (!ParseSize(v, w, h)) {
                result.error = "--size wants WIDTHxHEIGHT in pixels, such as 1280x720 (got '" + v + "')";
                return result;
            }
            o.width = w;
            o.height = h;
        } else if (name == "--device") {
            if (!value(v)) return result;
            // Checked here because StartBackends dereferences the named profile without a test of
            // its own.
            if (!Kit::Device::DeviceProfile::Named(v)) {
                result.error = "unknown device '" + v + "'; known: " + DeviceNames();
                return result;
            }
            o.device = v;
        } else if (name == "--data") {
            if (!value(v)) return result;
            o.dataFolder = v;
        } else if (name == "--assets-overlay") {
            if (!value(v)) return result;
            o.assetsOverlay = v;
        } else if (name == "--launch-url") {
            if (!value(v)) return result;
            o.launchUrl = v;
        } else if (name == "--frames") {
            if (!value(v)) return result;
            // Starts from 1 because Run takes one frame off for a screenshot: --frames 1 then
            // leaves a limit of 0, not a negative one.
            int64_t n = 0;
            if (!ParseNumber(v, n) || n <= 0) {
                result.error = "--frames wants a whole number above 0 (got '" + v + "')";
                return result;
            }
            o.frames = n;
        } else if (name == "--seconds") {
            if (!value(v)) return result;
            double s = 0;
            // std::from_chars reads "inf" and "nan" as numbers, and nan would also pass the s <= 0
            // test, hence the check for a finite value.
            if (!ParseNumber(v, s) || !std::isfinite(s) || s <= 0) {
                result.error = "--seconds wants a number of seconds above 0 (got '" + v + "')";
                return result;
            }
            o.seconds = s;
        } else if (name == "--screenshot") {
            if (!value(v)) return result;
            o.screenshot = v;
        } else if (name == "--script") {
            if (!value(v)) return result;
            o.script = v;
        } else if (name == "--audio-wav") {
            if (!value(v)) return result;
            o.audioWav = v;
        } else {
            // Quotes the argument as typed, since name has lost any "=value" part by now.
            result.error = "unknown option '" + arguments[i] + "'";
            return result;
        }
    }
    return result;
}

}  // namespace Korvessa::Program
