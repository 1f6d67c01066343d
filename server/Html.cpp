/*
 * Produces HTML from plain text. htmlEscape() makes text fit for element content and quoted
 * attributes, htmlText() adds line breaks on top of it, and htmlPage() wraps a finished body in
 * the page frame.
 */
#include "server/Html.h"

namespace ksrv {

std::string htmlEscape(std::string_view text) {
    std::string out;
    // An eighth extra leaves room for some entities; more of them only cost a reallocation.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string htmlText(std::string_view text) {
    static constexpr std::string_view kYen = "\xC2\xA5";
    std::string out;
    std::size_t b = 0;
    // With `<=`, text ending in a break gets one last pass with an empty rest: "a\n" gives
    // "a<br>".
    while (b <= text.size()) {
        std::size_t yen = text.find(kYen, b), nl = text.find('\n', b);
        // npos is the largest value, so min picks whichever break comes first and gives npos only
        // when there is neither.
        std::size_t e = std::min(yen, nl);
        if (e == std::string_view::npos) {
            out += htmlEscape(text.substr(b));
            break;
        }
        std::string_view part = text.substr(b, e - b);
        // Drops the CR of a CRLF pair, so "a\r\nb" becomes "a<br>b".
        if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
        out += htmlEscape(part);
        out += "<br>";
        // The yen sign takes two bytes in UTF-8, a newline one.
        b = e + (e == yen ? kYen.size() : 1);
    }
    return out;
}

std::string htmlPage(std::string_view lang, std::string_view title, std::string_view bodyHtml) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"";
    page += htmlEscape(lang);
    page += "\">\n<head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    page += htmlEscape(title);
    page += "</title><link rel=\"stylesheet\" href=\"/style.css\"></head>\n<body><main>\n";
    // Inserted as markup, unescaped: the caller must have escaped any text within it.
    page += bodyHtml;
    page += "\n</main></body>\n</html>\n";
    return page;
}

}  // namespace ksrv
