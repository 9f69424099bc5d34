/*
 * Refreshes the map server's shared status block, at most once per status period, with counts of
 * objects, players, items and game worlds, plus frame rate, state, process id and backup cost.
 * When status sources are set, it also copies the log counters and, in the log-error state, the
 * two log texts. It then takes any administrator command from the block and queues it on the
 * client script loader.
 */
#include "GameLogic/Logic/ManagerStatus.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/MapServerData.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/GameLogicLibraries.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "Platform/Interfaces/INetCore.h"
#include "Platform/ServerLog.h"

#include <unistd.h>

namespace {
constexpr uint32_t kStatusPeriod = 1000;
constexpr int kLogErrorState = 5;
constexpr size_t kStatusTextLimit = 19;

uint32_t Word(int value) { return static_cast<uint32_t>(value); }
} // namespace

void CGameLogic::UpdateManagerStatus(uint32_t now) {
    // The unsigned subtraction keeps working when the tick counter wraps. With a last tick of
    // 5000, a call at 6000 gives 1000 and is skipped, and a call at 6001 runs.
    if (now - m_LastStatusTick <= kStatusPeriod)
        return;
    // The tick moves on before the block is checked, so a missing block is retried only after the
    // next full period.
    m_LastStatusTick = now;
    GameWorldManager* manager = GetGameWorldManager();
    MapServerData* block = manager->GetMapServerData();
    tagMapServerData* data = block != nullptr ? block->GetData() : nullptr;
    if (data == nullptr)
        return;

    PlayerManager* players = manager->GetPlayerManager();
    IMapServerNetProxy* proxy = m_Libraries->GetNetProxy();
    data->ObjCount = Word(manager->GetGameObjCount());
    data->OnlinePlayerCount = Word(players->OnlineCount());
    data->MaxPlayerCount = Word(players->GetMaxPlayerCount());
    data->FPS = Word(m_FPSCounter.GetFPS());
    data->ItemPoolUsed = Word(manager->GetItemFactory()->GetUsedCount());
    data->ItemPoolCount = Word(manager->GetItemFactory()->GetPoolCount());
    data->ServerState = Word(manager->GetMapServerState());
    data->Running = 1;
    // The manager reaches the console by its control socket; there is no window handle to give.
    data->WindowHandle = 0;
    data->ProcessID = Word(getpid());
    data->XMLCount = Word(m_StatusSources != nullptr ? m_StatusSources->GetXMLCount() : 0);
    data->NetPacketCount = Word(proxy != nullptr ? proxy->GetPacketCount() : 0);
    // Used counts are the totals minus what is still usable or free. For example, 10 game worlds
    // with 7 usable gives 3.
    data->UsedGameWorldCount = Word(manager->GetGameWorldCount() - manager->GetUsableGameWorldCount());
    data->UsedPlayerCount = Word(players->GetPlayerCount() - players->GetFreePlayerCount());
    data->ItemRecordCount = Word(manager->GetItemFactory()->GetRecordCount());
    const DataSaveControler* backup = m_Controlers->GetDataSaveControler();
    data->BackupCost = backup != nullptr ? backup->GetBackupCost() : 0.0f;

    // Without sources, the counters and texts keep their old values and any command stays in the
    // block.
    if (m_StatusSources == nullptr)
        return;
    uint8_t counters[IManagerStatusSources::LogCounterCount] = {};
    m_StatusSources->GetLogCounters(counters);
    for (int i = 0; i < IManagerStatusSources::LogCounterCount; ++i)
        data->LogCounters[i] = counters[i];
    if (manager->GetMapServerState() == kLogErrorState) {
        CopyStatusText(data->LogStatusText1, sizeof(data->LogStatusText1), m_StatusSources->GetLogStatusText1(),
                       kStatusTextLimit);
        CopyStatusText(data->LogStatusText2, sizeof(data->LogStatusText2), m_StatusSources->GetLogStatusText2(),
                       kStatusTextLimit);
    }
    // Only reached when sources exist, since the command is handed to them.
    const std::string command = block->TakeAdminCommand();
    if (!command.empty()) {
        // Whoever writes the block runs code in the scripts: leave a trace of every command.
        LogNotice("Administrator command queued, %zu bytes", command.size());
        m_StatusSources->AddDebugCommand("Administrator Cmd\r\n" + command);
    }
}
