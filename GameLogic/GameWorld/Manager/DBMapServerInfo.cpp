/*
 * Keeps this map server's named counters and saves them to the DataServer. The manager creates a
 * record the first time a log id and message pair is asked for, and returns the same record
 * afterwards. Each record holds a tagDBMapServerInfo. A save copies the record's bytes into a
 * string-type carrier and sends that carrier through the player net link's proxy.
 */
#include "GameLogic/GameWorld/Manager/DBMapServerInfo.h"

#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Records/PlayerServer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr uint16_t kSystemPlayerIndex = 0xFFFF;
constexpr uint8_t kTowardsDataServer = 2;
} // namespace

DBMapServerInfo::~DBMapServerInfo() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

std::string DBMapServerInfo::GetMsg() const {
    const char* msg = m_Record.Msg;
    return std::string(msg, strnlen(msg, sizeof(m_Record.Msg)));
}

void DBMapServerInfo::SetMsg(const std::string& text) {
    std::memset(m_Record.Msg, 0, sizeof(m_Record.Msg));
    // The text may fill all 20 bytes with no terminator, which is why GetMsg reads with strnlen.
    std::memcpy(m_Record.Msg, text.data(), std::min(text.size(), sizeof(m_Record.Msg)));
}

int DBMapServerInfo::GetTime() const {
    const double time = m_Record.Time;
    // A NaN value reads as 0. Out-of-range values are clamped before the cast, so the cast never
    // overflows. For example, 3.9 reads as 3, -3.9 reads as -3, and 1e10 reads as the largest int.
    if (std::isnan(time))
        return 0;
    if (time >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (time <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(time);
}

void DBMapServerInfo::DataServer_SaveInfo() const {
    IMapServerNetProxy* proxy = GetPlayerNetLink().GetNetProxy();
    // Without a net proxy, the save is skipped and nothing is queued.
    if (proxy == nullptr)
        return;
    tagBDStringTypeSend carrier;
    carrier.Type = SaveStringType;
    // The carrier holds the whole fixed-length record as raw bytes, tagged with SaveStringType.
    carrier.SetData(std::string(m_Record.GetBuffer(), tagDBMapServerInfo::LENGTH));
    const char* bytes = carrier.GetBuffer();
    SendBurst::SendPacket(proxy, 0, 0, 0, kSystemPlayerIndex, kTowardsDataServer, bytes, carrier.GetLength());
}

DBMapServerInfoManager::~DBMapServerInfoManager() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

DBMapServerInfo* DBMapServerInfoManager::GetDBMapServerInfo(int logID, const std::string& msg) {
    // For example, log id 7 with the message "kill" is stored under the key "7_kill". The key uses
    // the full message, while the record keeps only its first 20 bytes.
    const std::string key = std::to_string(logID) + "_" + msg;
    if (DBMapServerInfo* found = m_Infos.Find(key))
        return found;
    auto* info = new DBMapServerInfo();
    info->SetLogID(logID);
    info->SetMsg(msg);
    m_Infos.AddEx(key, info);
    return info;
}

void DBMapServerInfoManager::DataServer_SaveAllInfo() {
    for (int i = 0; i < m_Infos.Count(); ++i)
        m_Infos.GetAt(i)->DataServer_SaveInfo();
}
