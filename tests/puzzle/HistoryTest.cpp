// The score history: day rows, the week, month and year charts and their dates,
// driven by a fixed calendar day.
#include "PuzzleFixture.h"
#include "app/CommandLine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "puzzle/BlxHistory.h"
#include "puzzle/ScoreHistory.h"
#include "puzzle/Today.h"
#include "services/KelD.h"

using blx::Date;

namespace {

class History : public PuzzleFixture {
protected:
    void openOn(Date day) {
        // The day has to be set before the scene opens, so that the charts are built for it and
        // not for the real date.
        blx::setToday(day);
        open("BlxHistory");
        layer = dynamic_cast<BlxHistory*>(eng::Director::shared().getRunningScene()->mainLayer());
        // A fatal check inside a helper leaves only the helper; the calling test goes on.
        ASSERT_NE(layer, nullptr);
    }
    eng::Node* chart() const { return app->findNode("chart"); }
    // Collects labels by index until one is missing, so comparing the result also checks how many
    // bars there are. Index 0 is the newest day, month or year.
    std::vector<std::string> barLabels() const {
        std::vector<std::string> out;
        for (int i = 0;; ++i) {
            eng::Node* n = chart()->getChildByName("barLabel" + std::to_string(i));
            if (!n) return out;
            out.push_back(n->displayedText());
        }
    }
    float barHeight(int i) const {
        eng::Node* n = chart()->getChildByName("bar" + std::to_string(i));
        // No real bar has a height of -1, so a missing bar fails the comparison instead of passing
        // for an empty one.
        return n ? n->getContentSize().height : -1;
    }
    // The height of the bar with the largest total. A bar without points is drawn at 0.05 of it,
    // so that it stays visible.
    float fullBar() const { return 0.35f * chart()->getContentSize().height; }
    void tab(const char* name) {
        ASSERT_TRUE(app->tapNode(name));
        app->frames(2);
    }
    BlxHistory* layer = nullptr;
};

// Turns numbers into label texts; the month and year views use it too.
std::vector<std::string> days(std::initializer_list<int> d) {
    std::vector<std::string> out;
    for (int v : d) out.push_back(std::to_string(v));
    return out;
}

}  // namespace

