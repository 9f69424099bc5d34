#pragma once
#include <cstdint>

// The day-count date-time: whole days since 30 December 1899, the fraction is the time of day (local time).
using TDateTime = double;

struct DateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

TDateTime EncodeDateTime(const DateTimeParts& p);
// False when the value lies outside the years 1 to 9999.
bool DecodeDateTime(TDateTime value, DateTimeParts& out);
TDateTime Now();
// Seconds since the Unix epoch (UTC) to a local day count, and back.
TDateTime UnixTimeToDateTime(int64_t unixSeconds);
int64_t DateTimeToUnixTime(TDateTime value);
