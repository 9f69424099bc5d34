/*
 * Formats printf-style text by measuring first and then writing into a string of exactly that
 * size; a null or empty format, or an encoding error, gives an empty string.
 */
#include "Platform/FormatText.h"

#include <cstdio>

std::string FormatTextList(const char* format, va_list args) {
    if (!format || !*format)
        return {};
    va_list measure;
    // The measuring call uses up its va_list, so the second call needs the untouched original.
    va_copy(measure, args);
    int n = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (n <= 0)
        return {};
    std::string out(static_cast<size_t>(n), '\0');
    vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = FormatTextList(format, args);
    va_end(args);
    return s;
}
