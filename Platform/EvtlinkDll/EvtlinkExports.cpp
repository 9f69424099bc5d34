#include "Platform/EvtlinkDll/EvtlinkClient.h"

#define EVTLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Not a static object: the server's proxy may still release the link from its own destructor at exit,
// after this library's static objects are gone. The client goes with the library's own unloading.
EvtlinkClient* g_Client = nullptr;
EvtlinkClient& Client() {
    if (g_Client == nullptr)
        g_Client = new EvtlinkClient();
    return *g_Client;
}
__attribute__((destructor)) void FreeClient() {
    delete g_Client;
    g_Client = nullptr;
}
} // namespace

EVTLINK_EXPORT bool InitEvtlinkDll(const char* logDir, const char* ip, int port, int groupId, int serverId,
                                   int heartInterval) {
    return Client().Init(logDir ? logDir : "", ip ? ip : "", port, groupId, serverId, heartInterval);
}
EVTLINK_EXPORT void DeinitEvtlinkDll() { Client().Deinit(); }
EVTLINK_EXPORT int SendEvent(uint32_t eventId, const char* data, uint32_t length) {
    return Client().SendEvent(eventId, data, length) ? 1 : 0;
}
EVTLINK_EXPORT int SendEventEx(const char* eventText, uint8_t value, const char* data, uint32_t length, int reserved1,
                               int reserved2) {
    return Client().SendEventEx(eventText ? eventText : "", value, data, length, reserved1, reserved2) ? 1 : 0;
}
