#pragma once
// What the record fuzz targets share: a quiet log, the abort that libFuzzer reports, and the
// read-write-read check of one generated record.
#include "tests/fuzz/QuietLog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {
inline void Check(bool ok) {
    if (!ok)
        std::abort();
}

// A failed invariant, named: the condition and its line go to standard error before the abort.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// A record that reads writes itself back to bytes that read again to the same bytes.
template <class R> void FuzzRecord(const char* data, int length) {
    if (length == 0)
        return; // a length of 0 is the caller vouching for the buffer, which a fuzzer cannot do
    R record;
    const int used = record.ReadData(data, length);
    if constexpr (requires { R::PADDED; })
        Check(used == R::LENGTH); // short data is padded, never read past
    else
        Check(used >= 0 && used <= length);
    if (used > 0) {
        const int size = record.GetLength();
        std::string wire(record.GetBuffer(), static_cast<size_t>(size));
        R again;
        Check(again.ReadData(wire.data(), size) == size);
        Check(std::string(again.GetBuffer(), static_cast<size_t>(again.GetLength())) == wire);
    }
    R prefix;
    Check(prefix.ReadFrom(data, length) <= length);
    Check(R::Dump(data, length).size() == static_cast<size_t>(length) * 3);
}

using Reader = void (*)(const char*, int);

template <class R> bool Handler(void*, int, const R&) {
    return true;
}
} // namespace fuzz
