#include "GameLogic/Server/StartupLibraries.h"

#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/Script/Views/World/ScriptWorldAccess.h"
#include "GameLogic/Script/Views/XML/XMLLoaderFactory.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"

namespace {
// The world view's state calls, on whichever world manager is current when the script asks.
class WorldManagerState final : public IScriptWorldState {
public:
    void SetInitOK(bool flag) override { GetGameWorldManager()->SetInitOK(flag); }
    bool GetInitOK() override { return GetGameWorldManager()->GetInitOK(); }
    void BalanceServer_MapServerInitOK() override { GetGameWorldManager()->BalanceServer_MapServerInitOK(); }
};
} // namespace

namespace StartupLibraries {
void RegPythonInterface() {
    static WorldManagerState state;
    SetScriptWorldState(&state);
    // The shared-data library's own script types go first.
    SetGameDataRegPyInterface([] { GameData_RegPyInterface(); });
    ::RegPythonInterface(CPythonScriptEx::GetInstance());
}
int XMLCacheCount() { return CatchXMLCount(); }
} // namespace StartupLibraries
