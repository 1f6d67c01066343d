/*
 * Turns version texts into three integers, ranks an app version against a server version, and
 * pulls version texts out of an XML reply. compareVersions runs both arguments through
 * parseVersionNumber, which hands each piece to pieceValue; versionsInDocument returns the texts
 * unparsed. No state is kept between calls, and malformed input gives zeros or an empty list, not
 * an error.
 */
#include "services/VersionCheck.h"

#include <tinyxml2.h>

#include <cctype>
#include <climits>

namespace {

// Leading decimal digits of a piece; clamps instead of overflowing on absurd input.
int pieceValue(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + (s[i] - '0');
        // v is at most INT_MAX before each step, so the multiplication stays inside long long:
        // "99999999999" ends as 2147483647.
        if (v > INT_MAX) v = INT_MAX;
    }
    return static_cast<int>(negative ? -v : v);
}

}  // namespace

VersionNumber parseVersionNumber(const std::string& text) {
    VersionNumber n;
    size_t d1 = text.find('.');
    n.major = pieceValue(text.substr(0, d1));
    if (d1 == std::string::npos) return n;
    size_t d2 = text.find('.', d1 + 1);
    n.minor = pieceValue(text.substr(d1 + 1, d2 == std::string::npos ? std::string::npos : d2 - d1 - 1));
    if (d2 == std::string::npos) return n;
    n.patch = pieceValue(text.substr(d2 + 1));
    return n;
}

VersionVerdict compareVersions(const std::string& app, const std::string& server) {
    VersionNumber a = parseVersionNumber(app), s = parseVersionNumber(server);
    if (a.major != s.major) return a.major > s.major ? VersionVerdict::Current : VersionVerdict::Outdated;
    bool current = a.minor > s.minor || (a.minor == s.minor && a.patch >= s.patch);
    return current ? VersionVerdict::Current : VersionVerdict::Outdated;
}

std::vector<std::string> versionsInDocument(const std::string& body) {
    std::vector<std::string> out;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS) return out;
    for (auto* top = doc.FirstChildElement(); top; top = top->NextSiblingElement()) {
        auto* v = top->FirstChildElement("version");
        if (!v) continue;
        const char* t = v->GetText();
        // GetText is null for an element without text, and a std::string must not be built from
        // null.
        std::string text = t ? t : "";
        // An empty or digit-free version says nothing; counting it as 0.0.0 would let
        // a broken server reply through as "current".
        bool hasDigit = false;
        for (char c : text) hasDigit = hasDigit || std::isdigit(static_cast<unsigned char>(c));
        if (hasDigit) out.push_back(text);
    }
    return out;
}
