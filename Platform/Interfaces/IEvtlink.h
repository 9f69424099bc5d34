#pragma once
#include <cstdint>

// The event-shell client (libEvtlinkDll.so): export types in export order.
extern "C" {
// Connects to the event shell and starts the heartbeat; true when connected.
using InitEvtlinkDllFn = bool (*)(const char* logDir, const char* ip, int port, int groupId, int serverId,
                                  int heartInterval);
using DeinitEvtlinkDllFn = void (*)();
// 1 when the event was handed to the link, 0 otherwise.
using SendEventFn = int (*)(uint32_t eventId, const char* data, uint32_t length);
using SendEventExFn = int (*)(const char* eventText, uint8_t value, const char* data, uint32_t length, int reserved1,
                              int reserved2);
}
