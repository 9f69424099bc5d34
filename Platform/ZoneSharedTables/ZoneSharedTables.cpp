#include "Platform/ZoneSharedTables/ZoneSharedTables.h"

#include "Platform/ZoneSharedTables/SharedState.h"
#include "Platform/ServerLog.h"

namespace {
bool ValidState(int state) {
    return state >= sdlNone && state <= sdlLoaded;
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

void ZoneSharedTables::RefreshToVersion(uint32_t version) {
    m_LocalVersion = version;
}

void ZoneSharedTables::PostWindowMessage(uint32_t message) {
    SharedTablesMessageFunc handler;
    void* context;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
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