TEST(HistoryDates, WeekAndMonthsReachBackOverMonthAndYearEnds) {
    struct Case {
        const char* name;
        Date today;
        std::vector<Date> week;
    };
    const Case cases[] = {
        {"3rd after a 31-day month", {2026, 8, 3},
         {{2026, 8, 3}, {2026, 8, 2}, {2026, 8, 1}, {2026, 7, 31}, {2026, 7, 30}, {2026, 7, 29}, {2026, 7, 28}}},
        {"1 March of a leap year", {2024, 3, 1},
         {{2024, 3, 1}, {2024, 2, 29}, {2024, 2, 28}, {2024, 2, 27}, {2024, 2, 26}, {2024, 2, 25}, {2024, 2, 24}}},
        {"1 March of a common year", {2025, 3, 1},
         {{2025, 3, 1}, {2025, 2, 28}, {2025, 2, 27}, {2025, 2, 26}, {2025, 2, 25}, {2025, 2, 24}, {2025, 2, 23}}},
        {"January reaches into December", {2026, 1, 2},
         {{2026, 1, 2}, {2026, 1, 1}, {2025, 12, 31}, {2025, 12, 30}, {2025, 12, 29}, {2025, 12, 28}, {2025, 12, 27}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Today comes first and the days run backwards, the order in which the bars are numbered.
        EXPECT_EQ(blx::lastSevenDays(c.today), c.week);
    }
    const std::vector<Date> months = blx::lastSevenMonths({2026, 2, 14});
    // Months are dates with day 0, so they never equal a real day. Seven months back from February
    // 2026, counting it, end at August 2025.
    const std::vector<Date> expected = {{2026, 2, 0},  {2026, 1, 0},  {2025, 12, 0}, {2025, 11, 0},
                                        {2025, 10, 0}, {2025, 9, 0}, {2025, 8, 0}};
    EXPECT_EQ(months, expected);
    // Month 0 stands for December of the year before, so a caller can pass the current month less
    // one without treating January apart.
    EXPECT_EQ(blx::getLastMonthLastDay(0, 2026), 31);   // December 2025
    EXPECT_EQ(blx::getLastMonthLastDay(2, 2000), 29);   // February of a year divisible by 400
    // Divisible by 100 but not by 400, so not a leap year.
    EXPECT_EQ(blx::getLastMonthLastDay(2, 2100), 28);
    EXPECT_EQ(blx::getLastMonthLastDay(4, 2026), 30);   // April
}

TEST(HistoryDates, TodayOptionTakesOnlyRealDays) {
    // Besides days that do not exist, a month written with one digit is refused.
    for (const char* bad : {"2025-02-29", "2026-13-01", "2026-1-05", "yesterday", "2026-04-31"}) {
        SCOPED_TRACE(bad);
        const char* argv[] = {"kaloa-beach", "--today", bad};
        std::string error;
        EXPECT_FALSE(parseCommandLine(3, const_cast<char**>(argv), error));
        // The message has to quote the rejected text.
        EXPECT_NE(error.find(bad), std::string::npos);
    }
    const char* argv[] = {"kaloa-beach", "--today", "2024-02-29"};
    std::string error;
    auto o = parseCommandLine(3, const_cast<char**>(argv), error);
    // Both the options and the day in them are optional, so both are checked before the day is
    // read.
    ASSERT_TRUE(o && o->today);
    EXPECT_EQ(*o->today, (Date{2024, 2, 29}));
}

TEST_F(History, AWriteWithATokenCountsOnceHoweverOftenItIsMade) {
    const Date day{2026, 4, 1};
    blx::addToHistory(day, 45, 1234);
    blx::addToHistory(day, 45, 1234);  // made again after a kill: already there
    blx::addToHistory(day, 20, 99);
    blx::addToHistory(day, 20);         // no token: always added
    // 45 + 20 + 20: the repeated write under token 1234 adds nothing, while the one without a
    // token counts even though its points equal those before it.
    EXPECT_EQ(blx::dayTotal(day), 85);
    EXPECT_EQ(blx::historyTotal(), 85);
}

TEST_F(History, EmptyHistoryDrawsMinimumBarsAndZeroes) {
    openOn({2026, 5, 20});
    // With nothing stored the scale is 1 and not 0, so a total can still be divided by it.
    EXPECT_EQ(layer->scale(), 1);
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(barHeight(i), 0.05f * fullBar()) << i;
    EXPECT_EQ(textOf("currentTotal"), "0");
    EXPECT_EQ(textOf("averageTotal"), "0");
    EXPECT_EQ(textOf("lifetimeTotal"), "0");
}

TEST_F(History, WeekOnTheThirdShowsBothMonthsAndTheAverageOverSevenDays) {
    blx::addToHistory({2026, 8, 3}, 700);
    blx::addToHistory({2026, 7, 31}, 350);
    blx::addToHistory({2026, 7, 31}, 350);  // the same day's row grows
    blx::addToHistory({2026, 7, 20}, 5000);  // outside the week
    openOn({2026, 8, 3});
    shot("history_week");
    EXPECT_EQ(barLabels(), days({3, 2, 1, 31, 30, 29, 28}));
    EXPECT_TRUE(app->findNode("monthSeparator"));
    EXPECT_TRUE(app->findNode("previousMonthCaption"));
    EXPECT_EQ(textOf("currentTotal"), "700");
    // The divisor is the seven days shown, not the two with points: 700 + 2 * 350 = 1400 gives
    // 200. The 5000 of 20 July counts for the lifetime total alone, 6400.
    EXPECT_EQ(textOf("averageTotal"), std::to_string(1400 / 7));
    EXPECT_EQ(textOf("lifetimeTotal"), "6400");
    EXPECT_FLOAT_EQ(barHeight(0), fullBar());
    // Bar 3 is 31 July, whose two writes of 350 add up to 700, level with today.
    EXPECT_FLOAT_EQ(barHeight(3), fullBar());
    EXPECT_FLOAT_EQ(barHeight(1), 0.05f * fullBar());
}

TEST_F(History, MonthViewInFebruaryReachesIntoLastYear) {
    blx::addToHistory({2026, 2, 10}, 100);
    blx::addToHistory({2025, 12, 24}, 300);
    blx::addToHistory({2025, 8, 1}, 50);
    blx::addToHistory({2024, 12, 24}, 999);  // a year too far back
    openOn({2026, 2, 14});
    tab("tabMonth");
    shot("history_month");
    EXPECT_EQ(layer->tab(), BlxHistory::kMonth);
    EXPECT_EQ(barLabels(), days({2, 1, 12, 11, 10, 9, 8}));
    EXPECT_EQ(textOf("currentTotal"), "100");
    // 100 + 300 + 50 over seven months, rounded down to 64. The 999 of December 2024 must not slip
    // into the bar labelled 12, which is December 2025.
    EXPECT_EQ(textOf("averageTotal"), std::to_string(450 / 7));
    EXPECT_FLOAT_EQ(barHeight(2), fullBar());
    // February has 100 against the largest total of 300.
    EXPECT_FLOAT_EQ(barHeight(0), fullBar() / 3);
}

TEST_F(History, ScaleCarriesFromTheYearBackToTheWeek) {
    blx::addToHistory({2026, 6, 10}, 400);
    blx::addToHistory({2026, 1, 5}, 3600);
    openOn({2026, 6, 10});
    EXPECT_EQ(layer->scale(), 400);
    EXPECT_FLOAT_EQ(barHeight(0), fullBar());
    tab("tabYear");
    shot("history_year");
    EXPECT_EQ(barLabels(), days({2026, 2025, 2024}));
    EXPECT_EQ(textOf("currentTotal"), "4000");
    // Three years are shown, so 4000 / 3 is rounded down to 1333.
    EXPECT_EQ(textOf("averageTotal"), std::to_string(4000 / 3));
    tab("tabWeek");
    // The week alone would give 400, but the larger scale of the year view is kept. Today's bar
    // therefore shrinks from full height to a tenth, still above the minimum of 0.05.
    EXPECT_EQ(layer->scale(), 4000);
    EXPECT_FLOAT_EQ(barHeight(0), fullBar() * 400 / 4000);
    // The expected caption goes through localizeText as well, so the check does not depend on the
    // language in use.
    EXPECT_EQ(textOf("monthCaption"), KelD::localizeText("6月"));
}
