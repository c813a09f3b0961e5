#pragma once
#include <string>

// Day counts as the report shows them: cut to the day, in the short date
// form. The calendar comes from the count itself, the way it was stored in
// local time, so no time zone takes part.
namespace corvane {

struct CalendarDay {
    int year = 1899;
    int month = 12;
    int day = 30;
};

// The day a count falls on (the fraction dropped, counted forward from
// midnight also before day 0); counts beyond the years 100 to 9999 are
// taken as those ends.
CalendarDay calendarDayOf(double dayCount);

// "yyyy/mm/dd".
std::string reportDateText(double dayCount);

}  // namespace corvane
