#pragma once
#include "ShareDefine/Records/PacketClosure.h"

#include <cstdint>

struct ClientPacketEntry;

// Reads a queued client packet into the static record of its type just before the script function
// registered for it runs; the script then reads the fields through the record's view.
class PythonPacketParse {
public:
    PythonPacketParse() = default;
    PythonPacketParse(const PythonPacketParse&) = delete;
    PythonPacketParse& operator=(const PythonPacketParse&) = delete;

    // Non-zero when the packet was read into its record. A packet that names no built record, or
    // whose reader throws, answers 0, so no script runs on a stale or half-read record.
    uint8_t OnRecvPacket(int32_t playerIndex, const char* data, int length);
    // The read of a packet whose entry is known, under the exception guard.
    uint8_t ReadPacket(const ClientPacketEntry& entry, const char* data, int length);

    int32_t GetPlayerIndex() const { return m_PlayerIndex; }
    uint8_t IsHandled() const { return m_IsHandled; }

    // Called with (player index, bytes, length) when a known packet fails to read; nothing binds it
    // in the server, whose loader reports the failure itself.
    TDataClosure OnPackReadError;

private:
    int32_t m_PlayerIndex = -1;
    uint8_t m_IsHandled = 0;
};
