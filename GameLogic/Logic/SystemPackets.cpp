// CGameLogic: the envelopes of the system-packet queue, by kind and then by type byte.
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/GameLogicLibraries.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/Interfaces/INetCore.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/PlayerServer.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

using namespace ServerDefine;

namespace {
// Envelope kinds of the system queue.
constexpr uint8_t kKindLogin = 4;
constexpr uint8_t kKindPlayerServerPacket = 6;
constexpr uint8_t kKindIgnored = 7;

constexpr int kSharedDataLoading = 1;
constexpr int kSharedDataLoaded = 2;
constexpr uint32_t kDataReadyMessage = 1029;
// The type byte and five bytes that carry nothing for the map server.
constexpr int kSystemDataOffset = 6;
} // namespace

void CGameLogic::ProcessSpecialPacket(MMORPG::MMORPGPacket& packet) {
    switch (packet.Type()) {
    case kKindLogin:
        OnPlayerLogin(packet);
        return;
    case kKindPlayerServerPacket:
        OnPlayerServerPacket(packet);
        return;
    case kKindIgnored:
        return;
    default:
        break;
    }
    if (packet.Length() < 1) {
        LogWarning("CGameLogic::ProcessSpecialPacket empty system packet, kind %d", packet.Type());
        return;
    }
    const auto type = static_cast<uint8_t>(packet.Data()[0]);
    const char* data = packet.Data() + kSystemDataOffset;
    const int length = packet.Length() - kSystemDataOffset;
    // Types 1, 7, 8 and 15 read their record from the whole payload; the others read the data
    // behind the skipped bytes, which a short packet does not have.
    if (length < 0 && type != gmMapInitOk && type != gmChangeMapAsk && type != gmChangeMap && type != gmServerVersion) {
        LogWarning("CGameLogic::ProcessSpecialPacket system packet type %d too short: %s", type,
                   HexDump(packet.Data(), static_cast<size_t>(packet.Length())).c_str());
        return;
    }
    switch (type) {
    case gmMapInitOk:
        OnMapRegisterAnswer(packet);
        return;
    case gmChangeMapAsk: {
        tagBMChangeMapAsk ask;
        if (ask.ReadData(packet.Data(), packet.Length()) == 0)
            return;
        LogNotice("Change Map Ask PlayerID = %d, Country = %d", static_cast<int>(ask.PlayerID),
                  static_cast<int>(ask.Country));
        GetGameWorldManager()->AddBMChangeMapAsk(ask);
        return;
    }
    case gmChangeMap:
        OnPlayerRemap(packet);
        return;
    case gmServerVersion: {
        tagDServerValueType record;
        if (record.ReadData(packet.Data(), packet.Length()) == 0)
            return;
        GetGameWorldManager()->SetServerVersion(record.Value);
        LogNotice("Server Version = %d", record.Value);
        GetClientScriptLoader()->AddPlayerEventAsk("OnServerVersionSetting", 0,
                                                   static_cast<int32_t>(GetGameWorldManager()->GetTick()));
        return;
    }
    case gmReloadGameData:
        // The reload loads the item, store and shop tables from the block, which the shared-data library
        // cannot do yet; the pool's re-binding (ItemFactory::RefreshAllItemData) waits for it.
        LogError("MapID = %d, gmReloadGameData! The shared item tables cannot be reloaded yet; the packet is dropped",
                 GetGameWorldManager()->GetRealMapID());
        return;
    case dgUpdateMapServerCrashData:
        LogError("DbSaveServer is not oepn, dgUpdateMapServerCrashData should to send to RouterServer！");
        return;
    case gmGameData:
        OnSystemGameData(data, length);
        return;
    case gmPyGameData:
        OnPythonGameData(data, length);
        return;
    default:
        ForwardToPlayer(packet);
        return;
    }
}

void CGameLogic::OnMapRegisterAnswer(MMORPG::MMORPGPacket& packet) {
    LogNotice("Map Register OK!");
    m_Controlers->GetMapServerLoginControler()->OnMapRegisterOK();
    LogWarning("地图注册成功");
    tagBMSendLineNo record;
    if (record.ReadData(packet.Data(), packet.Length()) == 0)
        return;
    SetLineID(static_cast<int>(record.LineNo));
    LogNotice("Map Register LineNO:%d", static_cast<int>(record.LineNo));
}

void CGameLogic::OnSystemGameData(const char* data, int length) {
    LogNotice("have recieved sys game data :len = %d", length);
    if (IGameData* gameData = GameData_GetGameDataPtr())
        gameData->SetSysData(data, length);
    CheckServerStarted();
    IZoneSharedTables* tables = GameData_GetZoneSharedTables();
    if (tables != nullptr && tables->GetPyShareDataInitState() == kSharedDataLoaded)
        tables->PostWindowMessage(kDataReadyMessage);
}

void CGameLogic::OnPythonGameData(const char* data, int length) {
    IZoneSharedTables* tables = GameData_GetZoneSharedTables();
    if (tables == nullptr || tables->GetPyShareDataInitState() != kSharedDataLoading) {
        LogError("CGameLogic::ProcessSpecialPacket GetSysTableShareData()->GetPyShareDataInitState() != sdlLoading");
        return;
    }
    LogNotice("had received py sys data: %d", length);
    m_Libraries->AddPyData(data, length);
    m_PyDataReceived = true;
    tables->SetPyShareDataInitState(kSharedDataLoaded);
    if (tables->GetSysTableInitState() == kSharedDataLoaded)
        tables->PostWindowMessage(kDataReadyMessage);
}

void CGameLogic::OnPlayerServerPacket(MMORPG::MMORPGPacket& packet) {
    if (packet.SessionID() != 0) {
        Player* player = GetGameWorldManager()->GetPlayerManager()->GetPlayerByIndex(packet.PlayerIndex());
        if (player != nullptr) {
            if (player->GetSessionID() != packet.SessionID()) {
                LogWarning("GameServer封包验证错误, 吃包%d(CurPlayerID) != %d(SessionID)",
                           static_cast<int>(player->GetSessionID()), static_cast<int>(packet.SessionID()));
                return;
            }
            if (player->IsEmpty()) {
                LogWarning("%s, 玩家为空index = %d", "GameLogic\\GameLogic : 896", packet.PlayerIndex());
                return;
            }
            if (player->GetIsLoginOff() != 0)
                return;
        } else if (packet.PlayerIndex() != 0) {
            return;
        }
    }
    m_Controlers->GetServerToServerPacketParse()->OnRecvPacket(packet.PlayerIndex(), static_cast<int>(timeGetTime()),
                                                               packet.Data(), packet.Length());
}

void CGameLogic::ForwardToPlayer(MMORPG::MMORPGPacket& packet) {
    Player* player = GetGameWorldManager()->GetPlayerManager()->GetPlayerByIndex(packet.PlayerIndex());
    IMapServerNetProxy* proxy = m_Libraries->GetNetProxy();
    if (player == nullptr || player->GetSessionID() != packet.SessionID() || proxy == nullptr) {
        LogWarning("CGameLogic::ProcessSpecialPacket system packet type %d for no player (index %d) dropped",
                   static_cast<uint8_t>(packet.Data()[0]), packet.PlayerIndex());
        return;
    }
    proxy->ForwardPlayerPacket(&packet);
}
