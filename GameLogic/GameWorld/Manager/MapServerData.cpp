/*
 * Reads and writes this process's status block in shared memory. The constructor opens the block
 * by its name, the error writers fill their fields under one mutex, and the Take methods hand each
 * manager request or command to the server once, clearing it as they read. Every method checks
 * GetData first, so without a block reads give 0 or empty and writes do nothing.
 */
#include "GameLogic/GameWorld/Manager/MapServerData.h"

#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <algorithm>
#include <cstring>

namespace {
// The requests are single words the manager sets; taking one must not lose a request written
// between reading and clearing it.
bool TakeWord(tagMapServerData* data, size_t offset) {
    if (data == nullptr)
        return false;
    auto* word = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(data) + offset);
    // Exchanging with 0 returns the old word and clears it in one step, so a request the manager
    // writes just after this still stays set for the next take.
    return __atomic_exchange_n(word, 0u, __ATOMIC_ACQ_REL) != 0;
}
} // namespace

// The length is the smallest of the three bounds. For example, with limit 19 and size 21, a
// 25-byte text keeps 19 bytes and two zeros.
void CopyStatusText(char* field, size_t size, const std::string& text, size_t limit) {
    const size_t length = std::min({text.size(), limit, size});
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, size - length);
}

std::string MapServerData::BlockName(const std::string& serverName, int mapID) {
    // For example, server "S" and map 101 give "S_101_Config".
    return FormatText("%s_%d", serverName.c_str(), mapID) + "_Config";
}

MapServerData::MapServerData(const std::string& serverName, int mapID)
    : m_ServerName(serverName), m_MapID(mapID), m_Block(BlockName(serverName, mapID)) {
    // Not an error-level line: the log-error state is for the scripts and the log sink.
    if (!m_Block.GetSharedMem().IsValid())
        LogWarning("%s", m_Block.GetSharedMem().GetErrorText().c_str());
}

int MapServerData::GetStartOption() const {
    const tagMapServerData* data = GetData();
    return data == nullptr ? 0 : static_cast<int>(data->StartOption);
}

void MapServerData::SetErrorText(const std::string& text) {
    tagMapServerData* data = GetData();
    if (data == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    // Keeping size - 1 bytes (1023 of 1024) always leaves at least one zero at the end of the
    // field.
    CopyStatusText(data->ErrorText, sizeof(data->ErrorText), text, sizeof(data->ErrorText) - 1);
}

void MapServerData::SetErrorTime(std::time_t when) {
    std::tm local{};
    // localtime_r fills the broken-down local time without sharing a static buffer.
    localtime_r(&when, &local);
    SetErrorTime(local);
}

void MapServerData::SetErrorTime(const std::tm& local) {
    tagMapServerData* data = GetData();
    if (data == nullptr)
        return;
    const std::string text = FormatText("%d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    // With a four-digit year the text is 19 characters, and the 21-byte field keeps two zeros
    // after it. A longer year loses its last characters.
    CopyStatusText(data->ErrorTime, sizeof(data->ErrorTime), text, 19);
}

bool MapServerData::TakeCloseRequest() { return TakeWord(GetData(), offsetof(tagMapServerData, CloseRequest)); }

bool MapServerData::TakeInitRequest() { return TakeWord(GetData(), offsetof(tagMapServerData, InitRequest)); }

std::string MapServerData::TakeAdminCommand() {
    tagMapServerData* data = GetData();
    if (data == nullptr || data->AdminCmd[0] == 0)
        return std::string();
    // The manager need not end the text inside the field.
    std::string text(data->AdminCmd, strnlen(data->AdminCmd, sizeof(data->AdminCmd)));
    // Zeroing the whole field makes the next take return empty until the manager writes a new
    // command.
    std::memset(data->AdminCmd, 0, sizeof(data->AdminCmd));
    return text;
}
