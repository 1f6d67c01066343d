// The walkthrough pages the answer scene opens: one per hint row and
// language, generated at start-up from the hint table and the answers.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HintFixture.h"
#include "ServerHarness.h"

namespace {
using namespace srvtest;

// The order matters in the hint table test below: a language's position here decides which column
// its text is read from. "ja" is the language whose addresses carry no prefix, and "en" is the one
// the expected texts fall back to.
const std::vector<std::string> kLangs = {"ja", "en", "ko", "fr", "it", "zh_cn", "zh_tw", "ru"};

// What a text must look like in the page: escaped, the line-break marks as <br>.
std::string asHtml(const std::string& text) {
    // Walks the text byte by byte. The yen sign used as a line-break mark is two bytes in UTF-8,
    // so it is tested before the switch and the extra ++i steps over its second byte. Other
    // multi-byte characters pass through the default branch unchanged. "A&¥B" becomes
    // "A&amp;<br>B".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (text.compare(i, 2, "\xC2\xA5") == 0) { out += "<br>"; ++i; continue; }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '\n': out += "<br>"; break;
            default: out += c;
        }
    }
    return out;
}

// Builds the path of a step page, or of the index when url is empty. ("fr", "01") gives
// /fr/walk2/kaloa_beach/kaloabeach01/ and ("ja", "") gives /walk2/kaloa_beach/kaloabeach/.
std::string pageUrl(const std::string& lang, const std::string& url) {
    return (lang == "ja" ? "" : "/" + lang) + "/walk2/kaloa_beach/kaloabeach" + url + "/";
}

// Runs one server for the whole suite over a small fixture of two steps. The tests send nothing
// but GET requests and read the static members, so they do not depend on each other's order.
class Walkthrough : public ::testing::Test {
protected:
    static inline TempDir* temp = nullptr;
    static inline RunningServer* server = nullptr;
    static inline std::string startFailure;  // reported by every test: a suite set-up cannot fail a test
    static inline std::vector<Step> steps;

    static void SetUpTestSuite() {
        temp = new TempDir("walkthrough");
        const fs::path res = temp->path / "Resources";
        steps.clear();
        // The first step has both hints in every language, each holding characters that must be
        // escaped.
        Step first{"01", {}, {}};
        Step second{"02", {}, {}};
        for (const std::string& l : kLangs) {
            // The hex escape ends at the "t" of "then" because that is not a hex digit; a
            // following letter from a to f would be swallowed into it.
            first.hint1[l] = "<b>Look</b> at the drum & \"box\" (" + l + ")\xC2\xA5then 'twice'";
            first.hint2[l] = "Second hint " + l + " <i>";
        }
        // Step 2 is written in two languages only: the others fall back to English.
        second.hint1 = {{"ja", "二番目のヒント"}, {"en", "Only <English> here"}};
        // The tests compare the pages with this same list, so fixture and expectation cannot drift
        // apart.
        steps = {first, second};
        writeHintFixture(res, steps);
        // Column num is counted from 0, so these answers belong to step "01" and step "02" has
        // none. The doubled backslash puts the two characters \n into the file, while the page is
        // expected to show a real line break there.
        writeFile(temp->path / "answers.tsv",
                  "num\tlang\tanswer\n"
                  "0\tja\t太鼓を<3回>叩く\n"
                  "0\ten\tTap the drum <three> times & open\\nthe box\n"
                  "0\tfr\tFrappez le tambour \"trois\" fois\n"
                  "7\tsv\tan unknown language is skipped\n");
        server = new RunningServer;
        // If start fails without giving a reason, a general text is stored, since an empty
        // startFailure means success to SetUp.
        if (!server->start({"--content", (temp->path / "content").string(), "--resources", res.string(), "--answers",
                            (temp->path / "answers.tsv").string()},
                           startFailure) && startFailure.empty())
            startFailure = "the server did not start";
    }
    // A fatal failure here makes gtest skip the test body, so no request goes to a server that is
    // not running.
    void SetUp() override { ASSERT_TRUE(startFailure.empty()) << startFailure; }
    static void TearDownTestSuite() {
        // The server is stopped before it is deleted, and the directory object goes last because
        // the server was given paths inside it.
        EXPECT_EQ(server->stop(), 0) << server->errors();
        delete server;
        delete temp;
    }
    static int port() { return server->port(); }
};

