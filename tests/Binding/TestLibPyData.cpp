// A Python system-data module that writes every call it gets as one line to the file named by
// PYDATA_TEST_CALLS, or to standard error when that is unset: "PyData_Init", "PyData_Release",
// "PyData_AddFromPack <length> <bytes in hex>". Built a second time without PyData_AddFromPack.
#include "ShareDefine/Binding/PySysGameData.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace {
void Record(const std::string& line) {
    const char* path = std::getenv("PYDATA_TEST_CALLS");
    FILE* out = path != nullptr && *path != '\0' ? std::fopen(path, "a") : stderr;
    if (out == nullptr)
        return;
    std::fprintf(out, "%s\n", line.c_str());
    if (out == stderr)
        std::fflush(out);
    else
        std::fclose(out);
}
} // namespace

extern "C" {
void PyData_Init() { Record("PyData_Init"); }

#ifndef PYDATA_TEST_WITHOUT_ADD_FROM_PACK
void PyData_AddFromPack(const char* data, int length) {
    std::string line = "PyData_AddFromPack " + std::to_string(length) + " ";
    char hex[3];
    for (int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(data[i]));
        line += hex;
    }
    Record(line);
}
static_assert(std::is_same_v<decltype(&PyData_AddFromPack), PyData_AddFromPackFn>);
#endif

void PyData_Release() { Record("PyData_Release"); }
}

static_assert(std::is_same_v<decltype(&PyData_Init), PyData_InitFn>);
static_assert(std::is_same_v<decltype(&PyData_Release), PyData_ReleaseFn>);
