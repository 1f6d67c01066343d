/*
 * Writes points into a per-day table and answers totals by summing whatever rows a query returns.
 * The write first makes sure the working database exists, then sends one SQL batch that changes
 * the day's row and, for a nonzero token, records that token. The period helpers below touch no
 * database: they work out the dates a caller can pass to the total functions.
 */
#include "puzzle/ScoreHistory.h"

#include <numeric>
#include <string>

#include "services/KelSQLite.h"

namespace blx {

namespace {

const char* const kDb = "score_list";

int sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }

}  // namespace

void addToHistory(const Date& d, int points, int token) {
    // The working copy comes from its template once; a lookup before that would leave an empty file.
    KelSQLite::sqliteCreateDataBase(kDb);
    // Token 0 means no repeat check. Just one token is kept, so a repeat is recognised as long as
    // no other token has been written since.
    if (token != 0) {
        const std::vector<int> applied = KelSQLite::getArrInt(kDb, "SELECT token FROM history_applied");
        if (!applied.empty() && applied.front() == token) return;
    }
    // This decides between insert and add, so the day's row must be looked up before the batch is
    // built.
    const bool haveRow = !KelSQLite::getArrInt(kDb, KelSQLite::sqlScoreOfDay(d.year, d.month, d.day)).empty();
    std::string sql = "BEGIN; ";
    if (!haveRow) {
        const int rows = KelSQLite::getArrNumFromInt(kDb, KelSQLite::kScoreAllRows, 0);
        sql += KelSQLite::sqlScoreInsert(rows + 1, points, d.year, d.month, d.day);
    } else {
        sql += KelSQLite::sqlScoreAdd(points, d.year, d.month, d.day);
    }
    sql += "; ";
    // The token of the last write is kept in the same commit as the points.
    if (token != 0)
        sql += "CREATE TABLE IF NOT EXISTS history_applied (token INTEGER); DELETE FROM history_applied; "
               "INSERT INTO history_applied VALUES (" + std::to_string(token) + "); ";
    sql += "COMMIT;";
    KelSQLite::insertData(kDb, sql);
}

int historyTotal() { return sum(KelSQLite::getArrInt(kDb, KelSQLite::kScoreAll)); }

int dayTotal(const Date& d) { return sum(KelSQLite::getArrInt(kDb, KelSQLite::sqlScoresOfDate(d.year, d.month, d.day))); }

int monthTotal(int year, int month) { return sum(KelSQLite::getArrInt(kDb, KelSQLite::sqlScoresOfMonth(year, month))); }

int yearTotal(int year) { return sum(KelSQLite::getArrInt(kDb, KelSQLite::sqlScoresOfYear(year))); }

// The zero-based number of a month equals the one-based number of the month before it: March is 2,
// and 2 is February to daysInMonth.
int getLastMonthLastDay(int month0, int year) {
    return month0 == 0 ? daysInMonth(year - 1, 12) : daysInMonth(year, month0);
}

std::vector<Date> lastSevenDays(const Date& today) {
    std::vector<Date> days;
    for (int i = 0; i < 7; ++i) {
        Date d{today.year, today.month, today.day - i};
        // One step back is enough, as the day is never below -5. On 3 March 2024, i = 3 gives day
        // 0, and adding February's 29 makes it 29 February.
        if (d.day < 1) {
            d.day += getLastMonthLastDay(today.month - 1, today.year);
            d.month = today.month == 1 ? 12 : today.month - 1;
            d.year = today.month == 1 ? today.year - 1 : today.year;
        }
        days.push_back(d);
    }
    return days;
}

std::vector<Date> lastSevenMonths(const Date& today) {
    std::vector<Date> months;
    for (int i = 0; i < 7; ++i) {
        Date m{today.year, today.month - i, 0};
        // The lowest month is 1 - 6 = -5, so one added year suffices: from March 2024, i = 3 gives
        // month 0, which becomes December 2023.
        if (m.month < 1) {
            m.month += 12;
            m.year -= 1;
        }
        months.push_back(m);
    }
    return months;
}

}  // namespace blx
