// The handler table's native road, its unhandled slot and its exception guard.
#include "Platform/Exception.h"
#include "ShareDefine/ClientRecords/ClientGroup04_05.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "tests/ClientDispatch/ClientRoadFixture.h"
#include "tests/Records/ByteWriter.h"

#include <string>

namespace {
const std::string kMove = ByteWriter().U8(5).U8(1).U16(1).U16(2).U16(3).U16(4).U32(5).Bytes();

std::vector<std::string> g_Calls;

bool OnMove(void*, int index, const tagCPlayerMove& record) {
    g_Calls.push_back(std::to_string(index) + " " + std::to_string(record.DestY));
    return true;
}
bool ThrowingMove(void*, int, const tagCPlayerMove&) {
    throw Exception("boom");
}

using HandlerTable = ClientRoad;

TEST_F(HandlerTable, BoundSlotReadsItsOwnRecordInsteadOfAskingTheScript) {
    g_Calls.clear();
    m_Parse.Closures.OnCPlayerMove.Bind(&OnMove, nullptr);
    EXPECT_TRUE(m_Parse.OnRecvPacket(7, 1, kMove.data(), 14));
    EXPECT_EQ(g_Calls, std::vector<std::string>{"7 4"});
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::PlayerInputQueue), 0);

    // A record that does not read goes to the read-error slot: log and kick with reason 12.
    EXPECT_TRUE(m_Parse.OnRecvPacket(7, 1, kMove.data(), 15));
    EXPECT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(m_Players.Kicks, (std::vector<std::pair<int32_t, int>>{{7, 12}}));
}

TEST_F(HandlerTable, ExceptionIsLoggedWithTheSlotNameAndThePacketStays) {
    m_Parse.Closures.OnCPlayerMove.Bind(&ThrowingMove, nullptr);
    RoadLog log;
    EXPECT_TRUE(m_Parse.OnRecvPacket(7, 1, kMove.data(), 14));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Fatal Error In OnCPlayerMove, Message : boom, data : "
                                         "05 01 01 00 02 00 03 00 04 00 05 00 00 00 "));
    EXPECT_TRUE(m_Players.Kicks.empty());
}

TEST_F(HandlerTable, KnownPacketWithoutScriptGoesToTheUnhandledSlot) {
    static int unhandled = 0;
    unhandled = 0;
    m_Parse.OnPackUnhandled.Bind(
        [](void*, int index, const char*, int length) { unhandled = index * 100 + length; }, nullptr);
    const char area[] = {4, 1, 0, 0, 0, 0, 0};
    EXPECT_TRUE(m_Parse.OnRecvPacket(3, 1, area, 7));
    EXPECT_EQ(unhandled, 307);
}

TEST_F(HandlerTable, ScriptAskCarriesEveryByteAndTheValue) {
    // Trailing bytes are not the handler table's business: the ask holds all of them.
    const std::string longer = kMove + "\x01";
    EXPECT_TRUE(m_Parse.OnRecvPacket(7, -5, longer.data(), 15));
    EXPECT_TRUE(m_Parse.OnRecvPacket(7, -5, longer.data(), 2));
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::PlayerInputQueue), 2);
    // Both fail to read at script time and kick.
    s_Loader->ProcessFrame(1, 1, 0, 0);
    EXPECT_EQ(m_Players.Kicks, (std::vector<std::pair<int32_t, int>>{{7, 14}, {7, 14}}));
}
} // namespace
