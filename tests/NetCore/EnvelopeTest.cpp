/*
 * Checks the envelope type and the frame codec. It covers a fresh envelope's empty state,
 * ReadData's lengths and refusals, Reset keeping the header while clearing length and send flag,
 * and a payload copied from inside itself. It also encodes many frames into one send buffer, then
 * cuts and decodes them with the frame reader byte for byte.
 */
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "Platform/ZoneNetCore/FrameCodec.h"
#include "Platform/ZoneNetCore/FrameReader.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using MMORPG::MMORPGPacket;
using MMORPG::MMORPGPacket_Stack;

TEST(MMORPGPacket, FreshEnvelopeIsEmpty) {
    MMORPGPacket_Stack p;
    EXPECT_FALSE(p.IsHeapPacket());
    EXPECT_EQ(p.SessionID(), 0u);
    EXPECT_EQ(p.PlayerIndex(), 0);
    EXPECT_EQ(p.Type(), 0);
    EXPECT_EQ(p.GetRouteA(), 0);
    EXPECT_EQ(p.GetRouteB(), 0);
    EXPECT_EQ(p.Length(), 0);
    EXPECT_EQ(p.GetSendFlag(), 0);
    MMORPGPacket* heap = new MMORPGPacket;
    EXPECT_TRUE(heap->IsHeapPacket());
    delete heap;
}

TEST(MMORPGPacket, ReadDataLengths) {
    MMORPGPacket_Stack p;
    EXPECT_EQ(p.ReadData("hello", 5), 5);
    EXPECT_EQ(std::string(p.Data(), p.Length()), "hello");
    {
        LogCapture log;
        // A negative length is refused with -1 and an error line, and the earlier payload stays in
        // place, as the check after the capture shows.
        EXPECT_EQ(p.ReadData("x", -1), -1);
        EXPECT_TRUE(log.Has(LogLevel::Error, "MMORPGPacket::ReadData(char *lpData, int Len), Len = -1"));
    }
    EXPECT_EQ(std::string(p.Data(), p.Length()), "hello");
    // A null source with zero length empties the payload instead of being refused.
    EXPECT_EQ(p.ReadData(nullptr, 0), 0);
    EXPECT_EQ(p.Length(), 0);
}

TEST(MMORPGPacket, ResetKeepsTheHeader) {
    MMORPGPacket_Stack p;
    p.SetSessionID(9);
    p.SetPlayerIndex(0xFFFF);
    p.SetType(6);
    p.SetRouteA(9);
    p.SetRouteB(6);
    p.SetSendFlag(1);
    p.ReadData("ab", 2);
    // Reset clears only the payload length and the send flag, so the header set above must survive
    // it.
    p.Reset();
    EXPECT_EQ(p.Length(), 0);
    EXPECT_EQ(p.GetSendFlag(), 0);
    EXPECT_EQ(p.SessionID(), 9u);
    EXPECT_EQ(p.PlayerIndex(), 0xFFFF);
    EXPECT_EQ(p.Type(), 6);
    EXPECT_EQ(p.GetRouteA(), 9);
    EXPECT_EQ(p.GetRouteB(), 6);
}

// Frames of every size around the inline copy's 32-byte blocks, one after another in one queue (so
// each starts at another offset), read back into one envelope whose payload grows and shrinks.
TEST(FrameCodec, FramesAroundTheCopyBlocksReadBackByteForByte) {
    const std::vector<uint32_t> sizes = {0,  1,  15, 31,  32,  33,  63,  64,  65,  95,
                                         96, 97, 127, 128, 129, 255, 256, 257, 1000, 40};
    FrameCodec::SendBuffer queue;
    std::vector<std::string> payloads;
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::string payload(sizes[i], '\0');
        for (size_t b = 0; b < payload.size(); ++b)
            payload[b] = static_cast<char>(b * 7 + i * 13 + 1);
        // Every header field is derived from i, so each decoded frame can be matched to its index.
        // For example, i = 1 gives session 0x02040608, index 0xA001, type 1, routes 3 and 5, and
        // send flag 101.
        const MMORPG::tagMMORPGPacketHead head{static_cast<uint32_t>(0x01020304u * (i + 1)),
                                               static_cast<uint16_t>(0xA000 + i), static_cast<uint8_t>(i),
                                               static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5)};
        FrameCodec::Append(queue, head, static_cast<uint8_t>(i + 100), payload.data(), sizes[i]);
        payloads.push_back(payload);
    }
    FrameReader reader;
    // The whole send buffer must fit the reader's free room in one copy. ASSERT stops here rather
    // than write past WritePtr.
    ASSERT_GE(reader.WriteRoom(), queue.Size());
    std::memcpy(reader.WritePtr(), queue.Data(), queue.Size());
    reader.Commit(queue.Size());
    MMORPGPacket_Stack packet;
    size_t i = 0;
    uint32_t bad = 0;
    // i advances once per decoded frame, so the checks inside compare frame i with its own payload
    // and header. The final count proves no frame was skipped or doubled.
    ASSERT_TRUE(reader.Cut(
        [&](const char* body, uint32_t length) {
            FrameCodec::Decode(body, length, packet);
            ASSERT_LT(i, sizes.size());
            EXPECT_EQ(std::string(packet.Data(), packet.Length()), payloads[i]) << "size " << sizes[i];
            EXPECT_EQ(packet.SessionID(), 0x01020304u * (i + 1));
            EXPECT_EQ(packet.PlayerIndex(), 0xA000 + i);
            EXPECT_EQ(packet.Type(), static_cast<uint8_t>(i));
            EXPECT_EQ(packet.GetRouteA(), static_cast<uint8_t>(i * 3));
            EXPECT_EQ(packet.GetRouteB(), static_cast<uint8_t>(i * 5));
            EXPECT_EQ(packet.GetSendFlag(), static_cast<uint8_t>(i + 100));
            ++i;
        },
        bad));
    EXPECT_EQ(i, sizes.size());
}

TEST(MMORPGPacket, ReadDataFromItsOwnPayload) {
    MMORPGPacket_Stack p;
    const std::string text(100, 'a');
    p.ReadData(text.data(), static_cast<int>(text.size()));
    for (int at = 0; at < 100; ++at)
        p.Data()[at] = static_cast<char>('a' + at % 26);
    const std::string expected(p.Data() + 10, 60);
    // The source lies inside the envelope's own buffer (bytes 10 to 69), so the copy overlaps its
    // target. expected was taken before the call for that reason.
    EXPECT_EQ(p.ReadData(p.Data() + 10, 60), 60);
    EXPECT_EQ(std::string(p.Data(), p.Length()), expected);
}
