// The bug-report and requests forms: the pages the game opens, what a POST
// stores, and the admin list that shows it.
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ServerHarness.h"

namespace {
using namespace srvtest;

// Sent with the form posts; the refusal test shows that a text/plain body gets 415 instead.
const std::vector<std::string> kForm = {"Content-Type: application/x-www-form-urlencoded"};

// Percent-encodes each byte except ASCII letters, digits, '-', '_' and '.', so a value can hold
// '&', '=' or a newline without breaking the body apart. A newline, 0x0A, becomes "%0A" and a
// space "%20".
std::string urlEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: with a signed char, a UTF-8 byte such as 0xC3 would be negative,
    // which isalnum does not accept and which would index hex out of range.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') out += char(c);
        else out += '%', out += hex[c >> 4], out += hex[c & 15];
    }
    return out;
}

// The path of a `key = http://host:port/path` line of the game's settings file.
std::string settingPath(const std::string& key) {
    std::ifstream in(fs::path(KALOA_SOURCE_DIR) / "app/kaloa.conf.in");
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 matches only at the start of the line, and the added space keeps a
        // key from matching a longer one that begins the same way.
        if (line.rfind(key + " ", 0) != 0) continue;
        auto scheme = line.find("://");
        return scheme == std::string::npos ? "" : line.substr(line.find('/', scheme + 3));
    }
    return "";
}

