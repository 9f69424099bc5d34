#include "ShareDefine/Records/ServerPacketParse.h"

#include "Platform/Exception.h"
#include "ShareDefine/Records/RecordCodec.h"

namespace {
void LogFatal(const ServerPacketEntry& entry, const Exception& e, const char* data, int length) {
    std::string format = std::string("Fatal Error In ") + entry.Closure + ", Message : %s, data : %s";
    LogError(format.c_str(), e.Message.c_str(), entry.Dump(data, length).c_str());
}
} // namespace

uint8_t ServerToServerPacketParse::OnRecvPacket(int playerIndex, int value, const char* data, int length) {
    m_Handled = 0;
    m_PlayerIndex = playerIndex;
    m_Value = value;
    if (!data || length < 2)
        return 0;
    const uint8_t cmd = static_cast<uint8_t>(data[0]);
    const uint8_t subCmd = static_cast<uint8_t>(data[1]);
    const ServerPacketEntry* entry = FindServerPacket(cmd, subCmd);
    if (!entry)
        return 0;
    try {
        m_Handled = 1;
        if (entry->IsBound(Closures)) {
            if (!entry->ReadAndCall(Closures, m_PlayerIndex, data, length))
                OnReadError(m_PlayerIndex, data, length);
        } else if (m_ScriptPoster && m_ScriptPoster->IsPacketRegistered(cmd, subCmd)) {
            m_ScriptPoster->PostPacketAsk(m_PlayerIndex, m_Value, cmd, subCmd,
                                          std::string(data, static_cast<size_t>(length)));
        } else {
            OnUnhandled(m_PlayerIndex, data, length);
        }
    } catch (const Exception& e) {
        LogFatal(*entry, e, data, length);
    }
    return m_Handled;
}

uint8_t ServerPythonPacketParse::OnRecvPacket(int value, const char* data, int length) {
    m_Handled = 0;
    m_Value = value;
    if (!data || length < 2)
        return 0;
    const ServerPacketEntry* entry = FindServerPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1]));
    if (!entry)
        return 0;
    try {
        m_Handled = 1;
        if (!entry->ReadStatic(data, length)) {
            m_Handled = 0;
            OnReadError(m_Value, data, length);
        }
    } catch (const Exception& e) {
        LogFatal(*entry, e, data, length);
    }
    return m_Handled;
}

std::string ServerPacketDump(const char* data, int length) {
    if (data && length >= 2)
        if (const ServerPacketEntry* entry =
                FindServerPacket(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1])))
            return entry->Dump(data, length);
    return RecordDump(data, length, nullptr, 0);
}
