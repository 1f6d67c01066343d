/*
 * Draws the score history as a bar chart of the last seven days, seven months or three years,
 * below a header with the totals. The chart, the header and the tab layer are built once and act
 * as parents for all that changes with the view. An operate method picks the view, fills the chart
 * and writes the sums, and must run before the tabs are drawn, because they read the tab_ it sets.
 * Touching a tab empties the three parents and goes through the same steps again. The back key and
 * the home button both pop the scene.
 */
#include "puzzle/BlxHistory.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "puzzle/ScoreHistory.h"
#include "puzzle/Today.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace {

constexpr eng::Color3B kInk{71, 52, 18};
constexpr float kSlot = 0.103f;  // bar pitch of the week and month views, times the chart width

// The content size ignores the node's own scale, so it is multiplied in here; scales of its
// parents are not.
eng::Size sizeOf(const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    return {s.width * n->getScaleX(), s.height * n->getScaleY()};
}

// The number is joined on before the lookup, so the text to translate is the whole "3月", not the
// suffix alone.
std::string monthCaption(int month) { return KelD::localizeText(std::to_string(month) + "月"); }

eng::Label* inkLabel(const std::string& text, float x, float y, float size) {
    auto* l = KelD::createLabel(text, x, y, size);
    l->setTextColor({kInk.r, kInk.g, kInk.b, 255});
    // A transparent shadow with no offset or blur overrides any that createLabel may have set.
    l->enableShadow({0, 0, 0, 0}, eng::Size(0, 0), 0);
    return l;
}

}  // namespace

eng::Scene* BlxHistory::createScene() { return eng::createSceneWith<BlxHistory>(); }

BlxHistory* BlxHistory::create() { return eng::createInitialized<BlxHistory>(); }

bool BlxHistory::init() {
    setContentSize({winSize.width, winSize.height});
    color_ = {0, 0, 0};
    opacity_ = 255;
    // popScene goes back to the scene below, so this screen has to be pushed over another one
    // rather than replace it.
    eng::TouchDispatcher::shared().addBackKeyHandler(this, [] { eng::Director::shared().popScene(); });
    showBackground();
    showHomeButton();
    operateDay();
    showButton();
    showLifetimeScore();
    return true;
}

void BlxHistory::showBackground() {
    const float w = winSize.width, h = winSize.height;
    addChild(KelD::createBonusBack(), 0);
    chart_ = eng::Sprite::create("grafBack.png");
    chart_->setPosition(0.5f * w, 0.42f * h);
    chart_->setName("chart");
    addChild(chart_, 1);
    // The tabs have a layer to themselves so that they can be cleared together while the home
    // button stays.
    tabs_ = eng::Layer::create();
    tabs_->setContentSize({w, h});
    addChild(tabs_, 2);
    header_ = eng::Sprite::create("historyBack.png");
    // The point 70% up the picture is pinned to the line below the banner and the safe area, so
    // the top 30% reaches above that line.
    header_->setAnchorPoint({0.5f, 0.7f});
    header_->setScale(1.1f);
    header_->setPosition(0.5f * w, h - headerBannerMargin - safeHeader);
    header_->setName("historyHeader");
    addChild(header_, 1);
}

void BlxHistory::showHomeButton() {
    auto* home = eng::ui::Button::create("_btnBack.png");
    home->setAnchorPoint({0, 1});
    home->setPosition(0, winSize.height - headerBannerMargin - safeHeader + 49);
    home->setName("historyBack");
    home->addTouchEventListener([](eng::Ref*, eng::ui::TouchEventType t) {
        if (t == eng::ui::TouchEventType::BEGAN) KelD::PlaySE("fClick_01");
        if (t == eng::ui::TouchEventType::ENDED) eng::Director::shared().popScene();
    });
    addChild(home, 3);
}

