/*
 * Builds the hint database and its pictures for the walkthrough tests. The table comes from the
 * real schema file, with one row inserted per step and its columns chosen by the languages that
 * step has. The pictures are only headers carrying a size, with zero checksums and no image data,
 * so they serve code that reads dimensions but cannot be decoded.
 */
#include "HintFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "ServerHarness.h"

namespace srvtest {

namespace {

// The hint rows as the game's table holds them (schema from the assets).
void writeHintTable(const fs::path& file, const std::vector<Step>& steps) {
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this function; the caller still goes on to write the pictures.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string schema = readFile(fs::path(KALOA_SOURCE_DIR) / "assets/db/hint/schema.sql");
    ASSERT_EQ(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Both lists grow together. The placeholders here are 1 for num, 2 for url and 3 to 6 for
        // the four picture columns, so the language texts start at 7.
        std::string cols = "stage, num, flag, url, hint1, hint2, hint1_p1, hint1_p2",
                    vals = "1, ?, 'flag', ?, ?, ?, ?, ?";
        std::vector<std::string> texts;
        for (const auto& [which, map] : {std::pair{"hint1_", &steps[i].hint1}, std::pair{"hint2_", &steps[i].hint2}})
            for (const auto& [lang, text] : *map) {
                // Column names cannot be bound, so the language is joined into the SQL: "fr" gives
                // hint1_fr. A language missing from the map is not named at all.
                cols += std::string(", ") + which + lang;
                vals += ", ?";
                texts.push_back(text);
            }
        const std::string sql = "INSERT INTO hint (" + cols + ") VALUES (" + vals + ")";
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_int(st, 1, int(i));
        sqlite3_bind_text(st, 2, steps[i].url.c_str(), -1, SQLITE_TRANSIENT);
        // Step 0: a JPEG with a ring overlay; step 1: a picture that exists only as PNG.
        sqlite3_bind_text(st, 3, i == 0 ? "pic0" : "pic1", -1, SQLITE_TRANSIENT);
        // A parameter left unbound is NULL, which is how later steps come to have no second
        // picture and no overlay.
        if (i == 0) sqlite3_bind_text(st, 4, "pic0b", -1, SQLITE_TRANSIENT);
        if (i == 0) sqlite3_bind_text(st, 5, "ring", -1, SQLITE_TRANSIENT);
        if (i == 0) sqlite3_bind_text(st, 6, "ringcut", -1, SQLITE_TRANSIENT);
        for (std::size_t k = 0; k < texts.size(); ++k)
            sqlite3_bind_text(st, int(7 + k), texts[k].c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

}  // namespace

std::string pngOfSize(int w, int h, const std::string& trim) {
    // Big-endian, as PNG wants it: 400 becomes 00 00 01 90.
    auto be32 = [](std::size_t v) {
        std::string b;
        for (int shift : {24, 16, 8, 0}) b += char((v >> shift) & 0xff);
        return b;
    };
    // The explicit length 5 keeps the zero bytes, at which a plain literal would end. With width
    // and height they make up the 13 bytes of IHDR.
    std::string s = "\x89PNG\r\n\x1a\n" + be32(13) + "IHDR" + be32(std::size_t(w)) + be32(std::size_t(h)) +
                    std::string("\x08\x06\0\0\0", 5) + be32(0);
    if (!trim.empty()) {
        // Keyword, zero byte, then value: "200 150 10 20 50 40" has 19 characters, so the chunk
        // length is 24.
        const std::string text = std::string("Trim") + '\0' + trim;
        s += be32(text.size()) + "tEXt" + text + be32(0);
    }
    return s + be32(0) + "IDAT" + be32(0);
}

std::string jpegOfSize(int w, int h) {
    std::string s = "\xFF\xD8\xFF\xC0";
    s += std::string("\x00\x11\x08", 3);
    // JPEG stores height before width, two bytes each with the high one first: 300 becomes 01 2C.
    for (int v : {h, w}) s += char(v >> 8), s += char(v & 0xff);
    return s + std::string(20, '\0');
}


void writeHintFixture(const fs::path& resources, const std::vector<Step>& steps) {
    writeHintTable(resources / "res/hint.sqlite", steps);
    writeFile(resources / "hint_Img/pic0.jpg", jpegOfSize(400, 300));
    writeFile(resources / "hint_Img/pic0b.jpg", jpegOfSize(400, 300));
    writeFile(resources / "hint_Img/ring.png", pngOfSize(200, 150));
    // The picture's own size must agree with the last two numbers of the trim text.
    writeFile(resources / "hint_Img/ringcut.png", pngOfSize(50, 40, "200 150 10 20 50 40"));
    writeFile(resources / "hint_Img/pic1.png", pngOfSize(300, 300));
}

}  // namespace srvtest
