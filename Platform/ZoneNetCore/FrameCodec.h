#pragma once
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <cstdint>
#include <cstring>
#include <string>

// The GameServer wire: u32 LE count N of the bytes that follow, the 9-byte routing header
// (little-endian), the send-flag byte, then N - 10 payload bytes.
namespace FrameCodec {
constexpr uint32_t PrefixSize = 4;
constexpr uint32_t HeadSize = 10; // routing header + send flag
constexpr uint32_t MaxFrameLength = 16u * 1024u * 1024u;

// What a peer takes as one frame's payload.
inline bool PayloadFits(const char* data, int length) {
    return length >= 0 && static_cast<uint32_t>(length) <= MaxFrameLength - HeadSize && (length == 0 || data);
}

inline void PutU32(char* p, uint32_t v) {
    p[0] = static_cast<char>(v);
    p[1] = static_cast<char>(v >> 8);
    p[2] = static_cast<char>(v >> 16);
    p[3] = static_cast<char>(v >> 24);
}
inline uint32_t GetU32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}
inline uint16_t GetU16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(u[0] | (u[1] << 8));
}

// Appends one whole frame to out.
inline void Append(std::string& out, const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag,
                   const char* data, uint32_t length) {
    size_t at = out.size();
    out.resize(at + PrefixSize + HeadSize + length);
    char* p = out.data() + at;
    PutU32(p, HeadSize + length);
    PutU32(p + 4, head.SessionID);
    p[8] = static_cast<char>(head.PlayerIndex);
    p[9] = static_cast<char>(head.PlayerIndex >> 8);
    p[10] = static_cast<char>(head.Type);
    p[11] = static_cast<char>(head.RouteA);
    p[12] = static_cast<char>(head.RouteB);
    p[13] = static_cast<char>(sendFlag);
    if (length)
        std::memcpy(p + 14, data, length);
}

// Fills an envelope from a frame body of n bytes (n >= HeadSize).
inline void Decode(const char* body, uint32_t n, MMORPG::MMORPGPacket& packet) {
    MMORPG::tagMMORPGPacketHead& h = packet.Head();
    h.SessionID = GetU32(body);
    h.PlayerIndex = GetU16(body + 4);
    h.Type = static_cast<uint8_t>(body[6]);
    h.RouteA = static_cast<uint8_t>(body[7]);
    h.RouteB = static_cast<uint8_t>(body[8]);
    packet.SetSendFlag(static_cast<uint8_t>(body[9]));
    packet.Payload().assign(body + HeadSize, n - HeadSize);
}
} // namespace FrameCodec