void BlxHistory::showLifetimeScore() {
    const eng::Size hs = header_->getContentSize();
    auto* total = KelD::createPuzzleNumLabel(std::to_string(blx::historyTotal()), 50, eng::Color3B::white());
    total->setAnchorPoint({0.5f, 0.5f});
    // Children are placed in the header's own unscaled space, so its content size is used here and
    // not sizeOf.
    total->setPosition(0.5f * hs.width, 0.53f * hs.height);
    total->setName("lifetimeTotal");
    header_->addChild(total);
}

// The largest total fills 35% of the chart's height: with scale_ at 2000, a total of 500 gets a
// quarter of that, 8.75%. A total of zero gets a stub of 1.75%, so its place is still marked. The
// cast avoids integer division, which would turn 500 / 2000 into 0.
float BlxHistory::barHeight(int total) const {
    const float full = 0.35f * chart_->getContentSize().height;
    const double ratio = static_cast<double>(total) / scale_;
    return ratio > 0 ? static_cast<float>(full * ratio) : full * 0.05f;
}

void BlxHistory::drawBars(const std::vector<Bar>& bars, float firstX, float step) {
    // The 1 keeps barHeight from dividing by zero when there are no scores. The earlier scale_
    // also takes part, so a view with smaller totals does not lower it.
    for (const Bar& b : bars) scale_ = std::max({scale_, b.total, 1});
    const eng::Size c = chart_->getContentSize();
    const float W = c.width, H = c.height;
    for (size_t i = 0; i < bars.size(); ++i) {
        // Bar 0 is the rightmost and the others follow to its left: in the week view bar 0 is at
        // 0.8 W, bar 1 at 0.697 W and bar 6 at 0.182 W.
        const float x = (firstX - step * static_cast<float>(i)) * W;
        auto* bar = eng::NineSlice::create("graff.png", eng::Rect(14, 14, 4, 4));
        // Anchored at its foot, so the bar grows upwards from the baseline at 0.3 H.
        bar->setAnchorPoint({0.5f, 0});
        bar->setPosition(x, 0.3f * H);
        bar->setContentSize({kSlot * 0.4f * W, barHeight(bars[i].total)});
        // The current period is drawn in full, the earlier ones slightly faded.
        bar->setOpacity(i == 0 ? 255 : 200);
        bar->setName("bar" + std::to_string(i));
        chart_->addChild(bar, 1);
        auto* label = inkLabel(bars[i].label, x, 0.25f * H, 40);
        label->setName("barLabel" + std::to_string(i));
        chart_->addChild(label, 1);
    }
    // One step per bar: 0.721 W for seven bars, 0.75 W for the three years. The layer is placed by
    // its left end, hence half of the remaining width as x.
    const float baseWidth = step * static_cast<float>(bars.size()) * W;
    auto* base = eng::LayerColor::create({kInk.r, kInk.g, kInk.b, 255}, baseWidth, 2);
    base->setPosition(0.5f * (W - baseWidth), 0.3f * H);
    base->setName("baseline");
    chart_->addChild(base, 2);
}

