/*
 * Runs the map server's controllers and routes each player's queued envelopes. The constructor
 * creates the three server controllers once, and BindDispatchers wires both packet parsers to the
 * login controller's guard. Each run, CreateGameWorldControlers appends the controllers of every
 * copy behind the server controllers. Each frame, the server controllers run first, then the
 * current copy's GameControler, then the player packet pump. The pump sends every envelope to the
 * client parser, the server-to-server parser, the merge conversion or the special-packet handler.
 * StopGameControlers stops every controller, then drops the copy controllers and clears the
 * worlds.
 */
#include "GameLogic/Logic/GameControlerManager.h"

#include "GameLogic/ClientDispatch/ClientPacketGuard.h"
#include "GameLogic/ClientDispatch/ClientPacketPump.h"
#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/Logic/GameControler.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "ShareDefine/Binding/Profile.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/Records/PlayerServer.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "Platform/ServerLog.h"

#include <cstring>
#include <string>

namespace {
// The server controllers sit at positions 0 to 2 of the list; DeleteCopyControlers keeps exactly
// this many.
constexpr int kServerControlerCount = 3;
// Envelope kinds of a player's queue.
constexpr uint8_t kKindClientPacket = 1;
// Kind 6 goes to the server-to-server parser, kind 14 goes to the merge conversion, and every
// other kind except 1 goes to OnRecvSpecialPacket.
constexpr uint8_t kKindServerPacket = 6;
constexpr uint8_t kKindMergePacket = 14;

// The server script loader behind the server packet parser: registered packets become packet asks.
class ServerScriptPoster final : public IServerScriptPoster {
public:
    bool IsPacketRegistered(uint8_t cmd, uint8_t subCmd) override {
        return GetServerScriptLoader()->IsPacketRegistered(cmd, subCmd);
    }
    void PostPacketAsk(int id, int value, uint8_t cmd, uint8_t subCmd, std::string_view packet) override {
        GetServerScriptLoader()->PostPacketAsk(id, value, cmd, subCmd, packet);
    }
};

// A fixed-size field may lack a terminator; strnlen stops at size, so a full 32-byte name with no
// NUL still yields 32 characters without reading past the field.
std::string FixedText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The GameServer pairs the families of a family war with the first copies: every copy's instance
// state starts again, and each paired copy is stepped every frame from now on.
bool OnMInitFamilyWarFB(void*, int, const tagMInitFamilyWarFB& record) {
    GameWorldManager* manager = GetGameWorldManager();
    const int count = record.FBList;
    const int copies = manager->GetGameWorldCount();
    // If the record asks for more copies than exist, the whole record is rejected before any copy
    // is cleared.
    if (count > copies) {
        LogError("GameControlerManager::OnMInitFamilyWarFB FBCnt = %d > GameWorldCount = %d", count, copies);
        return false;
    }
    // Every copy is cleared, including copies past the paired count, so no unpaired copy keeps the
    // previous war's state.
    for (int i = 0; i < copies; ++i)
        if (GameWorld* world = manager->GetGameWorldByIndex(i))
            world->GetGameFB()->Clear();
    // Bounded by both the declared count and the entries actually present: FBList 3 with 2 entries
    // pairs only copies 0 and 1.
    for (int i = 0; i < count && i < static_cast<int>(record.FamilyFB.size()); ++i) {
        GameWorld* world = manager->GetGameWorldByIndex(i);
        if (world == nullptr)
            continue;
        const tagMFamilyWarFB& entry = record.FamilyFB[static_cast<size_t>(i)];
        FamilyVS* pairing = world->GetGameFB()->GetFamilyVS();
        // Cleared first so that no field of the previous pairing survives into the new one.
        pairing->Clear();
        pairing->SetFamilyID(static_cast<uint32_t>(entry.FamilyID));
        pairing->SetFamilyLV(entry.FamilyLV);
        pairing->SetFamilyName(FixedText(entry.FamilyName, sizeof(entry.FamilyName)));
        pairing->SetVSFamilyID(static_cast<uint32_t>(entry.VSFamilyID));
        pairing->SetVSFamilyLV(entry.VSFamilyLV);
        pairing->SetVSFamilyName(FixedText(entry.VSFamilyName, sizeof(entry.VSFamilyName)));
        world->SetFBFirstOpen(1);
    }
    return true;
}

// The GameServer opens the instance of this map: copy 0 starts again and is stepped every frame.
bool OnMOpenAnswerFB(void*, int, const tagMOpenAnswerFB&) {
    // Only copy 0 is opened; other copies keep their state.
    GameWorld* world = GetGameWorldManager()->GetGameWorldByIndex(0);
    if (world == nullptr) {
        LogError("GameControlerManager::OnMOpenAnswerFB curGameWorld == NULL");
        return false;
    }
    world->GetGameFB()->Clear();
    world->SetFBFirstOpen(1);
    return true;
}

// The family war's end needs nothing of the map server: the packet is taken.
bool OnMFamilyWarEnd(void*, int, const tagMFamilyWarEnd&) { return true; }

bool OnLMUpdataLastOrderId(void*, int, const tagLMUpdataLastOrderId& record) {
    const int playerID = static_cast<int>(record.PlayerID);
    Player* player = GetGameWorldManager()->GetPlayerManager()->FindPlayerByID(playerID);
    // Bounded by the field size so that an unterminated order id is still read safely.
    const std::string orderID(record.OrderId, strnlen(record.OrderId, sizeof(record.OrderId)));
    // For a missing or logging-off player the id is logged and dropped, but true is still
    // returned, so the packet counts as handled.
    if (player == nullptr || player->GetIsLoginOff() != 0) {
        LogWarning("PlayerID = %d  IsLoginOff! when GameControlerManager::OnLMUpdataLastOrderId  got  orderid = %s",
                   playerID, orderID.c_str());
        return true;
    }
    player->SetLastOrderId(orderID.c_str());
    return true;
}
} // namespace

