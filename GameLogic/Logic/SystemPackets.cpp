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

#include <zlib.h>

#include <string>

using namespace ServerDefine;

namespace {
// Envelope kinds of the system queue.
constexpr uint8_t kKindLogin = 4;
constexpr uint8_t kKindPlayerServerPacket = 6;
constexpr uint8_t kKindIgnored = 7;

// Values of the shared tables' init states, as GetPyShareDataInitState and GetSysTableInitState
// return them.
constexpr int kSharedDataLoading = 1;
constexpr int kSharedDataLoaded = 2;
constexpr uint32_t kDataReadyMessage = 1029;
// The type byte and five bytes that carry nothing for the map server.
constexpr int kSystemDataOffset = 6;
// What a reload's data may inflate to; the tables themselves come from the map folder.
constexpr uint64_t kMaxReloadData = uint64_t{256} << 20;

// The reload's data is a zlib stream that opens with the uint32 version; the tables behind it are
// not ours to read. The stream is checked to its end; only its first four bytes are kept, and what
// follows the stream's end (a sender's padding) is left unread.
bool InflateReloadVersion(const char* data, int length, uint32_t& version, std::string& error) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        error = "inflateInit failed";
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    // A negative length is read as no input, so inflate reports the stream as cut short instead of
    // being given a huge unsigned count.
    zs.avail_in = static_cast<uInt>(length > 0 ? length : 0);
    // Each chunk is overwritten by the next call; apart from the four head bytes, only the running
    // total of output is kept.
    unsigned char chunk[16384];
    unsigned char head[4] = {};
    uint64_t produced = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        result = inflate(&zs, Z_NO_FLUSH);
        const size_t got = sizeof(chunk) - zs.avail_out;
        // The copy fills head across calls: if the first call yields 3 bytes, the next call copies
        // only its first byte, into head[3].
        for (size_t i = 0; i < got && produced + i < sizeof(head); ++i)
            head[produced + i] = chunk[i];
        produced += got;
        // The cap is checked even when this call ended the stream, so a stream that inflates to
        // more than 256 MiB is refused whole.
        if (produced > kMaxReloadData) {
            result = Z_MEM_ERROR;
            break;
        }
        // Z_OK with all input used and output room left means inflate is waiting for bytes that
        // will not come; marking it cut short ends the loop. With no room left the loop goes on,
        // since more output may be pending.
        if (result == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            result = Z_BUF_ERROR;
    }
    inflateEnd(&zs);
    if (result == Z_MEM_ERROR)
        error = "it inflates to more than 256 MiB";
    else if (result == Z_BUF_ERROR)
        error = "the stream is cut short";
    else if (result != Z_STREAM_END)
        error = "the stream is damaged";
    else if (produced < sizeof(head))
        error = "it inflates to " + std::to_string(produced) + " bytes, without a version";
    else {
        // The version is little-endian: head bytes 0x02 0x01 0x00 0x00 give 0x00000102, which is
        // 258.
        version = static_cast<uint32_t>(head[0]) | static_cast<uint32_t>(head[1]) << 8 |
                  static_cast<uint32_t>(head[2]) << 16 | static_cast<uint32_t>(head[3]) << 24;
        return true;
    }
    return false;
}
} // namespace

// Kinds 4, 6 and 7 are handled by the envelope kind alone; every other kind is dispatched on the
// type byte that opens the payload.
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
    // Every path below reads the type byte, so an empty payload stops here.
    if (packet.Length() < 1) {
        LogWarning("CGameLogic::ProcessSpecialPacket empty system packet, kind %d", packet.Type());
        return;
    }
    const auto type = static_cast<uint8_t>(packet.Data()[0]);
    const char* data = packet.Data() + kSystemDataOffset;
    // Negative when the payload is shorter than six bytes: a 4-byte payload gives -2, which the
    // check below refuses for the types that use data.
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
        // A ReadData result of 0 means the record did not read; the request is dropped without a
        // log.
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
        // Scripts learn of the new version through a player event with player 0 and the current
        // world tick.
        GetClientScriptLoader()->AddPlayerEventAsk("OnServerVersionSetting", 0,
                                                   static_cast<int32_t>(GetGameWorldManager()->GetTick()));
        return;
    }
    case gmReloadGameData:
        OnReloadGameData(data, length);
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
    // Any type not named above is forwarded to the player the envelope addresses.
    default:
        ForwardToPlayer(packet);
        return;
    }
}

// The controller is told of the registration before the record is read, so an unreadable record
// still counts as registered and only leaves the line ID unchanged.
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

