/*
 * Turns the hint table and the answers text into static HTML pages held in a SiteTree.
 * readHintRows and parseAnswers load the two inputs and report bad entries through `warnings`
 * instead of failing; addWalkthrough then joins them by step number and writes the pages for each
 * language. Pictures are found by bare name in an index of the resource folders, measured from
 * their own headers, and published in the tree beside the pages that show them. The path functions
 * are shared by links and tree entries, so a link and the page it leads to agree.
 */
#include "server/Walkthrough.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "server/Html.h"
#include "server/PageTexts.h"

namespace ksrv {
namespace fs = std::filesystem;

namespace {

// No leading slash, but a trailing one: languagePrefix goes in front, a page or picture name goes
// behind, and the prefix tests in walkthroughLanguageOf end on a folder boundary.
constexpr const char* kSiteFolder = "walk2/kaloa_beach/";
constexpr const char* kPictureFolder = "walk2/kaloa_beach/img/";
constexpr const char* kPictureHome = "hint_Img";

// Names from the table become paths and addresses: letters, digits, '_', '-', '.'.
bool isPlainName(const std::string& s) {
    // Refusing a leading dot also rules out "." and ".."; as a slash is not in the allowed set
    // either, a name stays a single path component.
    if (s.empty() || s.size() > 100 || s[0] == '.') return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// A NULL column reads as "", so unset and empty are the same to the callers. The text is copied
// because SQLite's pointer does not outlive the next step of the statement.
std::string columnText(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Where a picture's pixels sit in its logical frame. The asset build crops the
// transparent margins of PNGs and records the uncut size and the kept
// rectangle in a "Trim" text chunk ("W H X Y w h"); the game places such a
// picture as if it were uncut, and so must the pages.
struct Placement {
    // Zero stands for "no trim found" while reading; readPlacement replaces it with the file's own
    // size before returning.
    int frameW = 0, frameH = 0;           // logical size
    int x = 0, y = 0, w = 0, h = 0;       // the pixels in the file, top-left origin
};

// Reads only the first 64 KiB, enough to reach the headers it looks for, without decoding the
// picture. A file that is missing, of another format, or without a positive size gives nullopt.
std::optional<Placement> readPlacement(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string d(64 * 1024, '\0');
    in.read(d.data(), std::streamsize(d.size()));
    d.resize(std::size_t(in.gcount()));
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(d[i]); };
    auto be32 = [&](std::size_t i) { return std::uint32_t(byte(i)) << 24 | byte(i + 1) << 16 | byte(i + 2) << 8 | byte(i + 3); };
    Placement p;
    if (d.size() >= 24 && d.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        // The PNG signature takes 8 bytes and the first chunk's length and type 8 more, so the
        // width stands at byte 16 and the height at 20.
        p.w = int(be32(16));
        p.h = int(be32(20));
        // Text chunks before the image data may carry the trim.
        for (std::size_t at = 8; at + 12 <= d.size();) {
            const std::uint32_t len = be32(at);
            const std::string kind = d.substr(at + 4, 4);
            // The 12 bytes are the chunk's length, type and checksum fields around its data. A
            // chunk that runs past the part read ends the walk, and the picture then counts as
            // uncut.
            if (kind == "IDAT" || at + 12 + len > d.size()) break;
            // The zero byte that ends a PNG text keyword is part of the key, so a longer keyword
            // that merely begins with "Trim" does not match.
            const std::string key = std::string("Trim") + '\0';
            if (kind == "tEXt" && d.compare(at + 8, key.size(), key) == 0) {
                const std::string text = d.substr(at + 8 + key.size(), len - key.size());
                int v[6];
                // The trim counts only if its last two numbers equal the size in the header. "800
                // 600 50 30 200 100" is taken for a 200 by 100 file: an 800 by 600 frame with the
                // pixels at 50, 30. Had the file been resized since, the numbers would no longer
                // fit it and are ignored.
                if (std::sscanf(text.c_str(), "%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6 &&
                    v[0] > 0 && v[1] > 0 && v[4] == p.w && v[5] == p.h) {
                    p.frameW = v[0], p.frameH = v[1], p.x = v[2], p.y = v[3];
                }
            }
            at += 12 + len;
        }
    } else if (d.size() >= 4 && byte(0) == 0xFF && byte(1) == 0xD8) {
        for (std::size_t i = 2; i + 9 < d.size();) {
            if (byte(i) != 0xFF) break;
            const unsigned marker = byte(i + 1);
            // JPEG allows extra 0xFF bytes before a marker; step over them one at a time.
            if (marker == 0xFF) { ++i; continue; }
            // The markers C0 to CF start a frame and carry its size, except C4, C8 and CC, which
            // have other uses in that range.
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // Height comes before width, each with its high byte first: 02 58 03 20 gives h =
                // 600 and w = 800.
                p.h = int(byte(i + 5) << 8 | byte(i + 6));
                p.w = int(byte(i + 7) << 8 | byte(i + 8));
                break;
            }
            // The stored length counts its own two bytes but not the two of the marker.
            i += 2 + std::size_t(byte(i + 2) << 8 | byte(i + 3));
        }
    }
    if (p.w <= 0 || p.h <= 0) return std::nullopt;
    // Without a trim the frame is the picture itself and x and y stay 0, so callers need no
    // separate case for uncut files.
    if (p.frameW == 0) p.frameW = p.w, p.frameH = p.h;
    return p;
}

// Bare picture names to files: the hint pictures' own folder first, then any
// other folder of the resources (the server's own content aside).
class PictureIndex {
public:
    explicit PictureIndex(const fs::path& resources) {
        std::error_code ec;
        // This scan must come first: emplace keeps the first path for a name, so the hint folder
        // wins over a file of the same name elsewhere.
        scan(resources / kPictureHome, ec);
        // Only folders are scanned, so files lying directly in the resources are not indexed.
        // Between these other folders the iteration order is unspecified, and so is the winner of
        // a name they share.
        for (auto it = fs::directory_iterator(resources, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name != kPictureHome && name != "server" && it->is_directory(ec)) scan(it->path(), ec);
        }
    }
    // "%s.jpg", else "%s.png", as the game looks them up.
    const fs::path* find(const std::string& bare) const {
        for (const char* ext : {".jpg", ".png"}) {
            auto it = files_.find(bare + ext);
            if (it != files_.end()) return &it->second;
        }
        return nullptr;
    }
    // Overlays are looked up as PNG only, even when a JPEG of the same name exists.
    const fs::path* findPng(const std::string& bare) const {
        auto it = files_.find(bare + ".png");
        return it == files_.end() ? nullptr : &it->second;
    }

private:
    void scan(const fs::path& dir, std::error_code& ec) {
        // A separate error code, so that a folder that is absent or cannot be read ends its own
        // scan and not the caller's loop, which stops as soon as `ec` is set.
        std::error_code local;
        for (auto it = fs::recursive_directory_iterator(dir, local); !local && it != fs::recursive_directory_iterator();
             it.increment(local)) {
            if (it->is_regular_file(local)) files_.emplace(it->path().filename().string(), it->path());
        }
        ec.clear();
    }
    std::map<std::string, fs::path> files_;
};

struct Figure {
    std::string html;  // "" when the picture cannot be shown
};

// The hint picture with its overlays centred on it, as the hint scene lays
// them: each overlay's frame centred on the picture's frame, its pixels where
// the trim put them; positions in per cent of the shown picture.
Figure figureFor(SiteTree& tree, const PictureIndex& pictures, const std::string& picture,
                 const std::vector<std::string>& overlays) {
    // A picture with an unusable name or no file gives an empty figure. A picture that is found
    // but cannot be measured is still shown, though without size attributes or overlays, since
    // their positions depend on its size.
    Figure f;
    if (!isPlainName(picture)) return f;
    const fs::path* base = pictures.find(picture);
    if (!base) return f;
    const std::string baseRel = kPictureFolder + base->filename().string();
    // Runs again for each language and step that shows the picture; the path is the same each
    // time, so the entry is just set anew.
    tree.addFile(baseRel, *base);
    const std::optional<Placement> bp = readPlacement(*base);
    f.html = "<figure class=\"pic\"><img src=\"/" + htmlEscape(baseRel) + "\" alt=\"\"";
    if (bp) f.html += " width=\"" + std::to_string(bp->w) + "\" height=\"" + std::to_string(bp->h) + "\"";
    f.html += ">";
    for (const std::string& o : overlays) {
        const fs::path* file = isPlainName(o) ? pictures.findPng(o) : nullptr;
        const std::optional<Placement> op = file ? readPlacement(*file) : std::nullopt;
        if (!op || !bp) continue;
        const std::string rel = kPictureFolder + file->filename().string();
        tree.addFile(rel, *file);
        // Centre the overlay's frame on the base frame, add the overlay's own trim offset, then
        // subtract the base's, because the shown picture starts at its kept rectangle. With an
        // uncut 800 by 600 base and the 200 by 100 overlay at 50, 30 in a 400 by 300 frame, left
        // is 200 + 50 = 250 and top 150 + 30 = 180, giving width 25%, left 31.25% and top 30%.
        const double left = (bp->frameW - op->frameW) / 2.0 + op->x - bp->x;
        const double top = (bp->frameH - op->frameH) / 2.0 + op->y - bp->y;
        char style[160];
        std::snprintf(style, sizeof style, "width:%.3f%%;left:%.3f%%;top:%.3f%%", 100.0 * op->w / bp->w,
                      100.0 * left / bp->w, 100.0 * top / bp->h);
        f.html += "<img class=\"ov\" src=\"/" + htmlEscape(rel) + "\" alt=\"\" style=\"" + style + "\">";
    }
    f.html += "</figure>";
    return f;
}

// The text in `code`, else in English, else in Japanese; with the language it is in.
std::pair<std::string, std::string> withFallback(const std::map<std::string, std::string>& byLang,
                                                 const std::string& code) {
    // An empty text counts as absent. The language found is returned too, so that paragraph can
    // mark text that differs from the page's language.
    for (const std::string& c : {code, std::string("en"), std::string("ja")}) {
        auto it = byLang.find(c);
        if (it != byLang.end() && !it->second.empty()) return {it->second, c};
    }
    return {"", code};
}

std::string paragraph(const std::string& text, const std::string& lang, const std::string& pageLang) {
    // The attribute is written only for fallback text, such as an English hint on a French page;
    // otherwise the page's own language applies.
    std::string attr = lang == pageLang ? "" : " lang=\"" + std::string(pageTexts(lang).htmlLang) + "\"";
    return "<p" + attr + ">" + htmlText(text) + "</p>";
}

// Makes a link from a tree path, dropping a final "index.html" so that it ends at the folder:
// "fr/walk2/kaloa_beach/kaloabeach01/index.html" becomes "/fr/walk2/kaloa_beach/kaloabeach01/".
std::string absolute(const std::string& rel) {
    const std::string suffix = "index.html";
    std::string r = rel;
    if (r.size() >= suffix.size() && r.compare(r.size() - suffix.size(), suffix.size(), suffix) == 0)
        r.resize(r.size() - suffix.size());
    return "/" + htmlEscape(r);
}

// The index is the step page with an empty url. No step can overwrite it, since readHintRows
// refuses rows whose url is empty.
std::string indexPagePath(std::string_view code) { return stepPagePath(code, ""); }

// Links to the same page in the other languages, each in its own words.
std::string languageLinks(const std::string& current, const std::function<std::string(std::string_view)>& pathOf) {
    std::string nav = "<nav class=\"langs\">";
    for (const PageTexts& t : allPageTexts()) {
        if (current == t.code) nav += "<span>" + htmlEscape(t.name) + "</span> ";
        else nav += "<a href=\"" + absolute(pathOf(t.code)) + "\" lang=\"" + t.htmlLang + "\">" + htmlEscape(t.name) + "</a> ";
    }
    return nav + "</nav>\n";
}

}  // namespace

std::vector<HintRow> readHintRows(const fs::path& database, std::vector<std::string>& warnings) {
    std::vector<HintRow> rows;
    std::error_code ec;
    if (!fs::is_regular_file(database, ec)) {
        warnings.push_back("no hint table at " + database.string() + "; the walkthrough has no steps");
        return rows;
    }
    sqlite3* raw = nullptr;
    // With immutable=1 SQLite takes no locks and does not look for changes, so the file must not
    // be modified while it is open here.
    const std::string uri = "file:" + database.string() + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        // The message belongs to the handle and must be read before the close. A failed open can
        // still leave a handle to close, and closing null does nothing.
        warnings.push_back("cannot open " + database.string() + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
        sqlite3_close(raw);
        return rows;
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);

    // Column names come from our own language table, never from outside.
    std::string sql = "SELECT stage, num, url, hint1, hint2";
    // The order of these columns is a contract with the reading loops below: 0 to 2 are stage, num
    // and url, 3 and 4 the pictures, 5 to 10 the overlays, and from 11 on the texts, all languages
    // of hint 1 before those of hint 2.
    for (int h = 1; h <= 2; ++h)
        for (int k = 1; k <= 3; ++k) sql += ", hint" + std::to_string(h) + "_p" + std::to_string(k);
    for (int h = 1; h <= 2; ++h)
        for (const PageTexts& t : allPageTexts()) sql += ", hint" + std::to_string(h) + "_" + t.code;
    sql += " FROM hint ORDER BY stage, num";
    sqlite3_stmt* st = nullptr;
    // Every language in allPageTexts needs its hint1 and hint2 columns in the table; if one is
    // missing the statement does not compile and no steps are read.
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        warnings.push_back("the hint table of " + database.string() + " cannot be read: " + sqlite3_errmsg(db.get()));
        return rows;
    }
    std::map<std::string, int> seen;
    while (sqlite3_step(st) == SQLITE_ROW) {
        HintRow r;
        r.stage = sqlite3_column_int(st, 0);
        r.num = sqlite3_column_int(st, 1);
        r.url = columnText(st, 2);
        int col = 3;
        for (int h = 0; h < 2; ++h) r.picture[h] = columnText(st, col++);
        // The column advances for an unset overlay as well, or all later fields would shift. Only
        // set ones are stored, so an overlay's place in the list need not be its number in the
        // table.
        for (int h = 0; h < 2; ++h)
            for (int k = 0; k < 3; ++k)
                if (std::string o = columnText(st, col++); !o.empty()) r.overlays[h].push_back(o);
        for (int h = 0; h < 2; ++h)
            for (const PageTexts& t : allPageTexts()) r.text[h][t.code] = columnText(st, col++);
        const std::string where = "hint row stage " + std::to_string(r.stage) + " num " + std::to_string(r.num);
        if (!isPlainName(r.url)) {
            warnings.push_back(where + ": url \"" + r.url + "\" cannot name a page; skipped");
            continue;
        }
        // The url names the page, so a second row with the same one would replace the first row's
        // pages. The earlier row in play order is kept.
        if (seen.count(r.url)) {
            warnings.push_back(where + ": url \"" + r.url + "\" is taken by an earlier row; skipped");
            continue;
        }
        seen[r.url] = r.num;
        rows.push_back(std::move(r));
    }
    // The statement must be finalized before `db` closes the connection on return.
    sqlite3_finalize(st);
    return rows;
}

AnswerTable parseAnswers(std::string_view tsv, std::vector<std::string>& warnings) {
    AnswerTable table;
    std::size_t b = 0;
    int lineNo = 0;
    while (b < tsv.size()) {
        std::size_t e = tsv.find('\n', b);
        if (e == std::string_view::npos) e = tsv.size();
        std::string_view line = tsv.substr(b, e - b);
        b = e + 1;
        // Blank lines are counted too, so the numbers in warnings match those an editor shows.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNo == 1 || line.empty()) continue;  // the header
        const std::string where = "answers line " + std::to_string(lineNo);
        // With no first tab t2 is npos as well, so one test covers both missing tabs. For "7",
        // tab, "fr", tab, "abc", t1 is 1 and t2 is 4. A third tab is refused, which is why a tab
        // inside an answer must be escaped.
        const std::size_t t1 = line.find('\t'), t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos) {
            warnings.push_back(where + ": expected num<TAB>lang<TAB>answer");
            continue;
        }
        std::string_view num = line.substr(0, t1), lang = line.substr(t1 + 1, t2 - t1 - 1), raw = line.substr(t2 + 1);
        int n = -1;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), n);
        // The whole field must be digits: from_chars reports overflow through `ec`, stops early at
        // trailing characters, and would accept a minus sign, hence the last test.
        if (ec != std::errc() || p != num.data() + num.size() || n < 0) {
            warnings.push_back(where + ": num \"" + std::string(num) + "\" is not a step number");
            continue;
        }
        if (!isLanguageCode(lang)) {
            warnings.push_back(where + ": unknown language \"" + std::string(lang) + "\"");
            continue;
        }
        std::string answer;
        bool ok = true;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') { answer += raw[i]; continue; }
            // A backslash at the end of the line gets '\0' here and is refused like any unknown
            // escape.
            const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
            if (next == 't') answer += '\t';
            else if (next == 'n') answer += '\n';
            else if (next == '\\') answer += '\\';
            else { ok = false; break; }
            ++i;
        }
        if (!ok) {
            warnings.push_back(where + ": unknown escape (use \\t, \\n or \\\\)");
            continue;
        }
        // A later line for the same step and language replaces the earlier one without a warning.
        table[{n, std::string(lang)}] = std::move(answer);
    }
    return table;
}

