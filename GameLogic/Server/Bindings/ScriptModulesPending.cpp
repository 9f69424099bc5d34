#include "GameLogic/Server/StartupLibraries.h"

// Built while the script modules are not part of the tree: there is nothing to register.
namespace StartupLibraries {
void RegPythonInterface() {}
int XMLCacheCount() { return 0; }
} // namespace StartupLibraries