// The server controllers live as long as the process's game logic; start-up only binds the dispatchers.
GameControlerManager::GameControlerManager() {
    // The server controllers are created before anything else can add to the list, which puts them
    // at positions 0 to 2.
    CreateServerControlers();
}
GameControlerManager::~GameControlerManager() = default;

void GameControlerManager::CreateServerControlers() {
    // A second call does nothing, so the list never holds more than three server controllers and
    // kServerControlerCount stays correct.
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
    // Read errors from both parsers go to this one guard, which lives in the login controller;
    // BindDispatchers therefore needs the server controllers to exist.
    ClientPacketGuard& guard = m_LoginControler->GetGuard();
    guard.Bind(m_ServerPacketParse);
    m_ServerToServerPacketParse.OnReadError.Bind(
        [](void* owner, int index, const char* data, int length) {
            // The owner pointer is the guard passed as Bind's second argument, cast back here.
            static_cast<ClientPacketGuard*>(owner)->OnError(index, data, length, true);
        },
        &guard);
    ServerPacketClosures& closures = m_ServerToServerPacketParse.Closures;
    // The manager is passed as the owner, but these handlers ignore it and reach the worlds
    // through GetGameWorldManager.
    closures.OnMInitFamilyWarFB.Bind(&OnMInitFamilyWarFB, this);
    closures.OnMOpenAnswerFB.Bind(&OnMOpenAnswerFB, this);
    closures.OnMFamilyWarEnd.Bind(&OnMFamilyWarEnd, this);
    closures.OnLMUpdataLastOrderId.Bind(&OnLMUpdataLastOrderId, this);
    // The parser keeps only a raw pointer to the poster, so the manager's unique_ptr keeps it
    // alive for as long as the parser member exists.
    m_ServerScriptPoster = std::make_unique<ServerScriptPoster>();
    m_ServerToServerPacketParse.SetScriptPoster(m_ServerScriptPoster.get());
    m_LoginControler->BindClosures();
}

// Only the server controllers outlive a run; a copy controller left in the list would be stepped
// with the next run's copies and never freed.
void GameControlerManager::DeleteCopyControlers() {
    m_GameControlers.Clear();
    // Trimming runs from the back. With 2 copies the list holds 3 + 6 = 9 entries, so indices 8
    // down to 3 are deleted. If no server controllers exist, everything is removed.
    const int keep = m_MapServerLoginControler != nullptr ? kServerControlerCount : 0;
    while (m_Controlers.Count() > keep)
        m_Controlers.Delete(m_Controlers.Count() - 1);
}

