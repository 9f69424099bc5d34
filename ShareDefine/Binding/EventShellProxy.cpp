/*
 * Wraps an event library loaded at run time in one process-wide instance. Init loads the library
 * when it is not yet loaded, Bind looks up its entry points, and then the library's init entry is
 * called; the proxy becomes usable only when that call returns true. Every failure path goes
 * through ReleaseDLL, which calls the deinit entry if it is bound, unloads the library, and clears
 * all entry points and the usable flag, so a later Init starts over. The two send methods check
 * the flag and their own entry point before calling.
 */
#include "ShareDefine/Binding/EventShellProxy.h"

#include "Platform/Interfaces/IEvtlink.h"
#include "Platform/ServerLog.h"

#include <exception>

// Built on the first call; its destructor runs ReleaseDLL at process exit.
CEventShellProxy* CEventShellProxy::GetInstance() {
    static CEventShellProxy instance;
    return &instance;
}

CEventShellProxy::~CEventShellProxy() { ReleaseDLL(); }

bool CEventShellProxy::Bind() {
    m_Init = m_Library.Symbol("InitEvtlinkDll");
    m_Deinit = m_Library.Symbol("DeinitEvtlinkDll");
    m_SendEvent = m_Library.Symbol("SendEvent");
    m_SendEventEx = m_Library.Symbol("SendEventEx"); // optional
    // Only the first three entry points are required: a missing SendEventEx still lets Init
    // succeed, and SendEventEx then answers 0.
    return m_Init && m_Deinit && m_SendEvent;
}

bool CEventShellProxy::Init(const std::string& logDir, const std::string& ip, int port, int groupId, int serverId,
                            int heartInterval) {
    if (!m_Library.IsLoaded()) {
        if (!m_Library.Load("libEvtlinkDll.so")) {
            LogError("EvtlinkDll Load Fail!!");
            return false;
        }
        LogNotice("EvtlinkDll Load OK!!");
    }
    if (!Bind()) {
        LogError("EvtlinkDll GetProcAddress return NULL!! ReleaseDLL");
        ReleaseDLL();
        return false;
    }
    LogNotice("CEventShellProxy::Init IP = %s, Port = %d, GroupID = %d, ServerID = %d, HeartInterval = %d", ip.c_str(),
              port, groupId, serverId, heartInterval);
    bool ok = false;
    // An exception from the library's init is logged and leaves ok false, so it counts as a failed
    // init.
    try {
        ok = reinterpret_cast<InitEvtlinkDllFn>(m_Init)(logDir.c_str(), ip.c_str(), port, groupId, serverId,
                                                        heartInterval);
    } catch (const std::exception& e) {
        LogError("CEventShellProxy::Init call EventShell_Init Exception = %s", e.what());
    } catch (...) {
        LogError("CEventShellProxy::Init call EventShell_Init Exception = %s", "unknown");
    }
    if (!ok) {
        LogError("EvtlinkDll Init Fail!! ReleaseDLL");
        ReleaseDLL();
        return false;
    }
    m_Useable = true;
    LogNotice("Payvane_Dll Init OK!!");
    return true;
}

void CEventShellProxy::ReleaseDLL() {
    if (m_Deinit) {
        try {
            reinterpret_cast<DeinitEvtlinkDllFn>(m_Deinit)();
        } catch (const std::exception& e) {
            LogError("CEventShellProxy::ReleaseDLL call EventShell_DeInit Exception = %s", e.what());
        } catch (...) {
            LogError("CEventShellProxy::ReleaseDLL call EventShell_DeInit Exception = %s", "unknown");
        }
    }
    m_Library.Unload();
    // Cleared so that a second ReleaseDLL, such as the destructor's after an explicit release,
    // skips the deinit call.
    m_Init = m_Deinit = m_SendEvent = m_SendEventEx = nullptr;
    m_Useable = false;
}

int CEventShellProxy::SendEvent(uint32_t eventId, const char* data, uint32_t length) {
    if (!m_Useable || !m_SendEvent)
        return 0;
    return reinterpret_cast<SendEventFn>(m_SendEvent)(eventId, data, length);
}

int CEventShellProxy::SendEventEx(const char* eventText, uint8_t value, const char* data, uint32_t length,
                                  int reserved1, int reserved2) {
    if (!m_Useable || !m_SendEventEx)
        return 0;
    return reinterpret_cast<SendEventExFn>(m_SendEventEx)(eventText, value, data, length, reserved1, reserved2);
}
