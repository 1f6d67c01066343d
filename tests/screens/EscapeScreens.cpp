#include "EscapeScreens.h"

#include <functional>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Bridge.h"
#include "engine/text/Label.h"
#include "services/KelSQLite.h"
#include "services/ScreenRegistry.h"
#include "app/ScreenList.h"

// The handler keeps a pointer to this spy, which must therefore stay at one address while
// registered; the fixture holds it through a `unique_ptr`.
BrowserSpy::BrowserSpy() {
    eng::Bridge::shared().registerStaticMethod(
        eng::Bridge::shared().activityClass(), "openUrl", "(Ljava/lang/String;)V",
        [this](const std::vector<eng::Bridge::Value>& a) { opened.push_back(std::get<std::string>(a[0])); });
}

// Registering the activity methods again puts another handler in place of the one that points to
// this object.
BrowserSpy::~BrowserSpy() { eng::Bridge::shared().registerActivityMethods(); }

void EscapeScreens::SetUp() {
    ScreenFixture::SetUp();
    browser = std::make_unique<BrowserSpy>();
    for (const char* name : {"KelGame", "KelBonus", "BlxSet"}) standIn(name);
}

// The old spy goes before the app, and the new one is made only after `start`. Counts in `opened`
// are kept across the restart.
void EscapeScreens::restartOn(eng::Platform platform) {
    browser.reset();
    app.reset();
    device.platformCode = static_cast<int>(platform);
    start();
    browser = std::make_unique<BrowserSpy>();
    for (const char* name : {"KelGame", "KelBonus", "BlxSet"}) standIn(name);
}

// Only direct children are searched. The result is empty when the node is not found as well as
// when it has no label.
std::string EscapeScreens::captionOf(const std::string& name) const {
    if (eng::Node* n = app->findNode(name))
        for (eng::Node* c : n->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c)) return l->getString();
    return {};
}

void EscapeScreens::TearDown() {
    browser.reset();
    ScreenFixture::TearDown();
    ScreenRegistry::remove("BlxSet");
    registerAllScreens();
}

void EscapeScreens::open(const std::string& name) {
    eng::Director::shared().replaceScene(ScreenRegistry::create(name));
    app->frames(1);
}

// `name` is captured by value because the factory runs long after this call. The count rises when
// the scene is created, even if it is never shown.
void EscapeScreens::standIn(const std::string& name) {
    ScreenRegistry::add(name, [this, name] {
        ++opened[name];
        auto* s = eng::Scene::create();
        auto* l = eng::Layer::create();
        l->setName("standIn" + name);
        s->addChild(l);
        return s;
    });
}

namespace {

// `getline` yields no field after a final separator, so short rows are padded to six and the
// caller can index `f[0]` to `f[5]`. "a|b|" gives two fields and four empty ones.
std::vector<std::string> split(const std::string& row) {
    std::vector<std::string> out;
    std::stringstream in(row);
    std::string field;
    while (std::getline(in, field, '|')) out.push_back(field);
    while (out.size() < 6) out.push_back("");
    return out;
}

// Makes an SQL text literal, doubling each quote so that it does not end the text: `l'aide`
// becomes `'l''aide'`.
std::string quoted(const std::string& s) {
    if (s.empty()) return "NULL";
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

}  // namespace

void EscapeScreens::writeHints(const std::vector<std::string>& rows) {
    std::string sql =
        "DROP TABLE IF EXISTS hint; CREATE TABLE hint (stage INTEGER, num INTEGER, flag TEXT, hint1 TEXT, hint2 TEXT,"
        " hint1_ja TEXT, hint1_en TEXT, hint1_fr TEXT, hint2_ja TEXT, hint2_en TEXT, hint2_fr TEXT,"
        " hint1_p1 TEXT, hint1_p2 TEXT, hint1_p3 TEXT, hint2_p1 TEXT, hint2_p2 TEXT, hint2_p3 TEXT, url TEXT);";
    for (size_t i = 0; i < rows.size(); ++i) {
        // The values follow the column order above. Both hints share the picture, Japanese gets
        // the English text, the French text is the same for both hints, and the overlay belongs to
        // the first hint alone. `num` is the row index, counted from 0.
        const auto f = split(rows[i]);
        // The second hint repeats the first with "2:" in front, so a test can tell them apart.
        const std::string second = f[2].empty() ? "" : "2:" + f[2];
        sql += "INSERT INTO hint VALUES (1, " + std::to_string(i) + ", " + quoted(f[0]) + ", " + quoted(f[1]) + ", " +
               quoted(f[1]) + ", " + quoted(f[2]) + ", " + quoted(f[2]) + ", " + quoted(f[3]) + ", " + quoted(second) +
               ", " + quoted(second) + ", " + quoted(f[3]) + ", " + quoted(f[4]) + ", NULL, NULL, NULL, NULL, NULL, " +
               quoted(f[5]) + ");";
    }
    KelSQLite::insertData("hint", sql);
}

eng::Node* EscapeScreens::layer() const {
    eng::Scene* s = eng::Director::shared().getRunningScene();
    return s && !s->getChildren().empty() ? s->getChildren().front() : nullptr;
}

// Counts through the whole running scene, the scene node included, and takes hidden nodes as well
// as visible ones.
int EscapeScreens::countNamed(const std::string& name) const {
    int n = 0;
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
        if (!node) return;
        if (node->getName() == name) ++n;
        for (eng::Node* c : node->getChildren()) walk(c);
    };
    walk(eng::Director::shared().getRunningScene());
    return n;
}