// Expected texts are worked out here with the same fallback the pages must follow, then searched
// for in their escaped form.
TEST_F(Walkthrough, EveryStepHasAPageInEveryLanguageWithItsTextsEscaped) {
    const std::map<std::string, std::string> answers = {
        {"ja", "太鼓を<3回>叩く"}, {"en", "Tap the drum <three> times & open\nthe box"},
        {"fr", "Frappez le tambour \"trois\" fois"}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (const std::string& lang : kLangs) {
            SCOPED_TRACE(pageUrl(lang, steps[i].url));
            Reply r = request(port(), "GET", pageUrl(lang, steps[i].url));
            // A wrong status ends the whole test, since the checks below would say nothing about
            // an error page. The trace names the address that failed.
            ASSERT_EQ(r.status, 200);
            EXPECT_EQ(r.header("content-type"), "text/html; charset=utf-8");
            const auto& h1 = steps[i].hint1;
            // For step "02" in French there is no text, so the English one is expected, as "Only
            // &lt;English&gt; here".
            const std::string hint1 = h1.count(lang) ? h1.at(lang) : h1.at("en");
            EXPECT_NE(r.body.find(asHtml(hint1)), std::string::npos) << r.body;
            // The second hint is checked just where the fixture has one; step "02" has none, and
            // no fallback is asserted for it.
            if (steps[i].hint2.count(lang)) {
                EXPECT_NE(r.body.find(asHtml(steps[i].hint2.at(lang))), std::string::npos);
            }
            if (i == 0) {
                // Korean has no answer row, so its page must carry the English answer.
                const std::string answer = answers.count(lang) ? answers.at(lang) : answers.at("en");
                EXPECT_NE(r.body.find(asHtml(answer)), std::string::npos) << r.body;
            }
            // Nothing from the table reaches the page as markup, and the page needs no script.
            for (const char* raw : {"<b>", "<i>", "<three>", "<English>", "<3", "<script"})
                EXPECT_EQ(r.body.find(raw), std::string::npos) << raw;
            EXPECT_NE(r.body.find("name=\"viewport\""), std::string::npos);
        }
    }
}

// Checks both halves of a picture: the page refers to it, and its address delivers the file.
TEST_F(Walkthrough, PicturesAndOverlaysAreServedWithThePages) {
    Reply page = request(port(), "GET", pageUrl("en", "01"));
    for (const char* pic : {"pic0.jpg", "pic0b.jpg", "ring.png", "ringcut.png"}) {
        SCOPED_TRACE(pic);
        const std::string url = std::string("/walk2/kaloa_beach/img/") + pic;
        EXPECT_NE(page.body.find("src=\"" + url + "\""), std::string::npos);
        Reply r = request(port(), "GET", url);
        EXPECT_EQ(r.status, 200);
        // Compares whole file contents, so a cut or altered picture fails even with status 200.
        EXPECT_EQ(r.body, readFile(temp->path / "Resources/hint_Img" / pic));
    }
    // The ring is laid centred over the picture, at its own size (200 of 400 wide);
    // a trimmed ring where its uncut frame would put its pixels.
    EXPECT_NE(page.body.find("style=\"width:50.000%;left:25.000%;top:25.000%\""), std::string::npos) << page.body;
    // Taken against the 400 wide picture, 12.5% is a width of 50 and 27.5% is 110 from the left
    // edge.
    EXPECT_NE(page.body.find("style=\"width:12.500%;left:27.500%;top:31.667%\""), std::string::npos) << page.body;
    // A picture that exists only as PNG is still shown.
    EXPECT_NE(request(port(), "GET", pageUrl("ja", "02")).body.find("/walk2/kaloa_beach/img/pic1.png"),
              std::string::npos);
    // The step without an answer says so instead of showing nothing.
    EXPECT_NE(request(port(), "GET", pageUrl("en", "02")).body.find("not written yet"), std::string::npos);
}