void BlxHistory::operateDay() {
    tab_ = kWeek;
    const blx::Date today = blx::today();
    std::vector<Bar> bars;
    int sum = 0;
    // Relies on today being first in the list, as bars[0] is drawn at the right and passed on as
    // today's total.
    for (const blx::Date& d : blx::lastSevenDays(today)) {
        bars.push_back({blx::dayTotal(d), std::to_string(d.day)});
        sum += bars.back().total;
    }
    drawBars(bars, 0.8f, kSlot);

    const eng::Size c = chart_->getContentSize();
    const float W = c.width, H = c.height;
    const int g = today.day;
    // On the 7th the bars are the days 7 to 1, so from then on one caption covers the week.
    if (g >= 7) {
        auto* caption = inkLabel(monthCaption(today.month), 0.5f * W, 0.8f * H, 55);
        caption->setName("monthCaption");
        chart_->addChild(caption, 1);
    } else {
        // The week spans two months: each caption over its own days, when it fits there.
        const std::string current = monthCaption(today.month);
        const std::string previous = monthCaption(today.month == 1 ? 12 : today.month - 1);
        // A rough test of fit, three bytes per day, on bytes rather than characters. A caption
        // left as "3月" takes 4 bytes in UTF-8, so it is dropped on the 1st (limit 3) and shown on
        // the 2nd (limit 6).
        if (current.size() < static_cast<size_t>(3 * g)) {
            // Centred over bars 0 to g - 1, whose middle index is g/2 - 0.5: on the 3rd that is
            // bar 1, at 0.697 W.
            auto* l = inkLabel(current, (0.8f - kSlot * (g / 2.f - 0.5f)) * W, 0.8f * H, 30);
            l->setName("monthCaption");
            chart_->addChild(l, 1);
        }
        if (previous.size() < static_cast<size_t>(3 * (7 - g))) {
            // The earlier month has bars g to 6, with the middle index g/2 + 3: on the 3rd that is
            // 4.5, halfway between bars 4 and 5.
            auto* l = inkLabel(previous, (0.8f - kSlot * (g / 2.f + 3)) * W, 0.8f * H, 30);
            l->setName("previousMonthCaption");
            chart_->addChild(l, 1);
        }
        auto* line = eng::Sprite::create("line.png");
        line->setAnchorPoint({0.5f, 0.1f});
        // Halfway between the last bar of this month and the first of the one before: on the 3rd,
        // between bars 2 and 3.
        line->setPosition((0.8f - kSlot * (g - 0.5f)) * W, 0.8f * H);
        line->setName("monthSeparator");
        chart_->addChild(line, 1);
    }
    showSumAndAveSoreLabel(bars[0].total, sum, 1);
}

void BlxHistory::operateMonth() {
    tab_ = kMonth;
    std::vector<Bar> bars;
    int sum = 0;
    // Seven months can reach back over the new year, so the totals are asked for by year and
    // month, though the label shows the month alone.
    for (const blx::Date& m : blx::lastSevenMonths(blx::today())) {
        bars.push_back({blx::monthTotal(m.year, m.month), std::to_string(m.month)});
        sum += bars.back().total;
    }
    drawBars(bars, 0.8f, kSlot);
    const eng::Size c = chart_->getContentSize();
    chart_->addChild(inkLabel(KelD::localizeText("月"), 0.5f * c.width, 0.8f * c.height, 55), 1);
    showSumAndAveSoreLabel(bars[0].total, sum, 2);
}

void BlxHistory::operateYear() {
    tab_ = kYear;
    const int year = blx::today().year;
    std::vector<Bar> bars;
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        bars.push_back({blx::yearTotal(year - i), std::to_string(year - i)});
        sum += bars.back().total;
    }
    // Three bars need wider steps than seven: they stand at 0.78, 0.53 and 0.28 W.
    drawBars(bars, 0.78f, 0.25f);
    const eng::Size c = chart_->getContentSize();
    chart_->addChild(inkLabel(KelD::localizeText("年"), 0.5f * c.width, 0.8f * c.height, 55), 1);
    showSumAndAveSoreLabel(bars[0].total, sum, 3);
}

