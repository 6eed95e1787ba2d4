/*
 * Converts between epoch milliseconds and calendar fields with integer arithmetic, and renders
 * those fields through a letter pattern. An instant is split into a day number and a time within
 * the day, and the day number then becomes year, month and day. Local time reuses the UTC path by
 * shifting the instant by the zone's offset first. Formatting only reads the fields it is given,
 * so weekday and month must already be in range.
 */
#include "kit/text/DateFormat.h"

#include <ctime>

namespace Kit::Text {

namespace {

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

constexpr int64_t kMsPerDay = 86'400'000;

// Rounds towards minus infinity where plain division rounds towards zero, so instants before 1970
// land in the right day: -1 ms over a day gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a civil date, and back (Howard Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps it out of the month arithmetic.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of a year that starts on 1 March: 5 March gives (153 * 0 + 2) / 5 + 5 - 1 = 4.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days; 719468 moves day 0 from 1 March of year 0 to 1 January
    // 1970.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // The corrections take out the leap days gathered so far, so that dividing by 365 cannot run
    // into the next year. For 1970-01-01, doe is 135080 and yoe comes out as 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next calendar year: 369 + 4 * 400 + 1 = 1970.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The width counts digits only, so -5 at width 2 gives "-05". Longer numbers are never cut.
std::string Pad(int value, int width) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

}  // namespace

CivilTime UtcTime(int64_t unixMs) {
    CivilTime t;
    int64_t days = FloorDiv(unixMs, kMsPerDay);
    // Stays within 0..86399999 even before 1970, because the day was floored: -1 ms becomes
    // 23:59:59.999 on 31 December 1969.
    int64_t msOfDay = unixMs - days * kMsPerDay;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(msOfDay / 3'600'000);
    t.minute = static_cast<int>(msOfDay / 60'000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    // Adding 11 makes the remainder positive for negative days and sets day 0 to 4; day -1 gives
    // 10 % 7 = 3, a Wednesday.
    t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return t;
}

int64_t UnixMsFromUtc(const CivilTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * kMsPerDay + t.hour * 3'600'000LL + t.minute * 60'000LL +
           t.second * 1000LL + t.millisecond;
}

CivilTime LocalTime(int64_t unixMs) {
    // The C library knows the device's zone; ask it for the offset at that instant.
    std::time_t seconds = static_cast<std::time_t>(FloorDiv(unixMs, 1000));
    std::tm local{};
    // When the C library cannot convert the instant, the result is UTC.
    if (!localtime_r(&seconds, &local)) return UtcTime(unixMs);
    // tm_gmtoff is in seconds east of UTC. Shifting the instant itself keeps the milliseconds,
    // which std::tm does not carry.
    return UtcTime(unixMs + static_cast<int64_t>(local.tm_gmtoff) * 1000);
}

std::string FormatDateTime(const CivilTime& t, std::string_view pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'' || c == '"') {
            size_t close = pattern.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text.
            if (close == std::string_view::npos) close = pattern.size();
            out.append(pattern.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        // The length of a run of equal letters selects the form, so "dd" and "dddd" are each
        // handled in one pass.
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        int n = static_cast<int>(run);
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        switch (c) {
            case 'd':
                if (n <= 2)
                    out += Pad(t.day, n);
                else
                    out += n == 3 ? std::string(kDays[t.weekday], 3) : kDays[t.weekday];
                break;
            case 'M':
                if (n <= 2)
                    out += Pad(t.month, n);
                else
                    out += n == 3 ? std::string(kMonths[t.month - 1], 3) : kMonths[t.month - 1];
                break;
            case 'y':
                // The double remainder keeps two-digit years positive: year -1 gives 99.
                out += n <= 2 ? Pad(((t.year % 100) + 100) % 100, n) : Pad(t.year, n);
                break;
            case 'H':
                out += Pad(t.hour, n > 2 ? 2 : n);
                break;
            case 'h':
                out += Pad(hour12, n > 2 ? 2 : n);
                break;
            case 'm':
                out += Pad(t.minute, n > 2 ? 2 : n);
                break;
            case 's':
                out += Pad(t.second, n > 2 ? 2 : n);
                break;
            case 'f': {
                std::string ms = Pad(t.millisecond, 3);
                // Cuts without rounding: 987 ms gives "9" for "f" and "98" for "ff".
                out += ms.substr(0, run > 3 ? 3 : run);
                break;
            }
            case 't':
                out += t.hour < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
                break;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace Kit::Text
