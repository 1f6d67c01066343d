/*
 * Turns argv into CommandLineOptions in one pass from left to right, and holds the help text. An
 * option either sets a flag or takes the next argument through the value lambda, and the first bad
 * one ends the pass with nullopt and a message in error. Options not given keep the struct's
 * defaults, and a repeated option overwrites its earlier value.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <cstring>

namespace {

// Takes two numbers from 1 to 16384 joined by an x, and writes w and h only on success. The first
// number must end right at the x, so "1080x1920" passes and "1080 x1920" fails. A number missing
// on either side reads as 0 and fails the range check.
bool parseFrame(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0' || a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

const char* commandLineHelp() {
    return "usage: kaloa-beach [options]\n"
           "  --device android|iphone|ipad|other  target platform the game sees (default android)\n"
           "  --frame WxH          device frame size in pixels (default 1080x1920)\n"
           "  --window-scale F     window size = frame x F (default: fit the screen)\n"
           "  --data-dir DIR       writable directory (default $XDG_DATA_HOME/kaloa-beach)\n"
           "  --config FILE        settings file (default kaloa.conf next to the binary)\n"
           "  --headless           no window, no audio device, virtual clock, software rendering\n"
           "  --replay FILE        run a replay script ('-' reads standard input), then exit\n"
           "  --seed N             seed the random generators\n"
           "  --today YYYY-MM-DD   the calendar day of the puzzle's score history (default: today)\n"
           "  --lang CODE          device language the game sees (default: the desktop's locale)\n"
           "  --dump-store         print the whole store as one JSON object and exit\n"
           "  --demo               show the engine demo scene\n";
}

std::optional<CommandLineOptions> parseCommandLine(int argc, char** argv, std::string& error) {
    CommandLineOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i on to the argument after the option, so the loop does not read it as an option
        // too. That argument is taken whatever it looks like: "--config --headless" makes
        // "--headless" the file name.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--device") {
            if (!value(v)) return std::nullopt;
            // chooseLayout switches on the codes 3, 4 and 5; 0 lands in its default case, which
            // uses the frame size as design size.
            if (v == "android") o.app.device.platformCode = 3;
            else if (v == "iphone") o.app.device.platformCode = 4;
            else if (v == "ipad") o.app.device.platformCode = 5;
            else if (v == "other") o.app.device.platformCode = 0;
            else {
                error = "unknown device '" + v + "' (android, iphone, ipad or other)";
                return std::nullopt;
            }
        } else if (a == "--frame") {
            if (!value(v)) return std::nullopt;
            if (!parseFrame(v, o.app.device.frameWidth, o.app.device.frameHeight)) {
                error = "bad frame size '" + v + "' (expected WxH, e.g. 1080x1920)";
                return std::nullopt;
            }
        } else if (a == "--window-scale") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            float f = std::strtof(v.c_str(), &end);
            // Text after the number leaves end short of the terminator, so "1.5x" is refused. An
            // empty value converts to 0 and fails the lower bound.
            if (*end != '\0' || f <= 0.f || f > 8.f) {
                error = "bad window scale '" + v + "' (a number above 0, at most 8)";
                return std::nullopt;
            }
            o.app.windowScale = f;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--config") {
            if (!value(o.configFile)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            unsigned long n = std::strtoul(v.c_str(), &end, 10);
            // 0 is a valid seed and strtoul also returns 0 for an empty value, so emptiness needs
            // its own test.
            if (v.empty() || *end != '\0') {
                error = "bad seed '" + v + "' (a whole number)";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--today") {
            if (!value(v)) return std::nullopt;
            o.today = blx::parseDate(v);
            // The parse result goes straight into the options, and an empty one means a bad day.
            // After a successful return, today is therefore empty only if the option was not
            // given.
            if (!o.today) {
                error = "bad day '" + v + "' (a calendar day as YYYY-MM-DD)";
                return std::nullopt;
            }
        } else if (a == "--lang") {
            if (!value(o.app.language)) return std::nullopt;
        } else if (a == "--headless") {
            o.app.headless = true;
        } else if (a == "--dump-store") {
            o.dumpStore = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--help" || a == "-h") {
            // Does not end the pass: a bad option after --help is still reported as an error.
            o.help = true;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    return o;
}
