/*
 * Drives the game from a text script with one command per line. ReplayRunner::run reads a line,
 * parseReplayLine checks it against kSpecs and makes a ReplayCommand of it, and execute carries
 * that out by injecting touches, stepping frames, or working on the scene, the store and files.
 * Parsing has already checked argument counts and numbers, so execute converts arguments without
 * testing them again. A failed line ends a script, while an interactive run reports it and reads
 * on.
 */
#include "app/Replay.h"

#include <cxxabi.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"
#include "engine/render/Renderer.h"
#include "services/ScreenRegistry.h"

namespace {

// The parser's rule for one verb. A new verb needs a row in kSpecs and a branch in execute as
// well, because execute returns true for a verb it has no branch for.
struct Spec {
    const char* verb;
    int minArgs;
    int maxArgs;       // -1: the rest of the line is one text argument
    const char* usage;
};

// A day of virtual time: longer is a typo, and frame counts stay far from overflow.
constexpr double kLongestWait = 86400;

// Every verb with its argument count; texts (expect-text, store-text) take the rest of the line.
const Spec kSpecs[] = {
    {"wait", 1, 1, "wait SECONDS"},
    {"tap", 2, 2, "tap X Y"},
    {"down", 2, 2, "down X Y"},
    {"move", 2, 2, "move X Y"},
    {"up", 2, 2, "up X Y"},
    {"tapnode", 1, 1, "tapnode NAME"},
    {"taptag", 1, 1, "taptag N"},
    {"key", 1, 1, "key back"},
    {"until-scene", 2, 2, "until-scene NAME SECONDS"},
    {"shot", 1, 1, "shot FILE"},
    {"dump-store", 1, 1, "dump-store FILE"},
    {"dump-layout", 1, 1, "dump-layout FILE"},
    {"expect-text", 1, -1, "expect-text TEXT"},
    {"store-int", 2, 2, "store-int KEY N"},
    {"store-text", 2, -1, "store-text KEY TEXT"},
    {"open-screen", 1, 1, "open-screen NAME"},
};

// Whole text, finite, and in range: integers fit an int, times and coordinates a float.
bool isNumber(const std::string& s, bool integer) {
    // strtol and strtod leave end at the terminator for an empty text, which would then pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    if (integer) {
        const long v = std::strtol(s.c_str(), &end, 10);
        // "12a" fails because end stops at the a. errno, cleared above, reports what does not fit
        // a long, and the two comparisons catch what fits a 64-bit long but not an int, such as
        // 3000000000.
        return *end == '\0' && errno != ERANGE && v >= INT_MIN && v <= INT_MAX;
    }
    const double v = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan", which isfinite turns away. 1e39 is a finite double but
    // lies above FLT_MAX, so it is refused before execute would convert it to float.
    return *end == '\0' && errno != ERANGE && std::isfinite(v) && std::fabs(v) <= FLT_MAX;
}

// False unless every byte reached the file (a full disk shows only at close).
bool writeText(const std::string& path, const std::string& text) {
    // A failed open sets the stream's fail state as well, so the single test at the end covers
    // opening, writing and closing.
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return !out.fail();
}

// A PNG that was written to its end: signature first, IEND chunk last. Only those bytes
// are read back, not the whole picture.
bool isCompletePng(const std::string& path) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    // The length is passed because the text starts with zero bytes, at which a plain C string
    // would end.
    static const std::string iend("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    if (!eng::FileUtils::shared().isFile(path)) return false;  // regular files only
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // More than 8 + 12 = 20 bytes are required, so the reads at the two ends stay inside the file
    // and do not overlap. A file that could not be opened is caught here through the stream state.
    if (!in || size <= static_cast<std::streamoff>(signature.size() + iend.size())) return false;
    std::string head(signature.size(), '\0'), tail(iend.size(), '\0');
    in.seekg(0);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    in.seekg(size - static_cast<std::streamoff>(tail.size()));
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // A short read puts the stream in a failed state, so in has to be tested along with the bytes.
    return in && head == signature && tail == iend;
}

// The opacity the node is drawn with: its own, times what cascading parents pass on.
bool isDrawnOpaqueEnough(const eng::Node* node) {
    // Collected from the node up to the root, then walked backwards, since opacity is handed down
    // from parent to child. A node that does not cascade passes on 255, so its own fading leaves
    // its children as they are.
    std::vector<const eng::Node*> chain;
    for (const eng::Node* n = node; n; n = n->getParent()) chain.push_back(n);
    uint8_t passed = 255, shown = 255;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        shown = (*it)->displayedOpacity(passed);
        passed = (*it)->isCascadeOpacityEnabled() ? shown : 255;
    }
    return shown > 0;
}

}  // namespace

