#include "GameLogic/Logic/GameControlerManager.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/Logic/GameControler.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "ShareDefine/ServerLog.h"

namespace {
constexpr int kServerControlerCount = 3;
}

// The server controllers live as long as the process's game logic; start-up only binds the dispatchers.
GameControlerManager::GameControlerManager() {
    CreateServerControlers();
}
GameControlerManager::~GameControlerManager() = default;

void GameControlerManager::CreateServerControlers() {
    if (m_MapServerLoginControler != nullptr)
        return;
    m_MapServerLoginControler = new MapServerLoginControler();
    m_LoginControler = new LoginControler();
    m_DataSaveControler = new DataSaveControler();
    AddControler(m_MapServerLoginControler);
    AddControler(m_LoginControler);
    AddControler(m_DataSaveControler);
}

// Only the server controllers outlive a run; a copy controller left in the list would be stepped
// with the next run's copies and never freed.
void GameControlerManager::DeleteCopyControlers() {
    m_GameControlers.Clear();
    const int keep = m_MapServerLoginControler != nullptr ? kServerControlerCount : 0;
    while (m_Controlers.Count() > keep)
        m_Controlers.Delete(m_Controlers.Count() - 1);
}

void GameControlerManager::CreateGameWorldControlers(int copyCount) {
    DeleteCopyControlers();
    for (int i = 0; i < copyCount; ++i) {
        auto* controler = new GameControler();
        controler->Init(i, this);
        m_GameControlers.Add(controler);
    }
    for (int i = 0; i < m_Controlers.Count(); ++i)
        m_Controlers.GetAt(i)->Init(this);
}

void GameControlerManager::ProcessServerControlers(int, uint32_t tick) {
    if (m_MapServerLoginControler == nullptr)
        return;
    m_MapServerLoginControler->OnProcess(tick);
    m_LoginControler->OnProcess(tick);
    m_DataSaveControler->OnProcess(tick);
}

void GameControlerManager::ProcessGameWorld(int, uint32_t tick) {
    GameControler* controler = m_GameControlers.GetAt(GetGameWorldManager()->GetCurGameWorldIndex());
    if (controler == nullptr) {
        LogError("GameControlerManager::ProcessGameWorld curGameWorldControler == NULL");
        return;
    }
    controler->Process(tick);
}

void GameControlerManager::ProcessPlayerPackets(uint32_t tick) {
    if (OnProcessPlayerPackets)
        OnProcessPlayerPackets(tick);
}

void GameControlerManager::StopGameControlers(const std::function<void()>& releaseGameData) {
    for (int i = 0; i < m_Controlers.Count(); ++i) {
        LogNotice("Stop GameControlers(%d)...", i);
        m_Controlers.GetAt(i)->Stop();
    }
    DeleteCopyControlers();
    LogNotice("Clear GameWorld...");
    GetGameWorldManager()->Clear();
    LogNotice("Clear GameData...");
    if (releaseGameData)
        releaseGameData();
}
