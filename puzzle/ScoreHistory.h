#pragma once
// The daily score history in the "score_list" database: one row per day with
// points, written by the puzzle, read by the history screen.
#include <vector>

#include "puzzle/Today.h"

namespace blx {

// Adds the points to the day's row (a new row on the day's first points). With a
// token the points are added once for that token however often this is called, so
// a write cut short by a kill can simply be made again.
void addToHistory(const Date& day, int points, int token = 0);
// Sum of every day's points.
int historyTotal();
int dayTotal(const Date& day);
int monthTotal(int year, int month);
int yearTotal(int year);

// The periods the charts show, the current one first.
std::vector<Date> lastSevenDays(const Date& today);
std::vector<Date> lastSevenMonths(const Date& today);  // day 0: the whole month
// Days of the month before month0 (0 = January) of `year`: December of the year before for January.
int getLastMonthLastDay(int month0, int year);

}  // namespace blx