void GameControlerManager::CreateGameWorldControlers(int copyCount) {
    // Without this step a new run would append its controllers after the old ones. With it, copy
    // i's controllers land at positions 3 + 3i to 5 + 3i.
    DeleteCopyControlers();
    for (int i = 0; i < copyCount; ++i) {
        auto* controler = new GameControler();
        controler->Init(i, this);
        m_GameControlers.Add(controler);
    }
    // Init reaches every controller, the server ones included, on each run and only after every
    // copy's controllers exist.
    for (int i = 0; i < m_Controlers.Count(); ++i)
        m_Controlers.GetAt(i)->Init(this);
}

// The first argument is unused. The three controllers run in a fixed order: server login, link,
// then data save.
void GameControlerManager::ProcessServerControlers(int, uint32_t tick) {
    static const std::string kLoginSection = "m_MapServerLoginControler";
    static const std::string kLinkSection = "m_LoginControler";
    static const std::string kSaveSection = "m_DataSaveControler";
    if (m_MapServerLoginControler == nullptr)
        return;
    {
        ProfileSection section(kLoginSection);
        m_MapServerLoginControler->OnProcess(tick);
    }
    {
        ProfileSection section(kLinkSection);
        m_LoginControler->OnProcess(tick);
    }
    ProfileSection section(kSaveSection);
    m_DataSaveControler->OnProcess(tick);
}

void GameControlerManager::ProcessGameWorld(int, uint32_t tick) {
    // A null entry for the current index is logged, and this frame's copy step is skipped.
    GameControler* controler = m_GameControlers.GetAt(GetGameWorldManager()->GetCurGameWorldIndex());
    if (controler == nullptr) {
        LogError("GameControlerManager::ProcessGameWorld curGameWorldControler == NULL");
        return;
    }
    controler->Process(tick);
}

void GameControlerManager::ProcessPlayerPackets(uint32_t tick) {
    // The test hook runs before any packet is read.
    if (OnProcessPlayerPackets)
        OnProcessPlayerPackets(tick);
    GameWorld* world = GetGameWorldManager()->GetCurrentGameWorld();
    if (world == nullptr)
        return;
    MapCopyPlayerManager* players = world->GetMapCopyPlayerManager();
    ClientPacketGuard& guard = m_LoginControler->GetGuard();
    MMORPG::MMORPGPacket_Stack packet;
    // The index is advanced by hand because dispatching a packet can remove the player from the
    // copy list.
    for (int i = 0; i < players->GetPlayerCount();) {
        Player* player = players->GetPlayerByIndex(i);
        // Players that are absent or logging off keep their queues unread this frame.
        if (player == nullptr || player->GetIsLoginOff() != 0) {
            ++i;
            continue;
        }
        // The scripts finished the pay order they had in the last frame: the next kept one is theirs.
        if (player->GetRechargeHandOnDue())
            player->HandOnRecharge();
        while (player->GetPacketCount() > 0) {
            if (!player->PopPacket(&packet))
                continue;
            DispatchPlayerPacket(*player, packet, tick, guard);
            // A logout or a kick may have freed the player: what it still had queued is not read.
            if (player->IsEmpty() || player->GetIsLoginOff() != 0)
                break;
        }
        // A player that left the copy moved the next one into its place.
        if (players->GetPlayerByIndex(i) == player)
            ++i;
    }
}

