/*
 * Feeds hand-built packets to ServerToServerPacketParse and ServerPythonPacketParse and records
 * what reaches their closures and poster. For the server parser, a closure bound to the packet's
 * pair is called with the read record and takes precedence over the scripts. Failing that, a pair
 * the poster reports as registered is posted unread, and any other known pair goes to OnUnhandled.
 * Unknown pairs and packets shorter than their header return 0, every other case returns 1, and a
 * throwing handler leaves one error line with secret bytes masked. The Python parser reads into
 * one static record per type, which the IPY_ views and Gettag accessors then expose.
 */
#include "Platform/Exception.h"
#include "ShareDefine/Records/ServerPacketParse.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "ShareDefine/Records/ServerToMapViews.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {
// Stands in for the script side: Registered decides which pairs count as script packets. Each post
// is copied into Asks, because the string_view does not own its bytes.
struct FakeServerLoader : IServerScriptPoster {
    std::set<std::pair<int, int>> Registered;
    struct Ask {
        int Id, Value, Cmd, SubCmd;
        std::string Packet;
    };
    std::vector<Ask> Asks;
    bool IsPacketRegistered(uint8_t cmd, uint8_t subCmd) override { return Registered.count({cmd, subCmd}) > 0; }
    void PostPacketAsk(int id, int value, uint8_t cmd, uint8_t subCmd, std::string_view packet) override {
        Asks.push_back({id, value, cmd, subCmd, std::string(packet)});
    }
};

// Collects what the parser's closures receive; LastType stays -1 until a handler has run.
struct Calls {
    std::vector<int> HandlerIndexes;
    int LastType = -1;
    std::vector<std::pair<int, std::string>> ReadErrors;
    std::vector<std::pair<int, std::string>> Unhandled;
};

// Returns false, yet the test below still sees 1, so the handler's answer does not change what
// OnRecvPacket reports.
bool OnOpenAnswer(void* owner, int index, const tagMOpenAnswerFB& record) {
    auto* calls = static_cast<Calls*>(owner);
    calls->HandlerIndexes.push_back(index);
    calls->LastType = record.Type;
    return false;
}
// Both throwers raise the platform Exception so that the parser's catch-and-log path runs.
bool Throws(void*, int, const tagMOnDay&) { throw Exception("boom"); }
bool ThrowsMerge(void*, int, const tagGMMergeQueryNewAccountResult&) { throw Exception("bad account"); }
// The data is copied with its length, so zero bytes inside the packet survive.
void OnReadError(void* owner, int index, const char* data, int length) {
    static_cast<Calls*>(owner)->ReadErrors.push_back({index, std::string(data, static_cast<size_t>(length))});
}
void OnUnhandled(void* owner, int index, const char* data, int length) {
    static_cast<Calls*>(owner)->Unhandled.push_back({index, std::string(data, static_cast<size_t>(length))});
}

// Members are built in declaration order and destroyed in reverse. The parser, which holds
// pointers to loader and calls, is therefore created after them and destroyed before them.
class ServerPacketParseTest : public ::testing::Test {
protected:
    // Only the read-error and unhandled closures are bound here; each test binds its own packet
    // handlers.
    void SetUp() override {
        parser.SetScriptPoster(&loader);
        parser.OnReadError.Bind(&OnReadError, &calls);
        parser.OnUnhandled.Bind(&OnUnhandled, &calls);
    }
    // Value 1234 is passed through unchanged; the registered-packet test checks it comes back in
    // Ask.Value.
    uint8_t Send(const ByteWriter& w, int index = 7) { return parser.OnRecvPacket(index, 1234, w.Data(), w.Size()); }

    FakeServerLoader loader;
    Calls calls;
    ServerToServerPacketParse parser;
    LogCapture log;
};
} // namespace

