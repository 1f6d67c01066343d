/*
 * Stands in for JNI calls to static Java methods. A caller looks a method up with
 * getStaticMethodInfo(), makes string arguments with newStringUTF(), hands both to
 * callStaticVoidMethod() and releases the references with deleteLocalRef(). The call checks the
 * arguments against the signature and then runs the C++ function registered under the same class,
 * name and signature. The built-in methods open web addresses in an external program and track the
 * web view, whose display is left to hooks. The maps have no lock here, so callers must not use
 * them from several threads at once.
 */
#include "engine/platform/Bridge.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace eng {
namespace {

// Name and signature of each method the activity provides.
const char* const kOpenUrl[] = {"openUrl", "(Ljava/lang/String;)V"};
const char* const kShowWebView[] = {"showWebView", "(Ljava/lang/String;FF)V"};
const char* const kRemoveWebView[] = {"removeWebView", "()V"};

}  // namespace

void Bridge::registerActivityMethods() {
    // The std::get calls in these functions rely on callStaticVoidMethod() having matched the
    // number and types of the values to the signature.
    registerStaticMethod(activityClass_, kOpenUrl[0], kOpenUrl[1], [](const std::vector<Value>& a) {
        openExternalUrl(std::get<std::string>(a[0]));
    });
    registerStaticMethod(activityClass_, kShowWebView[0], kShowWebView[1], [this](const std::vector<Value>& a) {
        // Stored before the hook runs, so a hook that asks the bridge sees the new state.
        webView_ = {true, std::get<std::string>(a[0]), std::get<float>(a[1]), std::get<float>(a[2])};
        if (showHook_) showHook_(webView_.url, webView_.height, webView_.top);
    });
    registerStaticMethod(activityClass_, kRemoveWebView[0], kRemoveWebView[1], [this](const std::vector<Value>&) {
        webView_ = {};
        if (removeHook_) removeHook_();
    });
}

void Bridge::setActivityClass(const std::string& className) {
    if (className.empty() || className == activityClass_) return;
    for (const char* const* m : {kOpenUrl, kShowWebView, kRemoveWebView}) unregisterStaticMethod(activityClass_, m[0], m[1]);
    // The name must change between the two steps: unregistering needs the old key and registering
    // uses the new one. Methods that others registered under the old class stay there.
    activityClass_ = className;
    registerActivityMethods();
}

Bridge& Bridge::shared() {
    static Bridge bridge;
    return bridge;
}

void Bridge::registerStaticMethod(const std::string& className, const std::string& name,
                                  const std::string& signature, StaticMethod fn) {
    // Registering the same key again replaces the earlier function.
    methods_[Key{className, name, signature}] = std::move(fn);
}

void Bridge::unregisterStaticMethod(const std::string& className, const std::string& name,
                                    const std::string& signature) {
    methods_.erase(Key{className, name, signature});
}

bool Bridge::getStaticMethodInfo(MethodInfo& info, const std::string& className, const std::string& name,
                                 const std::string& signature) {
    Key key{className, name, signature};
    if (!methods_.count(key)) return false;
    // Each successful lookup hands out a new reference, to be given back through deleteLocalRef().
    // A failed lookup leaves info untouched.
    info.classRef = nextRef_++;
    classes_[info.classRef] = key;
    info.className = className;
    info.name = name;
    info.signature = signature;
    return true;
}

Bridge::StringRef Bridge::newStringUTF(const std::string& text) {
    const int id = nextRef_++;
    strings_[id] = text;
    return StringRef{id};
}

void Bridge::deleteLocalRef(int ref) {
    // Strings and classes draw their ids from one counter, so an id is in at most one of the maps
    // and erasing from both is enough. An unknown id does nothing.
    strings_.erase(ref);
    classes_.erase(ref);
}

// Turns the parameter list into one letter per argument: "(Ljava/lang/String;FF)V" gives "SFF" and
// "()V" gives an empty string. Other parameter types and results other than void are refused.
bool Bridge::parseSignature(const std::string& signature, std::string& kinds) {
    static const std::string kString = "Ljava/lang/String;";
    kinds.clear();
    if (signature.size() < 3 || signature[0] != '(') return false;
    size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        if (signature[i] == 'F') {
            kinds += 'F';
            ++i;
        } else if (signature.compare(i, kString.size(), kString) == 0) {
            kinds += 'S';
            i += kString.size();
        } else {
            return false;
        }
    }
    // Comparing the whole rest also refuses text after ")V" and a list that never closes, where i
    // has reached the end.
    return signature.compare(i, std::string::npos, ")V") == 0;
}

bool Bridge::callStaticVoidMethod(const MethodInfo& info, const std::vector<Arg>& args) {
    if (!classes_.count(info.classRef)) return false;
    // Looked up again by key, so a method unregistered since getStaticMethodInfo() makes the call
    // fail.
    auto it = methods_.find(Key{info.className, info.name, info.signature});
    std::string kinds;
    if (it == methods_.end() || !parseSignature(info.signature, kinds) || kinds.size() != args.size())
        return false;
    std::vector<Value> values;
    values.reserve(args.size());
    // All arguments are checked and converted before anything runs; a wrong type or a released
    // string returns false without a partial call.
    for (size_t i = 0; i < args.size(); ++i) {
        if (kinds[i] == 'S') {
            const StringRef* s = std::get_if<StringRef>(&args[i]);
            if (!s) return false;
            auto str = strings_.find(s->id);
            if (str == strings_.end()) return false;
            values.emplace_back(str->second);
        } else {
            const float* f = std::get_if<float>(&args[i]);
            if (!f) return false;
            values.emplace_back(*f);
        }
    }
    // Copy: the method may register or unregister methods while it runs.
    StaticMethod fn = it->second;
    // An empty function is skipped, yet the call still counts as made.
    if (fn) fn(values);
    return true;
}

void Bridge::setWebViewHooks(std::function<void(const std::string&, float, float)> show,
                             std::function<void()> remove) {
    showHook_ = std::move(show);
    removeHook_ = std::move(remove);
}

bool Bridge::isOpenableUrl(const std::string& url) {
    auto hasScheme = [&](const char* scheme) {
        const size_t n = std::strlen(scheme);
        return url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0;
    };
    if (!hasScheme("http://") && !hasScheme("https://")) return false;
    // Read as unsigned, because with a signed char the bytes of UTF-8 text would be negative and
    // fall below 0x20.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool Bridge::openExternalUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        eng::logWarning("openUrl: refused address (only http and https are opened): %s\n", url.c_str());
        return false;
    }
    const char* env = std::getenv("KALOA_URL_OPENER");
    const std::string opener = env && *env ? env : "xdg-open";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's stdin or write to its stdout: both carry
    // the replay protocol when the game is driven step by step.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Output goes to the game's stderr instead, so messages from the opener are not lost.
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    // Nothing else of the game (fonts, sockets, the store) goes to the browser.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::string arg0 = opener, arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the opener and passes the address as a single argument with no shell to
    // interpret it. The error comes back as the return value, hence strerror(rc) and not errno.
    const int rc = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        eng::logWarning("openUrl: cannot start %s: %s\n", opener.c_str(), std::strerror(rc));
        return false;
    }
    // Reap the opener whenever it ends, without making the caller wait.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // Tells only that the opener was started; its exit status is not looked at.
    return true;
}

}  // namespace eng
