#pragma once
#include <cstdint>

// The name of a crash record's exception code; "UNKNOWN_EXCEPTION" for a code not in the table.
const char* GetExceptionName(uint32_t code);
