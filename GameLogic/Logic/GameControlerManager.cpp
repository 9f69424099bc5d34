#include "GameLogic/Logic/GameControlerManager.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/Logic/GameControler.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "GameLogic/ClientDispatch/ClientPacketGuard.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "ShareDefine/ServerLog.h"

namespace {
constexpr int kServerControlerCount = 3;

// The server script loader behind the server packet parser: registered packets become packet asks.
class ServerScriptPoster final : public IServerScriptPoster {
public:
    bool IsPacketRegistered(uint8_t cmd, uint8_t subCmd) override {
        return GetServerScriptLoader()->IsPacketRegistered(cmd, subCmd);
    }
    void PostPacketAsk(int id, int value, uint8_t cmd, uint8_t subCmd, const std::string& packet) override {
        GetServerScriptLoader()->PostPacketAsk(id, value, cmd, subCmd, packet);
    }
};

// The instance handlers need the copies' instance records, which are not kept yet: the packet is
// said once and left to the scripts.
template <class R> bool InstancesNotKept(void*, int, const R&) {
    static bool said = false;
    if (!said) {
        said = true;
        LogWarning("%s arrived, but no instance records are kept; the packet is not handled natively", R::NAME);
    }
    return false;
}

// The family war's end needs nothing of the map server: the packet is taken.
bool OnMFamilyWarEnd(void*, int, const tagMFamilyWarEnd&) { return true; }

bool OnLMUpdataLastOrderId(void*, int, const tagLMUpdataLastOrderId& record) {
    const int playerID = static_cast<int>(record.PlayerID);
    Player* player = GetGameWorldManager()->GetPlayerManager()->FindPlayerByID(playerID);
    const std::string orderID(record.OrderId, strnlen(record.OrderId, sizeof(record.OrderId)));
    if (player == nullptr || player->GetIsLoginOff() != 0) {
        LogWarning("PlayerID = %d  IsLoginOff! when GameControlerManager::OnLMUpdataLastOrderId  got  orderid = %s",
                   playerID, orderID.c_str());
        return true;
    }
    player->SetLastOrderId(orderID);
    return true;
}
} // namespace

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

void GameControlerManager::BindDispatchers() {
    ClientPacketGuard& guard = m_LoginControler->GetGuard();
    guard.Bind(m_ServerPacketParse);
    m_ServerToServerPacketParse.OnReadError.Bind(
        [](void* owner, int index, const char* data, int length) {
            static_cast<ClientPacketGuard*>(owner)->OnError(index, data, length);
        },
        &guard);
    ServerPacketClosures& closures = m_ServerToServerPacketParse.Closures;
    closures.OnMInitFamilyWarFB.Bind(&InstancesNotKept<tagMInitFamilyWarFB>, this);
    closures.OnMOpenAnswerFB.Bind(&InstancesNotKept<tagMOpenAnswerFB>, this);
    closures.OnMFamilyWarEnd.Bind(&OnMFamilyWarEnd, this);
    closures.OnLMUpdataLastOrderId.Bind(&OnLMUpdataLastOrderId, this);
    m_ServerScriptPoster = std::make_unique<ServerScriptPoster>();
    m_ServerToServerPacketParse.SetScriptPoster(m_ServerScriptPoster.get());
    m_LoginControler->BindClosures();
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