// The system data is stored and the start checked first; the ready message goes out here only when
// the Python share data already reads as loaded, and OnPythonGameData posts it when the arrivals
// come in the other order.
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
    // Python data is taken only while its state is loading: a copy that arrives before loading
    // starts, or after it is done, is refused.
    if (tables == nullptr || tables->GetPyShareDataInitState() != kSharedDataLoading) {
        LogError("CGameLogic::ProcessSpecialPacket GetSysTableShareData()->GetPyShareDataInitState() != sdlLoading");
        return;
    }
    LogNotice("had received py sys data: %d", length);
    m_Libraries->AddPyData(data, length);
    m_PyDataReceived = true;
    // Set after the data is added, so neither the ready check below nor the one in
    // OnSystemGameData sees loaded before the libraries hold the data.
    tables->SetPyShareDataInitState(kSharedDataLoaded);
    if (tables->GetSysTableInitState() == kSharedDataLoaded)
        tables->PostWindowMessage(kDataReadyMessage);
}

// Our tables are the map folder's files: a new version reads them again, the version this process
// holds already reads nothing. Tables that do not read are said in one line and the loaded ones stay,
// with their version, so the server goes on healthy and the same version may be sent again.
void CGameLogic::OnReloadGameData(const char* data, int length) {
    const int mapID = GetGameWorldManager()->GetRealMapID();
    LogNotice("MapID = %d, gmReloadGameData!", mapID);
    uint32_t version = 0;
    std::string refused;
    // The version is read before the share lock is taken, so refused data never touches the
    // tables.
    if (!InflateReloadVersion(data, length, version, refused)) {
        LogWarning("MapID = %d, gmReloadGameData: the data is refused, the tables stay as they were: %s", mapID,
                   refused.c_str());
        return;
    }
    IZoneSharedTables* tables = GameData_GetZoneSharedTables();
    // The lock covers the block lookup and the load or refresh; every return between here and the
    // release below releases it first.
    GameData_ShareLock();
    IMapServerData* block = tables != nullptr ? tables->GetMapServerData() : nullptr;
    if (block == nullptr) {
        GameData_ReleaseShareLock();
        LogError("Type == gmReloadGameData curMapServerData = NULL");
        return;
    }
    char reason[1024] = {};
    bool read = false;
    // A version other than the block's loads the tables anew through the block; the same version
    // only refreshes the shared tables to it.
    if (version != block->GetVersion()) {
        LogNotice("MapID = %d ReInit Share Memory", mapID);
        read = block->LoadTables(version, reason, static_cast<int>(sizeof(reason)));
        if (read) {
            for (const char* table : {"VornItem", "VornDBStoreItemManager", "VornShopItem"})
                LogNotice("Reciving %s Data... OK!", table);
            LogNotice("MapID = %d ReInit Share Memory OK!", mapID);
        }
    } else {
        LogNotice("MapID = %d Refresh Share Memory", mapID);
        read = tables->RefreshToVersion(version, reason, static_cast<int>(sizeof(reason)));
        if (read)
            LogNotice("MapID = %d Refresh Share Memory OK!", mapID);
    }
    // Released before the world refresh below, which runs outside the lock.
    GameData_ReleaseShareLock();
    if (!read) {
        LogWarning("MapID = %d, gmReloadGameData: the tables stay as they were (version %u): %s", mapID, version,
                   reason);
        return;
    }
    // The data version is recorded only here, after the tables have read, and the drop and item
    // data are rebuilt from them.
    if (IGameData* gameData = GameData_GetGameDataPtr())
        gameData->SetDataVersion(version);
    GetGameWorldManager()->ReRefreshNPCDropItemData();
    GetGameWorldManager()->GetItemFactory()->RefreshAllItemData();
    LogNotice("MapID = %d, gmReloadGameData OK!", mapID);
}

void CGameLogic::OnPlayerServerPacket(MMORPG::MMORPGPacket& packet) {
    // A session ID of 0 skips every check and goes straight to the parser.
    if (packet.SessionID() != 0) {
        Player* player = GetGameWorldManager()->GetPlayerManager()->GetPlayerByIndex(packet.PlayerIndex());
        if (player != nullptr) {
            // When a player slot has been reused by another session, the packet does not reach the
            // newcomer.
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
            // With no player at a non-zero index the packet is dropped; a missing player at index
            // 0 still reaches the parser.
            return;
        }
    }
    // timeGetTime's milliseconds are handed to the parser as the receive time, cast to int.
    m_Controlers->GetServerToServerPacketParse()->OnRecvPacket(packet.PlayerIndex(), static_cast<int>(timeGetTime()),
                                                               packet.Data(), packet.Length());
}

void CGameLogic::ForwardToPlayer(MMORPG::MMORPGPacket& packet) {
    Player* player = GetGameWorldManager()->GetPlayerManager()->GetPlayerByIndex(packet.PlayerIndex());
    IMapServerNetProxy* proxy = m_Libraries->GetNetProxy();
    // All three must hold: a player at the index, the same session as the envelope, and a net
    // proxy to forward through.
    if (player == nullptr || player->GetSessionID() != packet.SessionID() || proxy == nullptr) {
        LogWarning("CGameLogic::ProcessSpecialPacket system packet type %d for no player (index %d) dropped",
                   static_cast<uint8_t>(packet.Data()[0]), packet.PlayerIndex());
        return;
    }
    proxy->ForwardPlayerPacket(&packet);
}
