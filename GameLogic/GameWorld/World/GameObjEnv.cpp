/*
 * Holds the process-wide environment pointer, the object counters and the logging helpers for game
 * objects. Until SetGameObjEnv installs an environment, and again whenever it is given null, every
 * call goes to NoEnv. NoEnv answers with empty results: no init, no map data, no config, no
 * players, and line ids of -1. The counters hand out serial ids and track live and peak object
 * counts. Each ObjLog line is prefixed with the object's pool index in hex and its id.
 */
#include "GameLogic/GameWorld/World/GameObjEnv.h"

#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <cstdarg>
#include <random>

namespace {
class NoEnv final : public IGameObjEnv {
public:
    bool GetInitOK() override { return false; }
    IPY_VornCurMapData* GetCurMapData() override { return nullptr; }
    int GetEffectRefreshCount() override { return 0; }
    IPY_VornEffectRefreshData* GetEffectRefreshAt(int) override { return nullptr; }
    IPY_VornMapInfo* GetMapInfo(int) override { return nullptr; }
    const tagVornMapFile* GetMapFileByDataMapID(int) override { return nullptr; }
    int GetRealMapID() override { return 0; }
    int GetMapID() override { return 0; }
    CConfigEx* GetConfig() override { return nullptr; }
    IPlayerObj* FindPlayerByIndex(int) override { return nullptr; }
    bool IsDebugMarkerPresent() override { return false; }
    void OnNPCAppearWarn(uint32_t, int) override {}
    void QueuePlayerEvent(int, const char*) override {}
    void DeletePlayerByIndex(int) override {}
    int GetLineID() override { return -1; }
    int GetMapLineNo(int, int) override { return -1; }
    bool SetCopyPropertyID(int, uint32_t) override { return false; }
};

NoEnv g_NoEnv;
// Seeded once from std::random_device at start-up, and shared by every Random call.
std::minstd_rand g_Random(std::random_device{}());
// Never null, so GetGameObjEnv dereferences it without a check.
IGameObjEnv* g_Env = &g_NoEnv;

uint32_t g_Serial = 0;
int g_Live = 0;
int g_Peak = 0;

void ObjLog(LogLevel level, int index, int id, const char* format, va_list args) {
    std::string text = FormatTextList(format, args);
    // The index prints as unsigned hex, so index 26 appears as 0x1a.
    LogLine(level, FormatText("0x%x\t%d\t%s", static_cast<unsigned>(index), id, text.c_str()));
}
} // namespace

void SetGameObjEnv(IGameObjEnv* env) {
    // Passing null reinstalls the empty environment instead of leaving a dangling pointer.
    g_Env = env ? env : &g_NoEnv;
}
IGameObjEnv& GetGameObjEnv() {
    return *g_Env;
}

IPY_VornCurMapData* GetCurMapData() {
    return g_Env->GetCurMapData();
}

uint32_t GameObjCounters::NextSerial() {
    // Pre-increment means 0 is not given out until the 32-bit serial wraps.
    return ++g_Serial;
}
uint32_t GameObjCounters::GetSerial() {
    return g_Serial;
}
void GameObjCounters::OnCreate() {
    // The peak only rises, and only on creation.
    if (++g_Live > g_Peak)
        g_Peak = g_Live;
}
void GameObjCounters::OnDestroy() {
    --g_Live;
}
int GameObjCounters::GetLiveCount() {
    return g_Live;
}
int GameObjCounters::GetPeakCount() {
    return g_Peak;
}

// Expands to a variadic wrapper that forwards its va_list once to ObjLog at the given level.
#define OBJ_LOG_FN(Name, Level)                                                                              \
    void Name(int index, int id, const char* format, ...) {                                                  \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        ObjLog(Level, index, id, format, args);                                                              \
        va_end(args);                                                                                        \
    }
OBJ_LOG_FN(ObjLogNotice, LogLevel::Notice)
OBJ_LOG_FN(ObjLogWarning, LogLevel::Warning)
OBJ_LOG_FN(ObjLogError, LogLevel::Error)

int IGameObjEnv::Random(int bound) {
    // A bound below 1 answers 0 rather than building an empty range; a bound of 6 gives 0 to 5.
    if (bound < 1)
        return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(g_Random);
}

void IGameObjEnv::SendToGameServer(const char* data, int length) {
    // Logs the record's first two bytes, or 0 for each byte the record lacks or when data is null.
    LogWarning("no link to the GameServer, record %d/%d dropped",
               length > 0 && data ? static_cast<uint8_t>(data[0]) : 0,
               length > 1 && data ? static_cast<uint8_t>(data[1]) : 0);
}
