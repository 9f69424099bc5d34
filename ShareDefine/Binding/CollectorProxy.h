#pragma once

// The optional event-statistics collector. The first call loads it (only from the executable's
// folder) and initialises it; a failed load is not retried and every call then answers false.
bool EventReport(const char* text1, const char* text2, const char* text3, const char* text4, int value,
                 const char* text5);
bool SetEventReportParam(const char* text1, const char* text2);
