#include "bonus/MovieButton.h"

#include <cerrno>
#include <cstdlib>

#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"

namespace {

constexpr float kLargeTitle = 30, kSmallTitle = 25;
// Below this a title stops shrinking: still readable on a phone.
constexpr float kSmallestTitle = 16;

std::string buttonName(const std::string& movieName) { return std::to_string(B_sceneID) + "_" + movieName; }

}  // namespace

std::optional<int> moviePrice(const std::string& movieName, int timeOfDay) {
    const std::optional<std::string> text =
        KelSQLite::getCharFromChar("puzzleMov", KelSQLite::sqlMovieCoin(timeOfDay), movieName);
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > 1000000000L) return std::nullopt;
    return static_cast<int>(value);
}

eng::ui::Button* createMovieBtn(float x, float y, const std::string& movieName) {
    const std::string key = buttonName(movieName);
    const bool open = KelD::itKey(key) == 1;
    auto* b = eng::ui::Button::create(open ? "movie1.png" : "movie0.png");
    b->setPosition(x, y);
    b->setName(key);
    const eng::Size size = b->getContentSize();

    const std::string title =
        KelSQLite::getCharFromChar("puzzleMov", KelSQLite::sqlMovieTitle(KelD::currentLanguage()), movieName)
            .value_or("");
    float line = 0.5f * size.height;
    if (!open) {
        const std::string price =
            KelSQLite::getCharFromChar("puzzleMov", KelSQLite::sqlMovieCoin(B_sceneID), movieName).value_or("");
        eng::Label* priceLabel = KelD::createPuzzleNumLabel(price, 25, eng::Color3B::white());
        priceLabel->setAnchorPoint({0, 0.5f});
        priceLabel->setHorizontalAlignment(eng::TextHAlignment::LEFT);
        priceLabel->setPosition(0.45f * size.width, 0.21f * size.height);
        b->addChild(priceLabel, 0, "moviePrice");
        line = 0.6f * size.height;
    }
    // The sizes were chosen for Japanese titles: one line at the large size, two at the
    // small one. Longer titles of other languages take the small size as soon as they wrap,
    // and shrink while they need more than two lines, or they run over the button's edge.
    const bool shortTitle = title.size() < 21;
    eng::Label* titleLabel = KelD::createLabel(title, shortTitle ? kLargeTitle : kSmallTitle);
    titleLabel->setWidth(0.7f * size.width);
    if (!shortTitle || titleLabel->getStringNumLines() > 1) {
        titleLabel->setFontSize(kSmallTitle);
        titleLabel->setAdditionalKerning(KelD::kerningFor(title, -6));
    }
    for (float s = kSmallTitle; titleLabel->getStringNumLines() > 2 && s > kSmallestTitle;)
        titleLabel->setFontSize(--s);
    titleLabel->setPosition(0.62f * size.width, line);
    b->addChild(titleLabel, 0, "movieTitle");
    return b;
}
