#pragma once
#include <cstdint>

class CConfigEx;
class IPlayerObj;
class IPY_VornCurMapData;
class IPY_VornEffectRefreshData;
class IPY_VornMapInfo;
struct tagVornMapCopyEntry;
struct tagVornMapFile;

// The process around the game objects: what the world manager, the player pool, the settings and
// the script host provide. Installed once by the world manager; tests install their own.
class IGameObjEnv {
public:
    virtual ~IGameObjEnv() = default;
    virtual bool GetInitOK() = 0;
    // What the shared data holds for this map; null or 0 while the library is not bound.
    virtual IPY_VornCurMapData* GetCurMapData() = 0;
    virtual int GetEffectRefreshCount() = 0;
    virtual IPY_VornEffectRefreshData* GetEffectRefreshAt(int index) = 0;
    virtual IPY_VornMapInfo* GetMapInfo(int mapID) = 0;
    virtual const tagVornMapFile* GetMapFileByDataMapID(int dataMapID) = 0;
    virtual int GetRealMapID() = 0;     // the map this process serves
    virtual int GetMapID() = 0;         // its data map
    virtual CConfigEx* GetConfig() = 0; // null: every setting takes its default
    virtual IPlayerObj* FindPlayerByIndex(int index) = 0;
    virtual bool IsDebugMarkerPresent() = 0;
    // The script event "NPCAppearWarn" (tick, NPC id).
    virtual void OnNPCAppearWarn(uint32_t tick, int npcID) = 0;
    // Queues the named script event for the player at that pool index with the world's current tick.
    virtual void QueuePlayerEvent(int playerIndex, const char* eventName) = 0;
    // The player manager takes the player at that pool index out of its indexes and its copy, clears
    // it and returns it to the pool.
    virtual void DeletePlayerByIndex(int playerIndex) = 0;
    // Called before a player's data leaves this server with its logout save or its change of map,
    // and again (stays) when the send did not go: the backup must not bring that data back.
    // save, when given, is the save that goes (header and body): its body is the data kept.
    virtual void OnPlayerDataLeaving(int /*playerID*/, const char* /*save*/ = nullptr, size_t /*length*/ = 0) {}
    virtual void OnPlayerDataStays(int /*playerID*/) {}
    // The link took that data's frame, which ends there in its send stream: the data has left once
    // the frame is written, and stays for the next start when the link frees it unwritten.
    virtual void OnPlayerDataTaken(int /*playerID*/, uint64_t /*end*/) {}
    // The data of the two players (other 0: of one) must stand together beside the backup before any
    // frame of this frame leaves: an exchange between them, or a frame that takes something of the
    // player to the GameServer.
    virtual void OnPlayersExchanged(int /*playerID*/, int /*otherID*/) {}
    // A frame about to tell another server that the player took or gave something of value (a mail
    // with items, a take from a mail, a paid order): recorded with the player's data as the frame ends,
    // before it may leave, and sent again on the next link or start until it was written (a family's
    // contribution or upgrade, which names its payer only by its road, is reported instead). Answers
    // the frame's number (0: not recorded, a mirror).
    virtual uint64_t OnPlayerFrameHeld(int /*playerID*/, uint8_t /*kind*/, const char* /*data*/, size_t /*length*/) {
        return 0;
    }
    // Where that frame ends in the link's send stream (0: the link did not take it).
    virtual void OnPlayerFrameSent(uint64_t /*frame*/, uint64_t /*end*/) {}
    // The player got something another server no longer holds for it: its data is recorded as the
    // frame ends.
    virtual void OnPlayerValueChanged(int /*playerID*/) {}
    // A session's save went out and differs from the saved body it logged in with (its CRC-32 and
    // length): a login still carrying that body is older than the save.
    virtual void OnLoginDataOutdated(int /*playerID*/, uint32_t /*crc*/, uint32_t /*length*/) {}
    // The line id the GameServer gave this server when it registered; -1 before.
    virtual int GetLineID() = 0;
    // The shared map list's line number of (map id, copy-map id); -1 for a map it does not list.
    virtual int GetMapLineNo(int mapID, int copyMapID) = 0;
    // Sets the property id of the world copy at that index; false when there is no such copy.
    virtual bool SetCopyPropertyID(int copyIndex, uint32_t propertyID) = 0;
    // The world's tick of the frame in progress (the tick script events carry); 0 without a world.
    virtual uint32_t GetTick() { return 0; }
    // The shared map list's record of a real map id; null for a map it does not list.
    virtual const tagVornMapFile* GetMapFileByID(int /*mapID*/) { return nullptr; }
    // The shared map list's copies of a data map, over every map server that serves it (the lines
    // a player may ask for); 0 and null when there are none.
    virtual int GetMapCopyEntryCount(int /*dataMapID*/) { return 0; }
    virtual const tagVornMapCopyEntry* GetMapCopyEntryAt(int /*dataMapID*/, int /*index*/) { return nullptr; }
    // Calls the class script "FlyObjAttack" or "FlyObjBombOnArrive" with (flying-object id, frame
    // tick). Missing: the client script registration names no such class.
    enum class ClassScriptCall { Done, Missing, Failed };
    virtual ClassScriptCall CallFlyObjScript(const char* /*className*/, int /*flyObjID*/) {
        return ClassScriptCall::Missing;
    }
    // A number from 0 to bound - 1 (0 for a bound below 1) from the process's pseudo-random source.
    virtual int Random(int bound);
    // A record of the map server itself (no session, no player) for the GameServer. Without a link
    // it is logged and dropped.
    virtual void SendToGameServer(const char* data, int length);
};

// Without an installed environment start-up has not finished, there is no map and no player.
void SetGameObjEnv(IGameObjEnv* env);
IGameObjEnv& GetGameObjEnv();
// The current map data of the shared data, or null.
IPY_VornCurMapData* GetCurMapData();

// The world manager's object counters: the serial that gives every object its unique id, and the
// live objects with their peak.
struct GameObjCounters {
    static uint32_t NextSerial();
    static void OnCreate();
    static void OnDestroy();
    static int GetLiveCount();
    static int GetPeakCount();
    static uint32_t GetSerial();
};

// Lines about one game object: "0x%x\t%d\t%s" with its pool index, its id and the text.
void ObjLogNotice(int index, int id, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ObjLogWarning(int index, int id, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ObjLogError(int index, int id, const char* format, ...) __attribute__((format(printf, 3, 4)));
