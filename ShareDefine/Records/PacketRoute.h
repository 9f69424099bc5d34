#pragma once
// The road of a packet that a dispatcher's catalogue lists, shared by the client and the server
// packet handler tables.
#include "Platform/Exception.h"
#include "ShareDefine/Records/PacketClosure.h"
#include "Platform/ServerLog.h"

#include <cstdint>
#include <string>
#include <string_view>

// One log line naming the closure whose handler threw, with the packet's masked dump.
template <class Entry>
void LogPacketFatal(const Entry& entry, const Exception& e, const char* data, int length) {
    const std::string format = std::string("Fatal Error In ") + entry.Closure + ", Message : %s, data : %s";
    LogError(format.c_str(), e.Message.c_str(), entry.Dump(data, length).c_str());
}

// To the bound native handler, else as a packet ask to the scripts when they registered it, else to
// onUnhandled; a record that does not read goes to onReadError. data holds at least the 2 header
// bytes that found entry.
template <class Entry, class Closures, class Scripts>
void RoutePacket(const Entry& entry, const Closures& closures, Scripts* scripts, int playerIndex, int value,
                 const char* data, int length, const TDataClosure& onReadError,
                 const TDataClosure& onUnhandled) {
    const uint8_t cmd = static_cast<uint8_t>(data[0]);
    const uint8_t subCmd = static_cast<uint8_t>(data[1]);
    try {
        if (entry.IsBound && entry.IsBound(closures)) {
            if (!entry.ReadAndCall(closures, playerIndex, data, length))
                onReadError(playerIndex, data, length);
        } else if (scripts && scripts->IsPacketRegistered(cmd, subCmd)) {
            scripts->PostPacketAsk(playerIndex, value, cmd, subCmd,
                                   std::string_view(data, static_cast<size_t>(length)));
        } else {
            onUnhandled(playerIndex, data, length);
        }
    } catch (const Exception& e) {
        LogPacketFatal(entry, e, data, length);
    }
}
