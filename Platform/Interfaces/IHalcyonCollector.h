#pragma once

// The event-statistics collector (libHalcyonCollector.so): export types in export order.
extern "C" {
using EventReportEasyInitFn = int (*)();
using EventReportEasyCleanupFn = void (*)();
// Sets the folder the reports go to (default: the server log folder).
using InstallEventReportAFn = int (*)(const char* folder);
// One event report: four texts, a value and a fifth text, appended as one line.
using EventReportAFn = int (*)(const char* text1, const char* text2, const char* text3, const char* text4,
                               int value, const char* text5);
// A (name, value) pair written with every later report.
using SetEventReportParamAFn = int (*)(const char* name, const char* value);
}
