#pragma once
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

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

// A copy of the few dozen bytes a frame's payload usually holds, inline: the library's memcpy costs a
// call and a choice of method per payload, more than copying the bytes. Longer ones go to memcpy.
inline void CopyPayload(char* to, const char* from, size_t n) {
    constexpr size_t Block = 32;
    if (n < Block || n > 8 * Block) {
        std::memcpy(to, from, n);
        return;
    }
    // Whole blocks, then the last block again ending at the last byte (it may overlap the one before).
    // Up to two blocks, the usual size, without the loop.
    __builtin_memcpy(to, from, Block);
    for (size_t at = Block; at + Block < n; at += Block)
        __builtin_memcpy(to + at, from + at, Block);
    __builtin_memcpy(to + n - Block, from + n - Block, Block);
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

// Bytes queued for the socket. Unlike a string it never fills what it grows with zeros first: every
// byte a frame takes is written by the frame.
class SendBuffer {
public:
    SendBuffer() = default;
    SendBuffer(const SendBuffer&) = delete;
    SendBuffer& operator=(const SendBuffer&) = delete;

    const char* Data() const { return m_Data.get(); }
    size_t Size() const { return m_Size; }
    size_t Capacity() const { return m_Capacity; }
    void Clear() { m_Size = 0; }
    // Empties it and gives its memory back.
    void Release() {
        m_Data.reset();
        m_Size = m_Capacity = 0;
    }
    void Swap(SendBuffer& other) noexcept {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }
    // n more bytes at the end, to be written by the caller.
    char* Extend(size_t n) {
        if (m_Capacity - m_Size < n)
            Grow(m_Size + n);
        char* at = m_Data.get() + m_Size;
        m_Size += n;
        return at;
    }
    // Where the next frame starts, for a prefetch (valid while Size() < Capacity()).
    const char* End() const { return m_Data.get() + m_Size; }

private:
    // Rare once the buffer has grown to a burst's size: out of the way of every frame's append.
    [[gnu::noinline]] void Grow(size_t need) {
        size_t capacity = m_Capacity ? m_Capacity * 2 : 4096;
        while (capacity < need)
            capacity *= 2;
        std::unique_ptr<char[]> data(new char[capacity]);
        if (m_Size)
            std::memcpy(data.get(), m_Data.get(), m_Size);
        m_Data = std::move(data);
        m_Capacity = capacity;
    }

    std::unique_ptr<char[]> m_Data;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

// Appends one whole frame to out.
inline void Append(SendBuffer& out, const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag,
                   const char* data, uint32_t length) {
    char* p = out.Extend(PrefixSize + HeadSize + length);
    PutU32(p, HeadSize + length);
    if constexpr (std::endian::native == std::endian::little) {
        // The packed header is the wire's little-endian header byte for byte.
        static_assert(sizeof(head) == 9);
        std::memcpy(p + 4, &head, sizeof(head));
    } else {
        PutU32(p + 4, head.SessionID);
        p[8] = static_cast<char>(head.PlayerIndex);
        p[9] = static_cast<char>(head.PlayerIndex >> 8);
        p[10] = static_cast<char>(head.Type);
        p[11] = static_cast<char>(head.RouteA);
        p[12] = static_cast<char>(head.RouteB);
    }
    p[13] = static_cast<char>(sendFlag);
    if (length)
        CopyPayload(p + 14, data, length);
}

// Fills an envelope from a frame body of n bytes (n >= HeadSize): every field a reset would clear.
inline void Decode(const char* body, uint32_t n, MMORPG::MMORPGPacket& packet) {
    MMORPG::tagMMORPGPacketHead& h = packet.Head();
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&h, body, sizeof(h));
    } else {
        h.SessionID = GetU32(body);
        h.PlayerIndex = GetU16(body + 4);
        h.Type = static_cast<uint8_t>(body[6]);
        h.RouteA = static_cast<uint8_t>(body[7]);
        h.RouteB = static_cast<uint8_t>(body[8]);
    }
    packet.SetSendFlag(static_cast<uint8_t>(body[9]));
    // Resized in place (no reallocation when it has the room, nothing filled when it shrinks), then
    // copied: assign takes the long road that allows for overlap.
    std::string& payload = packet.Payload();
    payload.resize(n - HeadSize);
    CopyPayload(payload.data(), body + HeadSize, n - HeadSize);
}
} // namespace FrameCodec
