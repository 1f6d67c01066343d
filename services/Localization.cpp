#include <algorithm>
#include <cctype>

#include "engine/platform/Application.h"
#include "engine/platform/AssetAudit.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"

namespace {

// The lookup by either column. A text with no row, or a NULL or empty translation,
// shows as given: a gap in the table is visible and listed by the audit, never blank.
std::string lookUp(const std::string& sql, const std::string& original) {
    const std::optional<std::string> found = KelSQLite::getCharFromChar("localize", sql, original);
    if (!found || found->empty()) {
        eng::AssetAudit::noteMissing("text", original);
        return KelD::yenToBreaks(original);
    }
    return KelD::yenToBreaks(*found);
}

}  // namespace

const std::vector<std::string>& KelD::languageCodes() {
    static const std::vector<std::string> codes = {"ja", "en", "ko", "fr", "it", "zh_cn", "zh_tw", "ru"};
    return codes;
}

std::string KelD::validLanguage(const std::string& code) {
    const auto& codes = languageCodes();
    // The code is formatted into SQL as a column name, so nothing off the list passes.
    return std::find(codes.begin(), codes.end(), code) != codes.end() ? code : std::string("en");
}

std::string KelD::currentLanguage() { return validLanguage(strKey("loc")); }

std::string KelD::languageForDevice(const std::string& deviceCode) {
    std::string c = deviceCode.substr(0, 2);
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (c == "zh") return "zh_cn";
    for (const char* own : {"fr", "it", "ru", "ko", "ja"})
        if (c == own) return c;
    return "en";
}

void KelD::chooseLanguageFromDevice() {
    if (Yes("languageSelected")) return;
    setStr("loc", languageForDevice(eng::Application::shared().getCurrentLanguageCode()));
}

std::string KelD::yenToBreaks(const std::string& text) {
    static const std::string yen = "\xC2\xA5";
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(yen, from)) != std::string::npos; from = at + yen.size()) {
        out.append(text, from, at - from);
        out += '\n';
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string KelD::localizeText(const std::string& japanese) {
    return lookUp(KelSQLite::sqlLocalizeByJa(currentLanguage()), japanese);
}

std::string KelD::locTextFrEn(const std::string& english) {
    return lookUp(KelSQLite::sqlLocalizeByEn(currentLanguage()), english);
}
