// Sanitizer builds only. The embedded interpreter keeps blocks LeakSanitizer cannot trace (and
// leaves some at finalisation), the SWIG runtime's per-type data goes with the interpreter, and
// fontconfig (under Qt's font database) keeps its caches to the end of the process.
#include "ShareDefine/SanitizerBuild.h"

#if defined(MAPSERVER_ASAN)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpython3.11.so\n"
           "leak:SwigPyClientData_New\n"
           "leak:PyInit__IPY_\n"
           "leak:libfontconfig.so\n";
}
#endif
