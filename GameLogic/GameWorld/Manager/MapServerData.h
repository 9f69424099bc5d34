#pragma once
#include "Platform/SharedMem.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

// The status block the map manager reads for each map server process, 2200 bytes little-endian.
// "Written" fields are the server's; the requests, the start option and the command are the
// manager's, and the server clears a request or the command once it has acted on it.
#pragma pack(push, 1)
struct tagMapServerData {
    uint32_t ObjCount;           // written: live game objects
    uint32_t OnlinePlayerCount;  // written: registered players
    uint32_t MaxPlayerCount;     // written: player limit
    uint32_t FPS;                // written: frames per second of the frame step
    uint32_t ItemPoolUsed;       // written: items of the item pool in use
    uint32_t ItemPoolCount;      // written: items held by the item pool
    uint32_t ServerState;        // written: 0 to 6
    uint32_t Running;            // written: 1
    uint32_t ManagerValue;       // the manager's own
    uint32_t WindowHandle;       // written: 0, the manager reaches the console by its control socket
    uint32_t ProcessID;          // written
    uint32_t XMLCount;           // written: entries of the XML loader's cache
    uint32_t NetPacketCount;     // written: packets held by the network library
    uint32_t UsedGameWorldCount; // written: world copies in use
    uint32_t UsedPlayerCount;    // written: players in use in the player pool
    uint32_t ItemRecordCount;    // written: item records held by the item factory
    float BackupCost;            // written: last real-time backup in ms
    uint32_t CloseRequest;       // read: not 0 closes the server
    uint32_t StartOption;        // read when start-up completes
    uint8_t Reserved[4];
    char AdminCmd[1024];         // read: run by the scripts, then cleared
    char ErrorText[1024];        // written: last script or log error
    uint32_t InitRequest;        // read: not 0 sets the initialised state
    uint8_t LogCounters[7];      // written: the log sink's counters
    char LogStatusText1[20];     // written in the log-error state
    char LogStatusText2[20];     // written in the log-error state
    char ErrorTime[21];          // written: time of the last script error
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "the block is little-endian");
static_assert(sizeof(tagMapServerData) == 2200);
static_assert(offsetof(tagMapServerData, BackupCost) == 64 && sizeof(float) == 4);
static_assert(offsetof(tagMapServerData, CloseRequest) == 68);
static_assert(offsetof(tagMapServerData, StartOption) == 72);
static_assert(offsetof(tagMapServerData, AdminCmd) == 80);
static_assert(offsetof(tagMapServerData, ErrorText) == 1104);
static_assert(offsetof(tagMapServerData, InitRequest) == 2128);
static_assert(offsetof(tagMapServerData, LogCounters) == 2132);
static_assert(offsetof(tagMapServerData, LogStatusText1) == 2139);
static_assert(offsetof(tagMapServerData, LogStatusText2) == 2159);
static_assert(offsetof(tagMapServerData, ErrorTime) == 2179);

// The status block of this process, "<server name>_<real map id>_Config". Without a block (it could
// not be made; the reason is logged) every reader answers 0 or empty and every writer does nothing.
class MapServerData {
public:
    MapServerData(const std::string& serverName, int mapID);
    MapServerData(const MapServerData&) = delete;
    MapServerData& operator=(const MapServerData&) = delete;

    static std::string BlockName(const std::string& serverName, int mapID);
    const std::string& GetServerName() const { return m_ServerName; }
    int GetMapID() const { return m_MapID; }
    // The record, or null without a block.
    tagMapServerData* GetData() const { return m_Block.GetData(); }

    int GetStartOption() const;
    // The error closures of the scripts and of the log sink. The text keeps 1023 bytes at most so
    // it always ends inside its field; the time is "%d-%02d-%02dT%02d:%02d:%02d" in local time.
    void SetErrorText(const std::string& text);
    void SetErrorTime(std::time_t when);
    void SetErrorTime(const std::tm& local);

    // The manager's requests: true once for each request written, which is cleared by taking it.
    bool TakeCloseRequest();
    bool TakeInitRequest();
    // The command text (empty when none) and the field cleared.
    std::string TakeAdminCommand();

private:
    std::string m_ServerName;
    int m_MapID;
    AShareStructObj<tagMapServerData> m_Block;
    // The log sink's error closure may run on any thread that logs.
    std::mutex m_ErrorMutex;
};

// Copies at most limit bytes of text into a field of size bytes and fills the rest with zeros.
void CopyStatusText(char* field, size_t size, const std::string& text, size_t limit);