std::string languagePrefix(std::string_view code) {
    // Japanese pages sit at the root without a folder, which walkthroughLanguageOf has to treat
    // apart.
    return code == "ja" ? "" : std::string(code) + "/";
}

std::string stepPagePath(std::string_view code, const std::string& url) {
    return languagePrefix(code) + kSiteFolder + "kaloabeach" + url + "/index.html";
}

std::string notFoundPagePath(std::string_view code) { return languagePrefix(code) + kSiteFolder + "404.html"; }

std::string walkthroughLanguageOf(const std::string& urlPath) {
    const std::string site = std::string("/") + kSiteFolder;
    if (urlPath.compare(0, site.size(), site) == 0) return "ja";
    for (const PageTexts& t : allPageTexts()) {
        std::string p(1, '/');
        p += languagePrefix(t.code);
        p += kSiteFolder;
        // The Japanese prefix was tested above. A match needs the slash after the folder, so
        // "/fr/walk2/kaloa_beach" alone belongs to no language.
        if (p != site && urlPath.compare(0, p.size(), p) == 0) return t.code;
    }
    return "";
}

void addWalkthrough(SiteTree& tree, const std::vector<HintRow>& rows, const AnswerTable& answers,
                    const fs::path& resources, std::vector<std::string>& warnings) {
    // Built once for all languages, as it walks the resource folders. Missing pictures are
    // reported here, before the language loop, so each is told once and not once per language.
    const PictureIndex pictures(resources);
    for (const HintRow& r : rows)
        for (int h = 0; h < 2; ++h)
            if (!r.picture[h].empty() && !pictures.find(r.picture[h]))
                warnings.push_back("hint row " + std::to_string(r.num) + ": picture \"" + r.picture[h] + "\" not found");

    for (const PageTexts& t : allPageTexts()) {
        const std::string code = t.code;
        const std::string index = indexPagePath(code);

        std::string list;
        // Steps are titled by their position in `rows`, not by num, so skipped rows and gaps in
        // the table leave no holes in the numbering.
        for (std::size_t i = 0; i < rows.size(); ++i)
            list += "<li><a href=\"" + absolute(stepPagePath(code, rows[i].url)) + "\">" +
                    htmlEscape(stepTitle(t, int(i) + 1)) + "</a></li>\n";
        std::string body = languageLinks(code, [](std::string_view c) { return indexPagePath(c); });
        body += "<h1>" + htmlEscape(t.siteTitle) + "</h1>\n<h2>" + htmlEscape(t.allSteps) + "</h2>\n";
        body += rows.empty() ? "<p>" + htmlEscape(t.noSteps) + "</p>\n" : "<ol class=\"steps\">\n" + list + "</ol>\n";
        tree.addBytes(index, htmlPage(t.htmlLang, t.siteTitle, body));

        for (std::size_t i = 0; i < rows.size(); ++i) {
            const HintRow& r = rows[i];
            const std::string title = stepTitle(t, int(i) + 1);
            std::string page = languageLinks(code, [&](std::string_view c) { return stepPagePath(c, r.url); });
            page += "<p class=\"crumbs\"><a href=\"" + absolute(index) + "\">" + htmlEscape(t.allSteps) + "</a></p>\n";
            page += "<h1>" + htmlEscape(title) + "</h1>\n";
            // Ends up as the figure of hint 2, or of hint 1 when hint 2 has none, or stays empty
            // when neither can be shown.
            Figure answerFigure;
            for (int h = 0; h < 2; ++h) {
                Figure fig = figureFor(tree, pictures, r.picture[h], r.overlays[h]);
                auto [text, lang] = withFallback(r.text[h], code);
                page += "<section class=\"hint\"><h2>" + htmlEscape(t.hint) + " " + std::to_string(h + 1) + "</h2>\n";
                page += fig.html + (text.empty() ? "" : paragraph(text, lang, code)) + "</section>\n";
                // The answer shows the closest picture the step has.
                if (!fig.html.empty()) answerFigure = fig;
            }
            // Answers are matched by the row's num, unlike the titles, which use the position.
            // They are gathered by language first so that the same fallback order applies as for
            // hints.
            std::map<std::string, std::string> answerByLang;
            for (const PageTexts& l : allPageTexts())
                if (auto it = answers.find({r.num, l.code}); it != answers.end()) answerByLang[l.code] = it->second;
            auto [answer, answerLang] = withFallback(answerByLang, code);
            page += "<section class=\"answer\"><h2>" + htmlEscape(t.answer) + "</h2>\n";
            page += answer.empty() ? "<p>" + htmlEscape(t.answerMissing) + "</p>" : paragraph(answer, answerLang, code);
            page += answerFigure.html + "</section>\n<p class=\"steps-nav\">";
            // The index is zero-based while titles count from 1: on the page with i = 1, titled as
            // step 2, the links name steps 1 and 3. The first page has no link back and the last
            // none forward.
            if (i > 0)
                page += "<a href=\"" + absolute(stepPagePath(code, rows[i - 1].url)) + "\">&larr; " +
                        htmlEscape(stepTitle(t, int(i))) + "</a> ";
            if (i + 1 < rows.size())
                page += "<a href=\"" + absolute(stepPagePath(code, rows[i + 1].url)) + "\">" +
                        htmlEscape(stepTitle(t, int(i) + 2)) + " &rarr;</a>";
            page += "</p>";
            tree.addBytes(stepPagePath(code, r.url), htmlPage(t.htmlLang, std::string(t.siteTitle) + " - " + title, page));
        }

        std::string missing = "<h1>" + htmlEscape(t.notFoundTitle) + "</h1>\n<p>" + htmlEscape(t.notFoundText) +
                              "</p>\n<p><a href=\"" + absolute(index) + "\">" + htmlEscape(t.allSteps) + "</a></p>";
        // Stored as a file beside the step folders, so its path cannot meet that of a step page,
        // which ends in "/index.html".
        tree.addBytes(notFoundPagePath(code), htmlPage(t.htmlLang, t.notFoundTitle, missing));
    }
}

}  // namespace ksrv