// Names the class of the running scene's main layer without its namespace, or gives an empty
// string when there is no scene or layer. until-scene compares its argument with this, so scripts
// name layer classes, not scenes.
std::string runningLayerClassName() {
    eng::Scene* s = eng::Director::shared().getRunningScene();
    if (!s) return {};
    eng::Node* layer = s->mainLayer();
    if (!layer) return {};
    int status = 0;
    // typeid on the dereferenced pointer gives the object's actual class, not eng::Node. The
    // demangled name is allocated with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*layer).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string full = status == 0 && name ? name.get() : typeid(*layer).name();
    // Cuts at the last "::", so eng::ui::Button becomes Button.
    size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// There are three outcomes: a command, nullopt with an empty error for a blank or comment line,
// and nullopt with a message for a bad line. run tells the last two apart by error alone, which is
// why it is cleared first.
std::optional<ReplayCommand> parseReplayLine(const std::string& raw, int lineNumber, std::string& error) {
    error.clear();
    std::string line = raw;
    // getline leaves the carriage return of a CRLF file on the line, where it would end up in a
    // text argument.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') return std::nullopt;
    std::istringstream in(line.substr(start));
    ReplayCommand c;
    c.line = lineNumber;
    in >> c.verb;
    const Spec* spec = nullptr;
    for (const Spec& s : kSpecs)
        if (c.verb == s.verb) spec = &s;
    if (!spec) {
        error = "unknown command '" + c.verb + "'";
        return std::nullopt;
    }
    // For a verb that ends in free text, minArgs counts that text too. store-text has 2, so one
    // word is read as the key and the rest is the text; expect-text has 1, so no word is read
    // before it.
    int fixed = spec->maxArgs < 0 ? spec->minArgs - 1 : spec->maxArgs;
    std::string word;
    // The count is tested before the read, so a surplus word stays in the stream for the "too many
    // arguments" check.
    for (int i = 0; i < fixed && in >> word; ++i) c.args.push_back(word);
    if (spec->maxArgs < 0) {
        std::string rest;
        std::getline(in, rest);
        // Blanks before the text are dropped, those inside and after it are kept. A rest of blanks
        // alone adds no argument and fails the minimum count below.
        size_t b = rest.find_first_not_of(" \t");
        if (b != std::string::npos) c.args.push_back(rest.substr(b));
    } else if (in >> word) {
        error = std::string("too many arguments; usage: ") + spec->usage;
        return std::nullopt;
    }
    if (static_cast<int>(c.args.size()) < spec->minArgs) {
        error = std::string("missing arguments; usage: ") + spec->usage;
        return std::nullopt;
    }
    // Number checks per verb.
    auto need = [&](size_t i, bool integer) {
        if (!isNumber(c.args[i], integer)) {
            error = "'" + c.args[i] + "' is not a number; usage: " + spec->usage;
            return false;
        }
        return true;
    };
    // Has to follow the count check, which guarantees that the arguments indexed here exist.
    const std::string& v = c.verb;
    if ((v == "wait" && !need(0, false)) ||
        ((v == "tap" || v == "down" || v == "move" || v == "up") && !(need(0, false) && need(1, false))) ||
        (v == "taptag" && !need(0, true)) || (v == "until-scene" && !need(1, false)) ||
        (v == "store-int" && !need(1, true)))
        return std::nullopt;
    if (v == "key" && c.args[0] != "back") {
        error = "unknown key '" + c.args[0] + "'; usage: key back";
        return std::nullopt;
    }
    if (v == "wait" || v == "until-scene") {
        const size_t i = v == "wait" ? 0 : 1;
        const double t = std::strtod(c.args[i].c_str(), nullptr);
        // Both ends are allowed: 0 and 86400 pass, 86401 does not.
        if (t < 0 || t > kLongestWait) {
            error = v + " needs a time of 0 or more, at most " + std::to_string(static_cast<int>(kLongestWait)) + " s";
            return std::nullopt;
        }
    }
    return c;
}

// Rounds to the nearest whole frame. At 60 frames a second, 0.5 s makes 30 frames, while 0.005 s
// is 0.3 of a frame and makes none.
void ReplayRunner::frames(double seconds) {
    double interval = eng::Director::shared().getAnimationInterval();
    long n = std::lround(seconds / interval);
    for (long i = 0; i < n; ++i) eng::Application::shared().stepFrame();
}

// Press and release each get a frame of their own, so the game runs once with the finger down
// before it is lifted.
bool ReplayRunner::tapAt(float x, float y) {
    auto& app = eng::Application::shared();
    app.injectTouch(eng::TouchPhase::Began, {x, y});
    app.stepFrame();
    app.injectTouch(eng::TouchPhase::Ended, {x, y});
    app.stepFrame();
    return true;
}

bool ReplayRunner::execute(const ReplayCommand& c, std::string& error) {
    auto& app = eng::Application::shared();
    auto num = [&](size_t i) { return static_cast<float>(std::strtod(c.args[i].c_str(), nullptr)); };
    const std::string& v = c.verb;
    if (v == "wait") {
        frames(num(0));
    } else if (v == "tap") {
        tapAt(num(0), num(1));
    } else if (v == "down" || v == "move" || v == "up") {
        // Each phase is followed by one frame, so a drag is written as a down, as many moves as it
        // should have frames, and an up.
        auto phase = v == "down" ? eng::TouchPhase::Began : v == "move" ? eng::TouchPhase::Moved : eng::TouchPhase::Ended;
        app.injectTouch(phase, {num(0), num(1)});
        app.stepFrame();
    } else if (v == "tapnode" || v == "taptag") {
        int tag = v == "taptag" ? std::atoi(c.args[0].c_str()) : 0;
        // Nodes drawn with opacity 0 are passed over, so a faded-out node of the same name or tag
        // does not take the tap from one that shows.
        eng::Node* n = eng::frontMost(eng::Director::shared().getRunningScene(), [&](eng::Node* node) {
            const bool named = v == "tapnode" ? node->getName() == c.args[0] : node->getTag() == tag;
            return named && isDrawnOpaqueEnough(node);
        });
        if (!n) {
            error = "no visible node " + std::string(v == "tapnode" ? "named '" : "with tag '") + c.args[0] + "'";
            return false;
        }
        // The tap goes to the middle of the node's box as an ordinary touch, so another node lying
        // over that point may receive it instead.
        eng::Rect b = n->getWorldBoundingBox();
        tapAt(b.midX(), b.midY());
    } else if (v == "key") {
        eng::TouchDispatcher::shared().dispatchBackKey();
        app.stepFrame();
    } else if (v == "until-scene") {
        double limit = num(1), waited = 0, interval = eng::Director::shared().getAnimationInterval();
        // The name is compared before the time, so a scene that is already running passes even
        // with a limit of 0. waited adds up frame intervals, not real time: 2 s at 60 frames a
        // second allows about 120 frames.
        while (runningLayerClassName() != c.args[0]) {
            if (waited >= limit) {
                error = "scene " + c.args[0] + " not reached in " + c.args[1] + " s (running: " +
                        runningLayerClassName() + ")";
                return false;
            }
            app.stepFrame();
            waited += interval;
        }
    } else if (v == "shot") {
        // Draws the current state first, then reads the file back as well as asking savePNG, so
        // that a picture cut short counts as a failure.
        app.renderFrame();
        if (!eng::Renderer::shared().savePNG(c.args[0]) || !isCompletePng(c.args[0])) {
            error = "cannot write " + c.args[0];
            return false;
        }
    } else if (v == "dump-store") {
        if (!writeText(c.args[0], eng::Store::shared().toJson() + "\n")) {
            error = "cannot write " + c.args[0];
            return false;
        }
    } else if (v == "dump-layout") {
        if (!writeText(c.args[0], layout_() + "\n")) {
            error = "cannot write " + c.args[0];
            return false;
        }
    } else if (v == "expect-text") {
        eng::Node* n = eng::frontMost(eng::Director::shared().getRunningScene(), [&](eng::Node* node) {
            // Matches part of a text: "Loop" also finds a label that reads "Loop: on".
            return node->displayedText().find(c.args[0]) != std::string::npos && isDrawnOpaqueEnough(node);
        });
        if (!n) {
            error = "no visible text '" + c.args[0] + "'";
            return false;
        }
    } else if (v == "open-screen") {
        eng::Scene* screen = ScreenRegistry::create(c.args[0]);
        if (!screen) {
            error = "no screen registered as '" + c.args[0] + "'";
            return false;
        }
        eng::Director::shared().replaceScene(screen);
        // Gives the director a frame to act on the replacement before the next command runs.
        app.stepFrame();
    } else if (v == "store-int" || v == "store-text") {
        auto& store = eng::Store::shared();
        // The parser has checked that the number fits an int, so atoi cannot overflow here.
        const bool written = v == "store-int" ? store.setInt(c.args[0], std::atoi(c.args[1].c_str()))
                                              : store.setText(c.args[0], c.args.size() > 1 ? c.args[1] : "");
        if (!written) {
            error = "store: " + c.args[0] + " did not reach the disk (it waits in memory)";
            return false;
        }
    }
    return true;
}

// Returns true only if no line failed. A script stops at its first failure, while an interactive
// run goes on and remembers the failure in ok.
bool ReplayRunner::run(std::istream& in, bool interactive) {
    std::string line, error;
    int n = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error message matches the
        // script.
        ++n;
        auto cmd = parseReplayLine(line, n, error);
        if (!cmd) {
            // Blank and comment lines get no answer, so an interactive driver must not wait for
            // one after sending them.
            if (error.empty()) continue;
        } else if (execute(*cmd, error)) {
            // std::endl flushes, so a driver reading through a pipe gets its answer at once.
            if (interactive) std::cout << "ok" << std::endl;
            // Once the director has ended, the lines left over are not read and the result so far
            // is returned.
            if (eng::Director::shared().isEnded()) break;
            continue;
        }
        eng::logError("replay: line %d: %s\n", n, error.c_str());
        if (interactive) {
            std::cout << "fail: " << error << std::endl;
            ok = false;
            continue;  // a driver decides itself whether to go on
        }
        return false;
    }
    return ok;
}
