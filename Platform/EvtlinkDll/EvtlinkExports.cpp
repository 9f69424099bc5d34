#include "Platform/EvtlinkDll/EvtlinkClient.h"

#define EVTLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Never destroyed at exit: the server's proxy may still release the link from its own destructor.
EvtlinkClient& Client() {
    static EvtlinkClient* client = new EvtlinkClient();
    return *client;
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