void BlxHistory::showSumAndAveSoreLabel(int current, int sum, int kind) {
    struct Kind {
        const char* first;
        const char* second;
        int divisor;
    };
    // The divisor is the number of bars in the view and has to change along with it.
    static const Kind kKinds[] = {{"今日", "週平均", 7}, {"今月", "月平均", 7}, {"今年", "年平均", 3}};
    // An unknown kind writes nothing; the check also guards the table index below.
    if (kind < 1 || kind > 3) return;
    const Kind& k = kKinds[kind - 1];
    const eng::Size hs = header_->getContentSize();
    const float Wh = hs.width, Hh = hs.height;
    const std::pair<const char*, float> captions[] = {{k.first, 0.38f}, {k.second, 0.27f}};
    for (const auto& [text, y] : captions) {
        auto* l = KelD::createLabel(KelD::localizeText(text) + " :", 0.2f * Wh, y * Hh, 27);
        l->setHorizontalAlignment(eng::TextHAlignment::LEFT);
        l->setAnchorPoint({0, 0.5f});
        // One line in every language: a caption wider than its place is drawn smaller
        // rather than wrapped into the line below it.
        const float width = l->getContentSize().width;
        // A caption 0.4 Wh wide is scaled to 0.75. The left anchor keeps the start of the line in
        // place.
        if (width > 0.3f * Wh) l->setScale(0.3f * Wh / width);
        header_->addChild(l);
    }
    // Periods without a score count too, and the fraction is dropped: 1000 over seven days gives
    // 142.
    const int average = sum / k.divisor;
    const std::pair<int, float> values[] = {{current, 0.38f}, {average, 0.27f}};
    // The height also tells the rows apart: above 0.3 is the current total, in gold, below it the
    // average, in white. Moving a row across 0.3 would change its colour and name.
    for (const auto& [value, y] : values) {
        auto* l = KelD::createPuzzleNumLabel(std::to_string(value), value > 100000000 ? 38 : 40,
                                             y > 0.3f ? GOLD : eng::Color3B::white());
        // Anchored on the right, so both numbers end at the same x however many digits they have.
        l->setAnchorPoint({1, 0.45f});
        l->setPosition(0.78f * Wh, y * Hh);
        l->setName(y > 0.3f ? "currentTotal" : "averageTotal");
        header_->addChild(l);
    }
}

void BlxHistory::showButton() {
    const float w = winSize.width;
    // The tabs are siblings of the chart and not its children, so they need its size as drawn,
    // scale included.
    const eng::Size c = sizeOf(chart_);
    const float tw = 0.32f * c.width, th = 0.45f * tw;
    // Half the chart's height leads from its centre to its lower edge; half a tab and a gap of 50
    // follow.
    const float y = chart_->getPositionY() - c.height / 2 - th / 2 - 50;
    const char* const captions[] = {"週", "月", "年"};
    const char* const names[] = {"tabWeek", "tabMonth", "tabYear"};
    for (int i = 0; i < 3; ++i) {
        const bool selected = i == tab_;
        const float f = selected ? 0.98f : 1.f;
        auto* tab = KelD::createFlexSprite(f * tw, f * th, selected ? "_btnTimesSelect.png" : "_btnTimes.png");
        // i - 1 puts the middle tab in the centre of the window, and 1.02 leaves a gap of 2% of a
        // tab's width. The selected tab sits 5 lower and is 2% smaller, as if pressed.
        tab->setPosition(0.5f * w + 1.02f * tw * (i - 1), y - (selected ? 5 : 0));
        // touchEvent casts this tag back to a Tab, and the selection compares i with tab_, so
        // captions and names have to stay in the order of the enum.
        tab->setTag(i);
        tab->setName(names[i]);
        tab->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        auto* caption = KelD::createLabel(KelD::localizeText(captions[i]), 0.5f * f * tw, 0.5f * f * th, 45);
        caption->setAdditionalKerning(KelD::kerningFor(caption->getString(), -7));
        tab->addChild(caption);
        tabs_->addChild(tab);
    }
}

// Acts on the press, not the release. The selected tab is not exempt: touching it rebuilds the
// same view.
void BlxHistory::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || type != eng::ui::TouchEventType::BEGAN) return;
    KelD::PlaySE("fClick_01");
    show(static_cast<Tab>(node->getTag()));
}

void BlxHistory::show(Tab tab) {
    // Rebuilt after the touch is handled: the touched tab removes itself with the others.
    runAction(eng::CallFunc::create([this, tab] {
        // The parents lose their children but stay themselves, so header_, chart_ and tabs_ remain
        // valid. The lifetime total goes with the header's children and has to be added again.
        header_->removeAllChildren();
        chart_->removeAllChildren();
        tabs_->removeAllChildren();
        showLifetimeScore();
        // Any value other than month or year falls back to the week.
        if (tab == kMonth) operateMonth();
        else if (tab == kYear) operateYear();
        else operateDay();
        showButton();
    }));
}
