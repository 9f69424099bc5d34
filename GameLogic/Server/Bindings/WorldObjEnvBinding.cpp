/*
 * Supplies the three environments that the game objects, the item code and the login code call
 * back into. Each is a thin forwarder to one GameWorldManager, its game logic, the shared game
 * data or the script host. InstallWorldObjEnv builds all three for a manager and hands them to
 * their setters, replacing any built by an earlier call. The shared data and the map file loader
 * are fetched anew on every call, so the getters answer null, 0 or -1 when these are absent
 * instead of failing.
 */
#include "GameLogic/Server/Bindings/WorldObjEnvBinding.h"

#include "GameLogic/GameWorld/Item/ItemEnv.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/ManagerLoginHost.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/GameWorld/Player/PlayerLoginHost.h"
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "GameLogic/PythonHost/PyObj.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "Platform/Exception.h"
#include "Platform/Interfaces/IGameTables.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {
// Destination code passed to SendServerRecord for records meant for the GameServer.
constexpr uint8_t kTowardsGameServer = 6;

// The world as its game objects see it.
class WorldObjEnv final : public IGameObjEnv {
public:
    // Holds no state besides the manager pointer, which every forwarding method dereferences, so
    // the manager must outlive this object.
    explicit WorldObjEnv(GameWorldManager* manager) : m_Manager(manager) {}

