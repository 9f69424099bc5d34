/*
 * Tests PythonPacketParse on good, short, unknown and throwing reads. OnRecvPacket finds a record
 * by Cmd and SubCmd, reads it and answers 1 only for a complete read. The player index is stored
 * even when the read fails, and a failed read calls the bound OnPackReadError with the index and
 * the bytes. A reader that throws is caught, logged with the handler name and a masked dump, and
 * answered with 0.
 */
#include "Platform/Exception.h"
#include "ShareDefine/ClientRecords/ClientPacketDispatch.h"
#include "ShareDefine/ClientRecords/PythonPacketParse.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The 14-byte move record: Cmd 5, SubCmd 1, four 16-bit values and a 32-bit tick.
const std::string kMove = ByteWriter().U8(5).U8(1).U16(1).U16(2).U16(3).U16(4).U32(5).Bytes();

TEST(PythonPacketParse, ShortPacketStoresTheIndexAndKeepsTheFlag) {
    PythonPacketParse parse;
    EXPECT_EQ(parse.GetPlayerIndex(), -1);
    ASSERT_EQ(parse.OnRecvPacket(4, kMove.data(), 14), 1);
    // A one-byte packet answers 0, yet index 9 is stored and the handled flag keeps the 1 from the
    // read before.
    EXPECT_EQ(parse.OnRecvPacket(9, kMove.data(), 1), 0);
    EXPECT_EQ(parse.GetPlayerIndex(), 9);
    EXPECT_EQ(parse.IsHandled(), 1);
}

TEST(PythonPacketParse, UnknownPacketAnswersZeroNotThePreviousResult) {
    PythonPacketParse parse;
    ASSERT_EQ(parse.OnRecvPacket(4, kMove.data(), 14), 1);
    const char unknown[] = {5, 9, 0};
    // SubCmd 9 of group 5 matches no record, and the answer is 0 even though the previous read
    // answered 1.
    EXPECT_EQ(parse.OnRecvPacket(4, unknown, 3), 0);
}

TEST(PythonPacketParse, ReadErrorCallbackOnlyForAFailedRead) {
    PythonPacketParse parse;
    // Static, because the captureless lambda bound below cannot capture it; its context pointer is
    // null.
    static std::vector<std::string> calls;
    calls.clear();
    parse.OnPackReadError.Bind(
        [](void*, int index, const char* data, int length) {
            calls.push_back(std::to_string(index) + ":" + HexDump(data, static_cast<size_t>(length)));
        },
        nullptr);
    EXPECT_EQ(parse.OnRecvPacket(6, kMove.data(), 14), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(parse.OnRecvPacket(6, kMove.data(), 13), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "6:" + HexDump(kMove.data(), 13));
}

int ThrowingRead(const char*, int) {
    throw Exception("boom");
}

// A reader that throws leaves a half-read record: the answer is 0, so the loader kicks instead of
// running the script on it. The line names the slot and hides the record's secrets.
TEST(PythonPacketParse, ReaderExceptionIsLoggedAndReportedAsFailure) {
    // A copy of the login entry with its reader swapped, so the table entry that FindClientPacket
    // returns is left unchanged.
    ClientPacketEntry entry = *FindClientPacket(1, 1);
    entry.ReadStatic = &ThrowingRead;
    const std::string login =
        ByteWriter().U8(1).U8(1).U8(0).Chars("acc", 65).Chars("topsecret", 33).Fill(75, 0).Bytes();
    LogCapture log;
    PythonPacketParse parse;
    EXPECT_EQ(parse.ReadPacket(entry, login.data(), static_cast<int>(login.size())), 0);
    EXPECT_EQ(parse.IsHandled(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
    const std::string text = log.Lines()[0].Text;
    // The line starts with the handler name and the message, then the packet's bytes in hex.
    EXPECT_EQ(text.rfind("Fatal Error In OnCPlayerLogin, Message : boom, data : 01 01 00 61 63 63 ", 0), 0u)
        << text;
    EXPECT_EQ(text.find(HexDump("topsecret", 9)), std::string::npos);
}
} // namespace
