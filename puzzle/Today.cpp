/*
 * Supplies the current date, either the one held in g_fixed or the local clock's, along with the
 * calendar rules that parseDate uses to check typed dates.
 */
#include "puzzle/Today.h"

#include <cstdio>
#include <ctime>

namespace blx {

namespace {
std::optional<Date> g_fixed;
}

Date today() {
    // Without a set day the clock is read anew on each call, so two calls around midnight can
    // differ.
    if (g_fixed) return *g_fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setToday(std::optional<Date> day) { g_fixed = day; }

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 for a bad month also makes parseDate refuse it, since no day from 1 up fits.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Date> parseDate(const std::string& text) {
    Date d;
    int used = 0;
    // The %n count catches short fields: "2024-1-011" has ten characters, but parsing stops after
    // nine.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &used) != 3 ||
        used != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    if (d.year < 1 || d.day < 1 || d.day > daysInMonth(d.year, d.month)) return std::nullopt;
    return d;
}

}  // namespace blx
