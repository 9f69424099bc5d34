/*
 * Turns an exception code into its name by a linear search of a fixed table of 30 code-name pairs:
 * the run time's codes first, then the operating system's. The first matching entry wins.
 */
#include "ShareDefine/Binding/ExceptionName.h"

namespace {
// One table row, a plain aggregate so that the table can be constexpr.
struct ExceptionNameEntry {
    uint32_t Code;
    const char* Name;
};

// Each code appears once, so the order of entries affects only the search time.
constexpr ExceptionNameEntry kExceptionNames[] = {
    // The language run time's own exceptions.
    {0x0EEDFADE, "DELPHI_EXCEPTION"},
    {0x0EEDFADF, "DELPHI_RERAISE"},
    {0x0EEDFAE0, "DELPHI_EXCEPT"},
    {0x0EEDFAE1, "DELPHI_FINALLY"},
    {0x0EEDFAE2, "DELPHI_TERMINATE"},
    {0x0EEDFAE3, "DELPHI_UNHANDLED"},
    {0x0EEDFAE4, "NON_DELPHI_EXCEPTION"},
    {0x0EEDFAE5, "DELPHI_EXIT_FINALLY"},
    {0x0EEFFACE, "CPP_EXCEPTION"},
    // The operating system's structured exceptions.
    {0x80000001, "GUARD_PAGE_VIOLATION"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLOAT_DENORMAL_OPERAND"},
    {0xC000008E, "FLOAT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLOAT_INEXACT_RESULT"},
    {0xC0000090, "FLOAT_INVALID_OPERATION"},
    {0xC0000091, "FLOAT_OVERFLOW"},
    {0xC0000092, "FLOAT_STACK_CHECK"},
    {0xC0000093, "FLOAT_UNDERFLOW"},
    {0xC0000094, "INTEGER_DIVIDE_BY_ZERO"},
    {0xC0000095, "INTEGER_OVERFLOW"},
    {0xC0000096, "PRIVILEGED_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};
} // namespace

// For example, 0xC0000094 gives "INTEGER_DIVIDE_BY_ZERO", while 0xC0000097, which lies between
// listed codes, falls through to the fallback name.
const char* GetExceptionName(uint32_t code) {
    for (const ExceptionNameEntry& e : kExceptionNames)
        if (e.Code == code)
            return e.Name;
    return "UNKNOWN_EXCEPTION";
}