// Covers the addresses around the step pages: the index, which must link to every step, and an
// unknown step, which must lead back to the index of the same language.
TEST_F(Walkthrough, IndexPerLanguageAndAReadableNotFound) {
    for (const std::string& lang : kLangs) {
        SCOPED_TRACE(lang);
        // An empty url leaves the address ending in kaloabeach/, which is the index.
        Reply index = request(port(), "GET", pageUrl(lang, ""));
        ASSERT_EQ(index.status, 200);
        for (const Step& s : steps) EXPECT_NE(index.body.find("href=\"" + pageUrl(lang, s.url) + "\""), std::string::npos);

        // No fixture step has the url "99", so this address has no page in any language.
        Reply missing = request(port(), "GET", pageUrl(lang, "99"));
        EXPECT_EQ(missing.status, 404);
        EXPECT_EQ(missing.header("content-type"), "text/html; charset=utf-8");
        EXPECT_NE(missing.body.find("href=\"" + pageUrl(lang, "") + "\""), std::string::npos) << missing.body;
    }
    // The missing page speaks the language of the address.
    EXPECT_NE(request(port(), "GET", pageUrl("ja", "99")).body.find("ページが見つかりません"), std::string::npos);
    EXPECT_NE(request(port(), "GET", pageUrl("fr", "99")).body.find("Page introuvable"), std::string::npos);
    // Japanese has no language segment; a "ja" segment is not an address of the game.
    EXPECT_EQ(request(port(), "GET", "/ja/walk2/kaloa_beach/kaloabeach01/").status, 404);
    EXPECT_TRUE(server->errorsHave("answers line 5: unknown language")) << server->errors();
}

// Every row of the table the asset build made has its pages.
TEST(WalkthroughOfTheGame, EveryBuiltHintRowHasItsPages) {
    // This test uses the built resources instead of the fixture and starts its own server.
    const fs::path table = fs::path(KALOA_RESOURCES_DIR) / "res/hint.sqlite";
    // The table is a build product, so a tree without it skips the test and does not fail it.
    if (!fs::exists(table)) GTEST_SKIP() << "no built hint table at " << table;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(table.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Column 0 is the url and column k + 1 is the first hint in kLangs[k]; "fr", at index 3, is
    // therefore column 4. The reading loop relies on this order.
    std::string sql = "SELECT url";
    for (const std::string& l : kLangs) sql += ", hint1_" + l;
    sql += " FROM hint ORDER BY stage, num";
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<std::pair<std::string, std::vector<std::string>>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> texts;
        for (std::size_t k = 0; k < kLangs.size(); ++k) {
            // SQLite gives a null pointer for a NULL column, which is stored as empty text. The
            // bytes are copied at once because the pointer does not outlive the next step.
            const unsigned char* t = sqlite3_column_text(st, int(k + 1));
            texts.push_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        const unsigned char* url = sqlite3_column_text(st, 0);
        rows.emplace_back(url ? reinterpret_cast<const char*>(url) : "", texts);
    }
    // The statement must go first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);

    TempDir temp("walkthrough-real");
    RunningServer server;
    std::string failure;
    // No answers file is passed here, so the pages must come up from the resources alone.
    ASSERT_TRUE(server.start({"--content", temp.path.string(), "--resources", KALOA_RESOURCES_DIR}, failure)) << failure;
    for (const std::string& lang : kLangs) EXPECT_EQ(request(server.port(), "GET", pageUrl(lang, "")).status, 200);
    for (const auto& [url, texts] : rows) {
        for (std::size_t k = 0; k < kLangs.size(); ++k) {
            SCOPED_TRACE(pageUrl(kLangs[k], url));
            Reply r = request(server.port(), "GET", pageUrl(kLangs[k], url));
            EXPECT_EQ(r.status, 200);
            // An empty text would be found in any page, so searching for it would prove nothing.
            // The page itself must still exist.
            if (!texts[k].empty()) {
                EXPECT_NE(r.body.find(asHtml(texts[k])), std::string::npos);
            }
        }
    }
    std::printf("%zu hint rows, %zu pages\n", rows.size(), rows.size() * kLangs.size());
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
