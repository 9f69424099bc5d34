#pragma once
#include "GameLogic/Control/ControlMessage.h"

#include <cstddef>
#include <string>
#include <vector>

// Cuts the control channel's byte stream into messages. On the wire every message is its number
// (u32, little-endian); copy data adds its kind (u32) and byte count (u32) and then the bytes.
class ControlDecoder {
public:
    static constexpr uint32_t kMaxCopyDataBytes = 64 * 1024;

    // Appends the bytes and moves every complete message to out. False when the stream can no
    // longer be trusted (a copy-data count above the limit); the connection should be closed.
    bool Feed(const char* data, size_t length, std::vector<ControlMessage>& out);
    size_t Pending() const { return m_Buffer.size(); }

    // The bytes of one message, as the map manager writes them.
    static std::string Encode(const ControlMessage& message);

private:
    std::string m_Buffer;
};
