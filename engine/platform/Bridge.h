#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace eng {

// The desktop stand-in for the phone's activity class: static methods looked up
// by class, name and signature, called with the same sequence a native caller
// uses on the phone (look up, make a string reference per text argument, call,
// release the references). Lookups that fail make the call a no-op.
// Main thread only.
class Bridge {
public:
    // The activity class whose methods the desktop provides (the application names it).
    const std::string& activityClass() const { return activityClass_; }
    // Moves openUrl, showWebView and removeWebView to another class name.
    void setActivityClass(const std::string& className);

    // A string handed to a call, as a local reference.
    struct StringRef { int id = 0; };
    using Arg = std::variant<StringRef, float>;
    // What a method receives: texts and floats in signature order.
    using Value = std::variant<std::string, float>;
    using StaticMethod = std::function<void(const std::vector<Value>&)>;

    struct MethodInfo {
        int classRef = 0;  // local reference to the class; release with deleteLocalRef
        std::string className, name, signature;
    };

    struct WebViewState {
        bool shown = false;
        std::string url;
        float height = 0, top = 0;
    };

    Bridge() { registerActivityMethods(); }
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;
    static Bridge& shared();

    // (Re)registers the activity's methods: openUrl, showWebView, removeWebView.
    void registerActivityMethods();

    void registerStaticMethod(const std::string& className, const std::string& name,
                              const std::string& signature, StaticMethod fn);
    void unregisterStaticMethod(const std::string& className, const std::string& name,
                                const std::string& signature);

    // False (and `info` untouched) when no such method is registered.
    bool getStaticMethodInfo(MethodInfo& info, const std::string& className, const std::string& name,
                             const std::string& signature);
    StringRef newStringUTF(const std::string& text);
    // False without calling when the arguments do not fit the signature or a
    // reference is not live.
    bool callStaticVoidMethod(const MethodInfo& info, const std::vector<Arg>& args);
    void deleteLocalRef(int ref);
    void deleteLocalRef(StringRef ref) { deleteLocalRef(ref.id); }
    std::size_t liveLocalRefs() const { return strings_.size() + classes_.size(); }

    // Parameter kinds of a "(...)V" signature: 'S' for a string, 'F' for a float;
    // false for any signature the desktop cannot call.
    static bool parseSignature(const std::string& signature, std::string& kinds);

    // Opens an http(s) address with the desktop's URL opener ($KALOA_URL_OPENER,
    // else xdg-open), started directly with an argument vector: no shell ever sees
    // the address. Other schemes and control characters are refused with a line on
    // stderr. Returns at once; true when the opener was started.
    static bool openExternalUrl(const std::string& url);
    static bool isOpenableUrl(const std::string& url);

    // The web view widget registers these; without them the state is only recorded.
    void setWebViewHooks(std::function<void(const std::string& url, float height, float top)> show,
                         std::function<void()> remove);
    const WebViewState& webViewState() const { return webView_; }

private:
    std::string activityClass_ = "AppActivity";
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, StaticMethod> methods_;
    std::map<int, std::string> strings_;
    std::map<int, Key> classes_;
    int nextRef_ = 1;

    WebViewState webView_;
    std::function<void(const std::string&, float, float)> showHook_;
    std::function<void()> removeHook_;
};

}  // namespace eng
