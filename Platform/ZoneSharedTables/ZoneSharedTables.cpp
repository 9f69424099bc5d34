/*
 * Bridges the zone's shared-table interface to process-wide state and the world tables. The two
 * init states, the block's version and the reload count live in the SharedState singleton, while
 * m_LocalVersion records the version this object last took. Table reloads go through the anonymous
 * Reload helper, which turns a refused ReloadWorldTables into a bounded C string for the caller.
 * LoadTables and RefreshToVersion advance m_LocalVersion only after the tables read, and the
 * message handler is read under m_Mutex so another thread can swap it.
 */
#include "Platform/ZoneSharedTables/ZoneSharedTables.h"

#include "Platform/ZoneSharedTables/SharedState.h"
#include "Platform/ZoneSharedTables/WorldTables.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// States outside the enum's range are logged and dropped by both setters, so the stored state
// keeps its last accepted value.
bool ValidState(int state) {
    return state >= sdlNone && state <= sdlLoaded;
}

bool Reload(char* reason, int reasonSize) {
    std::string refusal;
    if (ReloadWorldTables(refusal))
        return true;
    if (reason != nullptr && reasonSize > 0) {
        // Leaves room for the terminator: with reasonSize 8 and a 20-character refusal, 7 bytes
        // are copied and reason[7] becomes the NUL.
        const size_t n = std::min(refusal.size(), static_cast<size_t>(reasonSize) - 1);
        std::memcpy(reason, refusal.data(), n);
        reason[n] = '\0';
    }
    return false;
}
} // namespace

uint32_t MapServerDataBlock::GetVersion() {
    return SharedState::Instance().Version();
}
void MapServerDataBlock::SetVersion(uint32_t version) {
    SharedState::Instance().SetVersion(version);
}
void MapServerDataBlock::SetReloaded() {
    SharedState::Instance().AddReload();
}
int MapServerDataBlock::GetReloadCount() {
    return SharedState::Instance().Load(&SharedState::Record::ReloadCount);
}

// The version goes into the block only with tables that read, so the same version sent again
// tries once more.
bool MapServerDataBlock::LoadTables(uint32_t version, char* reason, int reasonSize) {
    if (!Reload(reason, reasonSize))
        return false;
    SetVersion(version);
    m_Owner.m_LocalVersion = version;
    SetReloaded();
    return true;
}

int ZoneSharedTables::GetSysTableInitState() {
    return SharedState::Instance().Load(&SharedState::Record::TableState);
}

void ZoneSharedTables::SetSysTableInitState(int state) {
    if (!ValidState(state)) {
        LogError("ZoneSharedTables: table state %d refused", state);
        return;
    }
    SharedState::Instance().Store(&SharedState::Record::TableState, state);
}

int ZoneSharedTables::GetPyShareDataInitState() {
    return SharedState::Instance().Load(&SharedState::Record::PyState);
}

void ZoneSharedTables::SetPyShareDataInitState(int state) {
    if (!ValidState(state)) {
        LogError("ZoneSharedTables: Python data state %d refused", state);
        return;
    }
    SharedState::Instance().Store(&SharedState::Record::PyState, state);
}

// Our tables are per process, read from the map folder: the version's tables are those files as
// they are now. Before the first load there is nothing to read again.
bool ZoneSharedTables::RefreshToVersion(uint32_t version, char* reason, int reasonSize) {
    // A matching version skips the reload, and so does the case with no tables yet, where the new
    // version is still recorded as current.
    if (m_LocalVersion != version && CurrentWorldTables() != nullptr && !Reload(reason, reasonSize))
        return false;
    m_LocalVersion = version;
    return true;
}

void ZoneSharedTables::PostWindowMessage(uint32_t message) {
    SharedTablesMessageFunc handler;
    void* context;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Copied under the lock and called after it is released, so a handler that calls
        // SetMessageHandler does not block on the non-recursive mutex.
        handler = m_Handler;
        context = m_HandlerContext;
    }
    if (handler)
        handler(context, message);
}

void ZoneSharedTables::SetMessageHandler(SharedTablesMessageFunc func, void* context) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handler = func;
    m_HandlerContext = context;
}