    bool GetInitOK() override { return m_Manager->GetInitOK(); }
    IPY_VornCurMapData* GetCurMapData() override {
        IGameData* data = GameData_GetGameDataPtr();
        return data == nullptr ? nullptr : data->GetCurMapData();
    }
    int GetEffectRefreshCount() override {
        IGameData* data = GameData_GetGameDataPtr();
        return data == nullptr ? 0 : data->GetEffectRefreshCount();
    }
    IPY_VornEffectRefreshData* GetEffectRefreshAt(int index) override {
        IGameData* data = GameData_GetGameDataPtr();
        return data == nullptr ? nullptr : data->GetEffectRefreshAt(index);
    }
    IPY_VornMapInfo* GetMapInfo(int mapID) override {
        IGameData* data = GameData_GetGameDataPtr();
        return data == nullptr ? nullptr : data->GetMapInfo(static_cast<uint32_t>(mapID));
    }
    const tagVornMapFile* GetMapFileByDataMapID(int dataMapID) override {
        IMapFileLoader* loader = GameData_GetMapFileLoader();
        return loader == nullptr ? nullptr : loader->GetMapFileByDataMapID(static_cast<uint32_t>(dataMapID));
    }
    const tagVornMapFile* GetMapFileByID(int mapID) override {
        IMapFileLoader* loader = GameData_GetMapFileLoader();
        return loader == nullptr ? nullptr : loader->GetMapFileByID(static_cast<uint32_t>(mapID));
    }
    int GetMapCopyEntryCount(int dataMapID) override {
        IMapFileLoader* loader = GameData_GetMapFileLoader();
        return loader == nullptr ? 0 : loader->GetCopyEntryCount(static_cast<uint32_t>(dataMapID));
    }
    const tagVornMapCopyEntry* GetMapCopyEntryAt(int dataMapID, int index) override {
        IMapFileLoader* loader = GameData_GetMapFileLoader();
        return loader == nullptr ? nullptr : loader->GetCopyEntryAt(static_cast<uint32_t>(dataMapID), index);
    }
    int GetRealMapID() override { return m_Manager->GetRealMapID(); }
    int GetMapID() override { return m_Manager->GetMapID(); }
    CConfigEx* GetConfig() override { return m_Manager->GetConfig(); }
    // A slot that exists but is empty counts as no player, so callers see null in both cases.
    IPlayerObj* FindPlayerByIndex(int index) override {
        Player* player = m_Manager->GetPlayerManager()->GetPlayerByIndex(index);
        return player == nullptr || player->IsEmpty() ? nullptr : player;
    }
    bool IsDebugMarkerPresent() override { return ::IsDebugMarkerPresent(); }
    // This hook is optional: without an NPCAppearWarn class script nothing happens. The tick goes
    // as unsigned ("I") and the NPC ID as signed ("i"). A failed tuple build clears the Python
    // error, and Py_XDECREF accepts the null result of a failed call.
    void OnNPCAppearWarn(uint32_t tick, int npcID) override {
        tagIniScript* script = GetClientScriptLoader()->FindClassScript("NPCAppearWarn");
        if (script == nullptr)
            return;
        PyObject* args = Py_BuildValue("(Ii)", tick, npcID);
        if (args == nullptr) {
            PyErr_Clear();
            return;
        }
        PyObject* result = CPythonScriptEx::GetInstance()->CallFunctionAndRelease(script->ScriptName, script->FuncName, args);
        Py_XDECREF(result);
    }
    // An index with no player still queues the event, with player ID 0.
    void QueuePlayerEvent(int playerIndex, const char* eventName) override {
        Player* player = m_Manager->GetPlayerManager()->GetPlayerByIndex(playerIndex);
        ::QueuePlayerEvent(playerIndex, player ? player->GetID() : 0, eventName, m_Manager->GetTick());
    }
    uint32_t GetTick() override { return m_Manager->GetTick(); }
    // There are three outcomes. Missing means no class script is registered under the name and the
    // call is never made; otherwise the call's result gives Done or Failed.
    ClassScriptCall CallFlyObjScript(const char* className, int flyObjID) override {
        if (GetClientScriptLoader()->FindClassScript(className) == nullptr)
            return ClassScriptCall::Missing;
        return ::CallFlyObjScript(className, flyObjID, m_Manager->GetTick()) ? ClassScriptCall::Done
                                                                              : ClassScriptCall::Failed;
    }
    void DeletePlayerByIndex(int playerIndex) override {
        m_Manager->GetPlayerManager()->DeletePlayerByIndex(playerIndex);
    }
    // This hook and the player-data and frame hooks below only forward to this manager's game
    // logic, which keeps whatever they record.
    void OnPlayerDataLeaving(int playerID, const char* save, size_t length) override {
        GetGameLogic(m_Manager)->OnPlayerLeaving(playerID, save, length);
    }
    void OnPlayerDataStays(int playerID) override { GetGameLogic(m_Manager)->OnPlayerStays(playerID); }
    void OnPlayerDataTaken(int playerID, uint64_t end) override {
        GetGameLogic(m_Manager)->OnPlayerDataTaken(playerID, end);
    }
    uint64_t OnPlayerFrameHeld(int playerID, uint8_t kind, const char* data, size_t length) override {
        return GetGameLogic(m_Manager)->HoldFrame(playerID, kind, data, length);
    }
    void OnPlayerFrameSent(uint64_t frame, uint64_t end) override {
        GetGameLogic(m_Manager)->OnFrameSent(frame, end);
    }
    void OnPlayerValueChanged(int playerID) override { GetGameLogic(m_Manager)->RecordAtFrameEnd(playerID); }
    void OnPlayersExchanged(int playerID, int otherID) override {
        GetGameLogic(m_Manager)->KeepTogether(playerID, otherID);
    }
    void OnLoginDataOutdated(int playerID, uint32_t crc, uint32_t length) override {
        GetGameLogic(m_Manager)->OnLoginDataOutdated(playerID, {crc, length});
    }
    int GetLineID() override { return GetGameLogic(m_Manager)->GetLineID(); }
    // Returns false when copyIndex names no game world, and changes nothing.
    bool SetCopyPropertyID(int copyIndex, uint32_t propertyID) override {
        GameWorld* world = m_Manager->GetGameWorldByIndex(copyIndex);
        if (world == nullptr)
            return false;
        world->SetPropertyID(propertyID);
        return true;
    }
    int GetMapLineNo(int mapID, int copyMapID) override {
        IMapFileLoader* loader = GameData_GetMapFileLoader();
        // Gives -1 when the map file loader is absent, the same value WorldSharedData::GetLineID
        // uses.
        return loader == nullptr ? -1 : loader->GetLineNo(static_cast<uint32_t>(mapID), copyMapID);
    }
    void SendToGameServer(const char* data, int length) override {
        // When SendServerRecord reports failure, the same bytes go to the base class's
        // SendToGameServer instead.
        if (!SendServerRecord(kTowardsGameServer, data, length))
            IGameObjEnv::SendToGameServer(data, length);
    }

private:
    GameWorldManager* m_Manager;
};

