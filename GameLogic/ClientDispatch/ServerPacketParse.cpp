#include "GameLogic/ClientDispatch/ServerPacketParse.h"

#include "Platform/Exception.h"
#include "ShareDefine/ScriptLoader/ScriptLoader.h"
#include "ShareDefine/ServerLog.h"

#include <string>

ServerPacketParse::ServerPacketParse() : m_ScriptLoader(GetClientScriptLoader()) {}

bool ServerPacketParse::OnRecvPacket(int32_t playerIndex, int32_t value, const char* data, int length) {
    m_IsHandled = 0;
    m_PlayerIndex = playerIndex;
    m_Value = value;
    if (!data || length < 2)
        return false;
    const uint8_t cmd = static_cast<uint8_t>(data[0]);
    const uint8_t subCmd = static_cast<uint8_t>(data[1]);
    const ClientPacketEntry* entry = FindClientPacket(cmd, subCmd);
    if (!entry)
        return false;
    m_IsHandled = 1;
    try {
        if (entry->IsBound && entry->IsBound(Closures)) {
            if (!entry->ReadAndCall(Closures, m_PlayerIndex, data, length))
                OnPackReadError(m_PlayerIndex, data, length);
        } else if (m_ScriptLoader && m_ScriptLoader->IsPacketRegistered(cmd, subCmd)) {
            m_ScriptLoader->PostPacketAsk(m_PlayerIndex, m_Value, cmd, subCmd,
                                          std::string(data, static_cast<size_t>(length)));
        } else {
            OnPackUnhandled(m_PlayerIndex, data, length);
        }
    } catch (const Exception& e) {
        const std::string format =
            std::string("Fatal Error In ") + entry->Closure + ", Message : %s, data : %s";
        LogError(format.c_str(), e.Message.c_str(), entry->Dump(data, length).c_str());
    }
    return m_IsHandled != 0;
}
