#pragma once
// For test binaries that run the embedded interpreter: include it in one source file of the binary
// only, as it defines the sanitizer's hook.
#include "ShareDefine/SanitizerBuild.h"

#if defined(MAPSERVER_ASAN)
// The interpreter keeps blocks LeakSanitizer cannot trace, and the SWIG runtime's per-type data goes
// with the interpreter.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpython3.11.so\n"
           "leak:SwigPyClientData_New\n"
           "leak:PyInit__IPY_\n";
}
#endif
