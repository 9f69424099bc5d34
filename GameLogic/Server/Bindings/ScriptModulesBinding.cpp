/*
 * Registers the script types with the script host, the shared-data library's own types before the
 * rest, and reports the XML cache count.
 */
#include "GameLogic/Server/StartupLibraries.h"

#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "GameLogic/Script/Views/XML/XMLLoaderFactory.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"

namespace StartupLibraries {
void RegPythonInterface() {
    // The shared-data library's own script types go first.
    SetGameDataRegPyInterface([] { GameData_RegPyInterface(); });
    ::RegPythonInterface(CPythonScriptEx::GetInstance());
}
int XMLCacheCount() { return CatchXMLCount(); }
} // namespace StartupLibraries
