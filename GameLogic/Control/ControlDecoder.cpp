/*
 * Reassembles control messages across reads. Feed keeps unfinished bytes in m_Buffer between
 * calls, and Encode writes the same little-endian layout that Feed reads.
 */
#include "GameLogic/Control/ControlDecoder.h"

namespace {
// Byte 0 is the least significant, so bytes 4A 00 00 00 read as 74.
uint32_t ReadU32(const std::string& buffer, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(buffer[offset + static_cast<size_t>(i)]);
    return value;
}

void WriteU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

bool ControlDecoder::Feed(const char* data, size_t length, std::vector<ControlMessage>& out) {
    m_Buffer.append(data, length);
    size_t used = 0;
    bool ok = true;
    while (m_Buffer.size() - used >= 4) {
        ControlMessage message;
        message.Number = ReadU32(m_Buffer, used);
        size_t size = 4;
        if (message.Number == cmCopyData) {
            // A copy-data header is 12 bytes; a shorter tail stays pending for the next Feed.
            if (m_Buffer.size() - used < 12)
                break;
            message.Kind = ReadU32(m_Buffer, used + 4);
            const uint32_t count = ReadU32(m_Buffer, used + 8);
            if (count > kMaxCopyDataBytes) {
                ok = false;
                break;
            }
            // This cannot underflow because the check above ensured 12 bytes. With count 5 and 16
            // bytes left, the message waits for one more byte.
            if (m_Buffer.size() - used - 12 < count)
                break;
            message.Bytes.assign(m_Buffer, used + 12, count);
            size = 12 + count;
        }
        used += size;
        out.push_back(std::move(message));
    }
    // On failure the unread tail is dropped as well, so this stream is never resumed.
    m_Buffer.erase(0, used);
    if (!ok)
        m_Buffer.clear();
    return ok;
}

std::string ControlDecoder::Encode(const ControlMessage& message) {
    std::string out;
    WriteU32(out, message.Number);
    if (message.Number == cmCopyData) {
        WriteU32(out, message.Kind);
        WriteU32(out, static_cast<uint32_t>(message.Bytes.size()));
        out += message.Bytes;
    }
    return out;
}