// The items' world: the shared item table, the manager's pack settings and item pool, and the
// client registration's parse script.
class WorldItemEnv final : public IItemEnv {
public:
    // Like WorldObjEnv, it holds only the manager pointer.
    explicit WorldItemEnv(GameWorldManager* manager) : m_Manager(manager) {}

    IPY_VornItem* FindItemData(int itemTypeID) override {
        IGameData* data = GameData_GetGameDataPtr();
        return data == nullptr ? nullptr : data->GetItemByTypeID(static_cast<uint32_t>(itemTypeID));
    }
    int GetPackSetting(const std::string& key) override { return m_Manager->GetPackConfig()->ReadInt(key); }
    ItemFactory* GetItemFactory() override { return m_Manager->GetItemFactory(); }
    // The answer stays non-dictionary and empty when the parse script fails or the holder still
    // wraps the object it started with. Only a replaced object is read as a dictionary.
    ItemUserDataAnswer ParseItemUserData(const std::string& userData) override {
        ItemUserDataAnswer answer;
        CPyDictObj dict;
        PyObject* empty = dict.Get();
        if (!CallParseItemUserData(userData, dict) || dict.Get() == empty)
            return answer;
        answer.IsDictionary = true;
        // Keys and values must be texts; the first that is not ends the reading with its message.
        try {
            CPyListObj keys = dict.Keys();
            // Each key's value is read as a list of texts. An entry is added only after its whole
            // list has been read, so after an error Entries holds the keys finished before it and
            // Error holds the message.
            for (int32_t i = 0; i < keys.Size(); ++i) {
                std::string key = keys[i].AsString();
                CPyListObj values(dict[key]);
                std::vector<std::string> texts;
                for (int32_t v = 0; v < values.Size(); ++v)
                    texts.push_back(values[v].AsString());
                answer.Entries.emplace_back(std::move(key), std::move(texts));
            }
        } catch (const std::exception& e) {
            answer.Error = e.what();
        }
        return answer;
    }

private:
    GameWorldManager* m_Manager;
};

// The world manager's registry, and its backup controller for the real-time backups a login asks.
class WorldPlayerLoginHost final : public ManagerLoginHost {
public:
    using ManagerLoginHost::ManagerLoginHost;

    // m_Manager is the manager given to the inherited constructor.
    void RunRealTimeBackup() override { GetGameLogic(m_Manager)->RealTimeBackupVerbose(); }
    // Does nothing when the game logic has no controller manager or that manager has no data save
    // controller.
    void RealTimeBackupSinglePlayer(const std::string& fileName, int playerID) override {
        GameControlerManager* controlers = GetGameLogic(m_Manager)->GetGameControlerManager();
        if (DataSaveControler* saves = controlers ? controlers->GetDataSaveControler() : nullptr)
            saves->RealTimeBackupSinglePlayerLogic(fileName, playerID);
    }
};
} // namespace

// Each call deletes the objects built by the previous call and installs new ones for this manager.
// On the first call the deletes get null and do nothing. The objects then live until the next call
// replaces them.
void InstallWorldObjEnv(GameWorldManager* manager) {
    static WorldObjEnv* env = nullptr;
    delete env;
    env = new WorldObjEnv(manager);
    SetGameObjEnv(env);
    static WorldPlayerLoginHost* host = nullptr;
    delete host;
    host = new WorldPlayerLoginHost(manager);
    SetPlayerLoginHost(host);
    static WorldItemEnv* items = nullptr;
    delete items;
    items = new WorldItemEnv(manager);
    SetItemEnv(items);
}