TEST_F(ServerPacketParseTest, BoundHandlerGetsTheRecordAndWinsOverTheScripts) {
    // The pair 8/5 is both bound and registered, so no post shows that the bound handler takes
    // precedence.
    parser.Closures.OnMOpenAnswerFB.Bind(&OnOpenAnswer, &calls);
    loader.Registered.insert({8, 5});
    ByteWriter w;
    // Three bytes make a whole tagMOpenAnswerFB: header plus Type 2.
    w.U8(8).U8(5).U8(2);
    EXPECT_EQ(Send(w), 1);
    EXPECT_EQ(calls.HandlerIndexes, std::vector<int>{7});
    EXPECT_EQ(calls.LastType, 2);
    EXPECT_TRUE(loader.Asks.empty());

    // Four bytes: the record does not read, the handler is not called, the read-error closure is.
    ByteWriter bad;
    // A fixed record reads only at exactly its length, so one extra byte makes the read fail.
    bad.U8(8).U8(5).U8(2).U8(0);
    // Even a failed read counts as handled: 1 is returned, and the raw bytes go to OnReadError.
    EXPECT_EQ(Send(bad, 3), 1);
    EXPECT_EQ(calls.HandlerIndexes.size(), 1u);
    ASSERT_EQ(calls.ReadErrors.size(), 1u);
    EXPECT_EQ(calls.ReadErrors[0].first, 3);
    EXPECT_EQ(calls.ReadErrors[0].second, bad.Bytes());
    // The read failure reaches only the closure; nothing is written to the log.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ServerPacketParseTest, RegisteredPacketIsQueuedForTheScriptsUnread) {
    loader.Registered.insert({2, 1});
    ByteWriter w;
    // Eleven bytes against tagMTeamRefresh's 12: the parser passes them on without reading them,
    // so no read error is raised here.
    w.U8(2).U8(1).U32(10).U32(20).U8(3); // one byte short: the scripts' reader finds out later
    EXPECT_EQ(Send(w, 9), 1);
    ASSERT_EQ(loader.Asks.size(), 1u);
    EXPECT_EQ(loader.Asks[0].Id, 9);
    EXPECT_EQ(loader.Asks[0].Value, 1234);
    EXPECT_EQ(+loader.Asks[0].Cmd, 2);
    EXPECT_EQ(+loader.Asks[0].SubCmd, 1);
    EXPECT_EQ(loader.Asks[0].Packet, w.Bytes());
    EXPECT_TRUE(calls.ReadErrors.empty());
}

TEST_F(ServerPacketParseTest, UnregisteredPacketGoesToTheUnhandledClosureOrIsDropped) {
    ByteWriter w;
    // Pair 8/1 is in the catalogue but neither bound nor registered, so its bytes go to
    // OnUnhandled.
    w.U8(8).U8(1).U8(0);
    EXPECT_EQ(Send(w), 1);
    ASSERT_EQ(calls.Unhandled.size(), 1u);
    EXPECT_EQ(calls.Unhandled[0].second, w.Bytes());

    ServerToServerPacketParse bare; // nothing bound, no loader: silently dropped, still handled
    EXPECT_EQ(bare.OnRecvPacket(1, 0, w.Data(), w.Size()), 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ServerPacketParseTest, UnknownOrShortPacketsAreNotHandled) {
    // In order: a lone byte, an unused SubCmd of group 1, Cmd 10, Cmd 0, and the unused 3/4.
    const std::vector<std::string> packets = {
        std::string("\x01", 1), std::string("\x01\x0A\x00", 3), std::string("\x0A\x01", 2),
        std::string("\x00\x01\x00", 3), std::string("\x03\x04\x00", 3),
    };
    for (const std::string& p : packets)
        EXPECT_EQ(parser.OnRecvPacket(1, 0, p.data(), static_cast<int>(p.size())), 0) << HexDump(p.data(), p.size());
    // A null packet of length 0 is refused the same way as a short one, before any read.
    EXPECT_EQ(parser.OnRecvPacket(1, 0, nullptr, 0), 0);
    // Packets refused as unknown or short reach neither closure.
    EXPECT_TRUE(calls.Unhandled.empty());
    EXPECT_TRUE(calls.ReadErrors.empty());
}

TEST_F(ServerPacketParseTest, ExceptionOfAHandlerIsOneLineNamingItsClosure) {
    parser.Closures.OnMOnDay.Bind(&Throws, nullptr);
    ByteWriter w;
    // Header plus 30 bytes of text fill tagMOnDay's 32 bytes, so the record reads and the handler
    // runs.
    w.U8(1).U8(1).Chars("2026-12-14", 30);
    EXPECT_EQ(Send(w), 1);
    // The line names the closure, the exception message and a dump of all 32 packet bytes.
    EXPECT_TRUE(log.Has(LogLevel::Error, "Fatal Error In OnMOnDay, Message : boom, data : " + HexDump(w.Data(), 32)));

    // The merge results carry a password: hidden in that line too.
    parser.Closures.OnGMMergeQueryNewAccountResult.Bind(&ThrowsMerge, nullptr);
    ByteWriter merge;
    // Result 0, a one-byte account "a" and a two-byte password: the two password bytes show as
    // "**" in the dump.
    merge.U8(9).U8(2).U8(0).U8(1).Text("a").U8(2).Text("pw");
    EXPECT_EQ(Send(merge), 1);
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "Fatal Error In OnGMMergeQueryNewAccountResult, Message : bad account, data : "
                        "09 02 00 01 61 02 ** ** "));
    // ServerPacketDump gives the same masked text as the logged line, so secrets stay hidden even
    // outside a handler failure.
    EXPECT_EQ(ServerPacketDump(merge.Data(), merge.Size()), "09 02 00 01 61 02 ** ** ");
}

