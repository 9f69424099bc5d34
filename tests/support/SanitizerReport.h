#pragma once
// Finds a sanitizer's report in what a process wrote, so that a test of a whole process fails on a
// fault the process itself never turns into a wrong answer.
#include <array>
#include <string>
#include <string_view>

// The report's first lines from the first one that opens a report, empty when there is none. A
// leak check that could not run counts: it found nothing because it looked at nothing.
inline std::string FindSanitizerReport(std::string_view output, size_t maxLines = 40) {
    static constexpr std::array<std::string_view, 6> kOpenings = {
        "ERROR: AddressSanitizer",
        "ERROR: LeakSanitizer",
        "ERROR: UndefinedBehaviorSanitizer",
        "LeakSanitizer has encountered a fatal error",
        // UndefinedBehaviorSanitizer names the place first ("file:line:column: runtime error: ...").
        ": runtime error: ",
        "SUMMARY: UndefinedBehaviorSanitizer",
    };
    size_t first = std::string_view::npos;
    for (std::string_view opening : kOpenings) {
        const size_t at = output.find(opening);
        if (at < first)
            first = at;
    }
    if (first == std::string_view::npos)
        return std::string();
    const size_t lineStart = output.rfind('\n', first);
    size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    size_t to = from;
    for (size_t lines = 0; lines < maxLines && to < output.size(); ++lines) {
        const size_t end = output.find('\n', to);
        to = end == std::string_view::npos ? output.size() : end + 1;
    }
    return std::string(output.substr(from, to - from));
}