void GameControlerManager::DispatchPlayerPacket(Player& player, MMORPG::MMORPGPacket& packet, uint32_t tick,
                                                ClientPacketGuard& guard) {
    if (packet.SessionID() != player.GetSessionID()) {
        LogWarning("curPack.SessionID() != curPlayer->GetSessionID() curPack.SessionID() = 0x%08x "
                   "curPlayer->GetSessionID() = 0x%08x",
                   packet.SessionID(), player.GetSessionID());
        return;
    }
    // The index is taken before dispatch, while the player is known to be valid.
    const int index = player.GetIndex();
    switch (packet.Type()) {
    case kKindClientPacket:
        DispatchClientPacket(m_ServerPacketParse, guard, index, tick, packet.Data(), packet.Length());
        return;
    case kKindServerPacket:
        // A packet the server parser rejects is reported to the guard with its raw bytes.
        if (!m_ServerToServerPacketParse.OnRecvPacket(index, static_cast<int>(tick), packet.Data(), packet.Length()))
            guard.OnError(index, packet.Data(), packet.Length(), true);
        return;
    case kKindMergePacket:
        OnRecvMergeLogicPack(player, packet, tick);
        return;
    default:
        OnRecvSpecialPacket(&player, packet);
        return;
    }
}

void GameControlerManager::OnRecvMergeLogicPack(Player& player, MMORPG::MMORPGPacket& packet, uint32_t tick) {
    const char* data = packet.Data();
    const int length = packet.Length();
    // An empty packet gets type 0 only for the dump, so even a zero-length packet is logged before
    // the length check returns.
    const uint8_t type = length > 0 ? static_cast<uint8_t>(data[0]) : 0;
    const std::string dump = type == ServerDefine::dgMergeRegisterResult ? tagMPRegisterPlayerResult::Dump(data, length)
                             : type == ServerDefine::dgMergeQueryNewAccount
                                 ? tagMPQueryRegisterResult::Dump(data, length)
                                 : PacketDumpLimit::Dump(data, length, true);
    LogNotice("%s pack = %s", "GameControlerManager::OnRecvMergeLogicPack", dump.c_str());
    if (length < 1)
        return;
    std::string converted;
    // A register result is rebuilt as the GameServer's record and fed through the server-to-server
    // parser, so the handlers that serve the GameServer's form handle it too.
    if (type == ServerDefine::dgMergeRegisterResult) {
        tagMPRegisterPlayerResult result;
        // A ReadData result of 0 drops the packet without reaching the parser or the guard.
        if (result.ReadData(data, length) == 0)
            return;
        tagGMMergeRegisterPlayerResult record;
        record.Result = result.Result;
        record.SetErrorMsg(result.ErrorMsg);
        record.SetAccount(result.Account);
        record.SetPwd(result.Pwd);
        const char* bytes = record.GetBuffer();
        converted.assign(bytes, static_cast<size_t>(record.GetLength()));
    } else if (type == ServerDefine::dgMergeQueryNewAccount) {
        tagMPQueryRegisterResult result;
        if (result.ReadData(data, length) == 0)
            return;
        tagGMMergeQueryNewAccountResult record;
        record.Result = result.Result;
        record.SetAccount(result.Account);
        record.SetPwd(result.Pwd);
        const char* bytes = record.GetBuffer();
        converted.assign(bytes, static_cast<size_t>(record.GetLength()));
    } else {
        return;
    }
    LogNotice("%s pack = %s", "GameControlerManager::OnRecvMergeLogicPack",
              ServerPacketDump(converted.data(), static_cast<int>(converted.size())).c_str());
    if (!m_ServerToServerPacketParse.OnRecvPacket(player.GetIndex(), static_cast<int>(tick), converted.data(),
                                                  static_cast<int>(converted.size())))
        m_LoginControler->GetGuard().OnError(player.GetIndex(), data, length, true);
}

void GameControlerManager::StopGameControlers(const std::function<void()>& releaseGameData) {
    // Stop runs in list order: the server controllers first, then each copy's NPC, player and
    // ground-item controllers.
    for (int i = 0; i < m_Controlers.Count(); ++i) {
        LogNotice("Stop GameControlers(%d)...", i);
        m_Controlers.GetAt(i)->Stop();
    }
    // Copy controllers are removed after all of them have stopped; the three server controllers
    // stay for a later run.
    DeleteCopyControlers();
    LogNotice("Clear GameWorld...");
    GetGameWorldManager()->Clear();
    LogNotice("Clear GameData...");
    // An empty function skips the release step.
    if (releaseGameData)
        releaseGameData();
}
