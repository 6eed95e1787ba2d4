#pragma once
// Culture-independent date and time texts ("d MMM yyyy, HH:mm" gives "5 Mar 2026, 09:07").
// Pattern letters, by run length: d (day), dd (two digits), ddd/dddd (weekday name), M, MM, MMM
// (abbreviated month name), MMMM (month name), yy, yyyy, H, HH (24-hour), h, hh (12-hour), m, mm,
// s, ss, f..fff (fractions of a second), t/tt (A/AM, P/PM). Text in quotes and a character after a
// backslash are copied; every other character is copied as it is.

#include <cstdint>
#include <string>
#include <string_view>

namespace Kit::Text {

struct CivilTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 4;  // 0 = Sunday
};

// The calendar time of an instant in epoch milliseconds, in UTC (proleptic Gregorian calendar).
CivilTime UtcTime(int64_t unixMs);
// The same instant in the device's time zone.
CivilTime LocalTime(int64_t unixMs);
// Epoch milliseconds of a UTC calendar time (weekday is ignored).
int64_t UnixMsFromUtc(const CivilTime& t);

std::string FormatDateTime(const CivilTime& t, std::string_view pattern);
inline std::string FormatLocal(int64_t unixMs, std::string_view pattern) {
    return FormatDateTime(LocalTime(unixMs), pattern);
}
inline std::string FormatUtc(int64_t unixMs, std::string_view pattern) {
    return FormatDateTime(UtcTime(unixMs), pattern);
}

}  // namespace Kit::Text
