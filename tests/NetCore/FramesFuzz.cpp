// The link's frame cutter and decoder on arbitrary bytes, split into reads as a socket would.
#include "Platform/ZoneNetCore/FrameReader.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace MMORPG {
void* AcquirePackageDispatcher() {
    return nullptr;
}
void ReleasePackageDispatcher(void*) {}
} // namespace MMORPG

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte sets the read size from 1 to 97 (byte 200 gives 1 + 200 % 97 = 7), and the
    // remaining bytes are the stream.
    size_t step = 1 + data[0] % 97;
    FrameReader reader;
    MMORPG::MMORPGPacket_Stack packet;
    uint32_t bad = 0;
    for (size_t pos = 1; pos < size;) {
        char* at = reader.WritePtr();
        // Each read is capped by the step, by the bytes still left and by the reader's free room.
        size_t n = std::min({step, size - pos, reader.WriteRoom()});
        std::memcpy(at, data + pos, n);
        reader.Commit(n);
        pos += n;
        bool ok = reader.Cut(
            [&](const char* body, uint32_t length) {
                FrameCodec::Decode(body, length, packet);
                // Decode must leave a payload of exactly the frame length minus the header, or the
                // trap crashes the run.
                if (packet.Length() != static_cast<int>(length - FrameCodec::HeadSize))
                    __builtin_trap();
            },
            bad);
        if (!ok)
            break;
    }
    return 0;
}
