#pragma once
// The calendar day the puzzle's history is written under. Local time, unless a day
// is set (the --today option, tests), which then holds for the whole run.
#include <optional>
#include <string>

namespace blx {

struct Date {
    int year = 0;
    int month = 0;  // 1 ... 12
    int day = 0;    // 1 ... 31
    bool operator==(const Date&) const = default;
};

Date today();
void setToday(std::optional<Date> day);
// "YYYY-MM-DD" of a real calendar day, else nothing.
std::optional<Date> parseDate(const std::string& text);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

}  // namespace blx
