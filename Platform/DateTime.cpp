/*
 * Converts between calendar parts, the day-count TDateTime and Unix seconds. Encode and Decode do
 * the calendar arithmetic through day counts from 1970-01-01, moved by the day count of
 * 1899-12-30. The Unix and Now conversions go through the C library's local time, so they follow
 * the process's time zone.
 */
#include "Platform/DateTime.h"

#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace {
// Days from 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day last, so January and February belong to the
    // previous year: 2024-02-10 is counted from 2023-03-01.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30); // 1899-12-30 relative to 1970-01-01
constexpr double kMsPerDay = 86400000.0;
} // namespace

TDateTime EncodeDateTime(const DateTimeParts& p) {
    // Example: 1900-01-01 18:00 gives days 2 and frac 0.75, so the result is 2.75.
    int64_t days = DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day)) - kEpochOffset;
    double frac = ((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) * 1000.0 + p.MilliSecond;
    // Example before the epoch: 1899-12-29 12:00 gives days -1 and frac 0.5, so the result is -1.5
    // rather than -0.5.
    frac /= kMsPerDay;
    // Before the epoch the fraction counts away from zero, as the day count has always done.
    return days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
}

bool DecodeDateTime(TDateTime value, DateTimeParts& out) {
    // The bounds give the header's range of years 1 to 9999; NaN and infinities are refused before
    // any arithmetic.
    if (!std::isfinite(value) || value < -693593.0 || value >= 2958466.0)
        return false;
    double whole = std::trunc(value);
    // The fraction's magnitude mirrors the encoding: -1.5 gives whole -1 and half a day, which is
    // 12:00 on 1899-12-29.
    double frac = std::fabs(value - whole);
    // Rounding to whole milliseconds can reach a full day: 0.99999999999 rounds to 86400000 ms,
    // which becomes 00:00 of the next day.
    int64_t ms = std::llround(frac * kMsPerDay);
    int64_t days = static_cast<int64_t>(whole);
    if (ms >= 86400000) { // rounding reached the next day
        ms -= 86400000;
        days += value >= 0 ? 1 : -1;
    }
    CivilFromDays(days + kEpochOffset, out.Year, out.Month, out.Day);
    out.Hour = static_cast<int>(ms / 3600000);
    out.Minute = static_cast<int>(ms / 60000 % 60);
    out.Second = static_cast<int>(ms / 1000 % 60);
    out.MilliSecond = static_cast<int>(ms % 1000);
    return true;
}

TDateTime UnixTimeToDateTime(int64_t unixSeconds) {
    time_t t = static_cast<time_t>(unixSeconds);
    struct tm lt{};
    localtime_r(&t, &lt);
    // Unix seconds carry no milliseconds, so that part is zero.
    DateTimeParts p{lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, 0};
    return EncodeDateTime(p);
}

int64_t DateTimeToUnixTime(TDateTime value) {
    DateTimeParts p;
    // An out-of-range value yields 0, the same result as the Unix epoch itself.
    if (!DecodeDateTime(value, p))
        return 0;
    struct tm lt{};
    lt.tm_year = p.Year - 1900;
    lt.tm_mon = p.Month - 1;
    lt.tm_mday = p.Day;
    lt.tm_hour = p.Hour;
    lt.tm_min = p.Minute;
    lt.tm_sec = p.Second;
    // -1 lets mktime decide whether daylight saving applies at that local time.
    lt.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&lt));
}

TDateTime Now() {
    struct timeval tv{};
    gettimeofday(&tv, nullptr);
    time_t t = tv.tv_sec;
    struct tm lt{};
    localtime_r(&t, &lt);
    DateTimeParts p{lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour,
                    lt.tm_min,         lt.tm_sec,     static_cast<int>(tv.tv_usec / 1000)};
    return EncodeDateTime(p);
}