TEST(ServerPythonPacketParse, ReadsIntoTheStaticRecordTheScriptsSee) {
    LogCapture log;
    ServerPythonPacketParse parse;
    Calls calls;
    parse.OnReadError.Bind(&OnReadError, &calls);
    // Two packets of one type: each call leaves its own packet for the script called after it.
    for (int id : {100, 200}) {
        ByteWriter w;
        // -5 travels as its 32-bit unsigned pattern and reads back as a signed -5.
        w.U8(2).U8(1).U32(static_cast<uint32_t>(id)).U32(static_cast<uint32_t>(-5)).U8(1).U8(2);
        // The Python parser takes no value argument, only index, data and length.
        ASSERT_EQ(parse.OnRecvPacket(0, w.Data(), w.Size()), 1);
        EXPECT_EQ(IPY_MTeamRefresh().GetPlayerID(), id);
        EXPECT_EQ(IPY_MTeamRefresh().GetTeamID(), -5);
        // The view and GettagMTeamRefresh read the same static record, so both show the newest
        // packet.
        EXPECT_EQ(+GettagMTeamRefresh()->TeamLV, 2);
    }
    ByteWriter shortTeam;
    shortTeam.U8(2).U8(1).U32(1);
    // Six bytes are too few for the record: 0 is returned and the read error carries index 42.
    EXPECT_EQ(parse.OnRecvPacket(42, shortTeam.Data(), shortTeam.Size()), 0);
    ASSERT_EQ(calls.ReadErrors.size(), 1u);
    EXPECT_EQ(calls.ReadErrors[0].first, 42);
    EXPECT_EQ(parse.OnRecvPacket(1, "\x01\x0A", 2), 0);
    EXPECT_EQ(parse.OnRecvPacket(1, "\x01", 1), 0);
}

TEST(ServerPythonPacketParse, ListGettersCopyOneElementIntoItsView) {
    ServerPythonPacketParse parse;
    ByteWriter w;
    // Pair 6/1 carries PlayerID 77, a two-byte count of 2, and two 12-byte friend elements, each
    // holding PlayerID, FriendValue and FriendLV.
    w.U8(6).U8(1).U32(77).U16(2).U32(1).U32(10).U32(100).U32(2).U32(20).U32(200);
    ASSERT_EQ(parse.OnRecvPacket(0, w.Data(), w.Size()), 1);
    IPY_MFriendInfo view;
    EXPECT_EQ(view.GetPlayerID(), 77);
    EXPECT_EQ(view.GetFriendCnt(), 2);
    // GetFriend copies the chosen element into an element view and returns that view.
    IPY_MPlayerFrendInfo* second = view.GetFriend(1);
    EXPECT_EQ(second->GetPlayerID(), 2);
    EXPECT_EQ(second->GetFriendValue(), 20);
    EXPECT_EQ(second->GetFriendLV(), 200);
    // Outside the list: the cleared element, never bytes from beyond it.
    IPY_MPlayerFrendInfo* outside = view.GetFriend(2);
    EXPECT_EQ(outside->GetPlayerID(), 0);
    EXPECT_EQ(view.GetFriend(-1)->GetFriendLV(), 0);

    // Texts that stop at their first zero byte, and those handed over whole.
    ByteWriter coin;
    // Three 32-bit fields, a length of 5, then "ab", a zero byte and "cd": GetAppendix stops at
    // the zero and returns "ab".
    coin.U8(4).U8(5).U32(1).U32(2).U32(3).U8(5).Text(std::string("ab\0cd", 5));
    ASSERT_EQ(parse.OnRecvPacket(0, coin.Data(), coin.Size()), 1);
    EXPECT_EQ(IPY_PlayerCoinToGold().GetAppendix(), "ab");
    ByteWriter name;
    name.U8(1).U8(23).U8(3).Text(std::string("x\0y", 3));
    ASSERT_EQ(parse.OnRecvPacket(0, name.Data(), name.Size()), 1);
    // GetNewName returns all three bytes, the zero included.
    EXPECT_EQ(IPY_MUpdatePlayerName().GetNewName(), std::string("x\0y", 3));
    ByteWriter event;
    event.U8(1).U8(8).U32(5).U8(1).U8(0).U8(2).U32(101).U32(102);
    ASSERT_EQ(parse.OnRecvPacket(0, event.Data(), event.Size()), 1);
    // List getters use zero-based indexes: index 1 holds the second map, 102, and index 2, past
    // the two maps, gives 0.
    EXPECT_EQ(IPY_MActiveEvent().GetMapList(1), 102);
    EXPECT_EQ(IPY_MActiveEvent().GetMapList(2), 0);
}