class Forms : public ::testing::Test {
protected:
    // Declared before the server because members are destroyed in reverse order: the server object
    // goes first, then the directory it works in.
    TempDir temp{"forms"};
    RunningServer server;
    int port = 0;

    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(server.start({"--content", (temp.path / "content").string(), "--inbox",
                                  (temp.path / "data").string(), "--resources", temp.path.string()},
                                 failure))
            << failure;
        port = server.port();
    }

    // Rows of the store as SQLite has them.
    std::vector<std::vector<std::string>> storedRows() {
        std::vector<std::vector<std::string>> rows;
        sqlite3* db = nullptr;
        // Read-only also means that a missing file is an error and is not created, so a server
        // that has stored nothing yields an empty list here. SQLite usually hands out a handle
        // even when opening fails, hence the close on that path.
        if (sqlite3_open_v2((temp.path / "data/forms.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return rows;
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT form, version, lang, contact, text FROM message ORDER BY id", -1, &st, nullptr);
        // A failed prepare leaves st null, which skips the loop; finalizing a null statement does
        // nothing.
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < 5; ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                // SQL NULL and an empty text both come out as "", so a test cannot tell them apart
                // through these rows.
                row.push_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }
};

TEST_F(Forms, TheGameSettingsOpenFormsThatCarryVersionAndLanguage) {
    for (const char* key : {"bug_report_url", "request_url"}) {
        SCOPED_TRACE(key);
        const std::string path = settingPath(key);
        ASSERT_FALSE(path.empty()) << "no " << key << " in app/kaloa.conf.in";
        // The game adds its version and language; a hostile query stays text.
        Reply r = request(port, "GET", path + "?version=1.2.3%22%3E%3Cscript%3E&lang=fr");
        ASSERT_EQ(r.status, 200);
        EXPECT_NE(r.body.find("<form method=\"post\""), std::string::npos);
        EXPECT_NE(r.body.find("<textarea name=\"text\""), std::string::npos);
        EXPECT_NE(r.body.find("name=\"contact\""), std::string::npos);
        // The query decodes to 1.2.3"><script>, which would close the attribute and open a tag if
        // written raw. The expected value has the quote and both brackets as entities.
        EXPECT_NE(r.body.find("name=\"version\" value=\"1.2.3&quot;&gt;&lt;script&gt;\""), std::string::npos) << r.body;
        EXPECT_NE(r.body.find("name=\"lang\" value=\"fr\""), std::string::npos);
        EXPECT_NE(r.body.find("<html lang=\"fr\">"), std::string::npos);
        EXPECT_EQ(r.body.find("<script"), std::string::npos);
    }
}

TEST_F(Forms, APostIsStoredAsSentAndListedEscaped) {
    // One text with markup, an ampersand, double quotes, a newline and a quote that would end an
    // SQL string, so a single post tests both storing and display.
    const std::string text = "The door <script>alert(1)</script> & \"jammed\"\nline two'); DROP TABLE message; --";
    const std::string body = "text=" + urlEncode(text) + "&contact=" + urlEncode("o'neil@example.com") +
                             "&version=1.0.0&lang=fr";
    Reply sent = request(port, "POST", "/forms/bug", kForm, body);
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_NE(sent.body.find("Merci"), std::string::npos) << "the thank-you page is in the player's language";
    // The path with a trailing slash has to work too, and its row must still be named "request".
    // The '+' must decode to a space.
    ASSERT_EQ(request(port, "POST", "/forms/request/", kForm, "text=more+stars&lang=ja").status, 200);

    const auto rows = storedRows();
    // An ASSERT, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    // The store holds the text byte for byte; escaping belongs to the admin page, which is checked
    // further down.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"bug", "1.0.0", "fr", "o'neil@example.com", text}));
    EXPECT_EQ(rows[1][0], "request");
    EXPECT_EQ(rows[1][4], "more stars");

    Reply admin = request(port, "GET", "/forms/admin");
    ASSERT_EQ(admin.status, 200);
    EXPECT_NE(admin.body.find("The door &lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;jammed&quot;\nline two&#39;); "
                              "DROP TABLE message; --"),
              std::string::npos)
        << admin.body;
    EXPECT_NE(admin.body.find("o&#39;neil@example.com"), std::string::npos);
    EXPECT_EQ(admin.body.find("<script"), std::string::npos);
}

TEST_F(Forms, BadPostsAreRefusedAndStoreNothing) {
    // 16384 - 5 = 16379 characters, so with the five of "text=" the body lands on the limit, and
    // the "y" in the first case takes it one byte over.
    const std::string limit(16 * 1024 - 5, 'x');  // "text=" + this is exactly 16 KiB
    struct Case {
        const char* what;
        std::vector<std::string> headers;
        std::string body;
        int status;
    } cases[] = {
        {"one byte over 16 KiB", kForm, "text=" + limit + "y", 413},
        {"a megabyte", kForm, "text=" + std::string(1 << 20, 'm'), 413},
        {"empty message", kForm, "text=+%0A&contact=me", 400},
        {"not a form encoding", {"Content-Type: text/plain"}, "text=hello", 415},
    };
    // The "empty message" body decodes to a space and a newline, so whitespace alone has to count
    // as empty even when a contact is given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r = request(port, "POST", "/forms/bug", c.headers, c.body);
        EXPECT_EQ(r.status, c.status);
    }
    // Checked before the accepted post, so that a row left by a refused one cannot hide behind it.
    EXPECT_TRUE(storedRows().empty());
    EXPECT_EQ(request(port, "POST", "/forms/bug", kForm, "text=" + limit).status, 200) << "16 KiB is allowed";
    EXPECT_EQ(storedRows().size(), 1u);
    EXPECT_EQ(request(port, "POST", "/walk2/kaloa_beach/kaloabeach/", kForm, "text=x").status, 405);
}

// Clients that send "Expect: 100-continue" wait for the go-ahead before the body.
TEST_F(Forms, AClientThatAsksFirstGetsTheGoAhead) {
    // A raw socket, because the test must hold the body back until the interim answer has arrived.
    int fd = connectLoopback(port);
    ASSERT_GE(fd, 0);
    const std::string body = "text=" + std::string(2000, 'e');
    const std::string head = "POST /forms/request HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    // Without this limit a server that never sends the go-ahead would block recv for good. With
    // it, recv returns -1 after a second and the comparison below fails against an empty string.
    timeval tv{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[64] = {};
    const ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
    // Must match exactly: more bytes here would mean the server had gone on to its final answer
    // before seeing the body.
    EXPECT_EQ(std::string(buf, n > 0 ? size_t(n) : 0), "HTTP/1.1 100 Continue\r\n\r\n");
    ::send(fd, body.data(), body.size(), MSG_NOSIGNAL);
    std::string rest;
    // The head asked for "Connection: close", so the end of the stream marks the end of the
    // answer; the one-second limit ends the loop as well.
    while (true) {
        char more[4096];
        ssize_t got = ::recv(fd, more, sizeof more, 0);
        if (got <= 0) break;
        rest.append(more, size_t(got));
    }
    ::close(fd);
    EXPECT_EQ(parseReply(rest).status, 200);
    EXPECT_EQ(storedRows().size(), 1u);
}

}  // namespace
