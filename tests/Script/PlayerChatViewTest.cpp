// The player view's chat, notice and answer methods as scripts call them: a view bound to a player,
// another player beside it, run by the embedded interpreter; each call is checked by what the
// player's link sent to whom and by what the player then holds.
#include "tests/Records/ByteWriter.h"
#include "tests/Script/PlayerViewFixture.h"
#include "tests/support/LogCapture.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The interpreter's leak suppressions come with PlayerAttributeViewTest.cpp, in the same program.

namespace {
using namespace sent_records;
constexpr int kID = 7;
constexpr int kOtherID = 8;
// The player stands at pool index 0 (GameServer index 500), the other beside it at 501.
const std::vector<int> kSelf{500};
const std::vector<int> kSight{500, 501};

const char* const kPrelude = R"(
import IPY_GameObj

def _bound(handle):
    player = IPY_GameObj.IPY_Player()
    player.SetInstance(handle)
    return player

def bind_view(handle):
    global view
    view = _bound(handle)

def bind_other(handle):
    global other
    other = _bound(handle)
)";

std::string Extra(const std::string& text) { return text + std::string(256 - text.size(), '\0'); }

class PlayerChatView : public PlayerViewFixture {
protected:
    void SetUp() override {
        Scene.Env.DataMapID = 10;
        tagVornMapFile file{};
        file.DataMapID = 10;
        file.AreaCount = 2;
        file.Area[0] = 5;
        file.Area[1] = 7;
        Scene.Data.MapFiles[10] = file;
        P = Scene.Login(kID, 50, 50, "Bo");
        Other = Scene.Login(kOtherID, 52, 50);
        Scene.Host.ByID[kOtherID] = Other; // registered, so found by its id
        OpenScript(kPrelude);
        Bind(*P, "bind_view");
        Bind(*Other, "bind_other");
    }

    Player* P = nullptr;
    Player* Other = nullptr;
};
} // namespace

TEST_F(PlayerChatView, EachMethodSendsItsRecordToItsReceivers) {
    const struct {
        const char* Call;
        const char* Result; // null for ('ok', None)
        std::vector<Sent> Records;
    } rows[] = {
        // Nearby talk reaches the speaker and the player beside it; the rest goes to the GameServer.
        {"view.ChatQing('hi', 4, 'x')", nullptr,
         {{pskClient, ByteWriter().U8(2).U8(2).U32(kID).U8(2).Text("Bo").U16(2).Text("hi").U32(4).Text(Extra("x")).Bytes(),
           kSight}}},
        {"view.ChatArea('yo', 3, '')", nullptr,
         {{pskBalanceServer,
           ByteWriter().U8(8).U8(2).U16(5).U16(7).U16(269 + 2 + 2)
               .Text(ByteWriter().U8(2).U8(7).U8(2).Text("Bo").U32(kID).U16(2).Text("yo").U32(3).Text(Extra("")).Bytes())
               .Bytes(),
           kSelf}}},
        {"view.ChatGong('all', 1, '')", nullptr,
         {{pskGameServer, ByteWriter().U8(2).U8(1).U16(3).Text("all").U32(1).Text(Extra("")).Bytes(), kSelf}}},
        {"view.ChatTeam('t', 2, '')", nullptr,
         {{pskGameServer, ByteWriter().U8(2).U8(5).U16(1).Text("t").U32(2).Text(Extra("")).Bytes(), kSelf}}},
        {"view.ChatFamily('f', 3, '')", nullptr,
         {{pskGameServer, ByteWriter().U8(2).U8(3).U16(1).Text("f").U32(3).Text(Extra("")).Bytes(), kSelf}}},
        {"view.ChatCountry('c', 4, '')", nullptr,
         {{pskGameServer, ByteWriter().U8(2).U8(8).U16(1).Text("c").U32(4).Text(Extra("")).Bytes(), kSelf}}},
        // The mode keeps its low byte.
        {"view.ChatMiByID(258, 77, 'm', 5, '')", nullptr,
         {{pskGameServer, ByteWriter().U8(2).U8(9).U8(2).U32(77).U16(1).Text("m").U32(5).Text(Extra("")).Bytes(), kSelf}}},
        {"view.ChatMiByName(1, 'Nobody', 'psst', 0, '')", nullptr,
         {{pskGameServer,
           ByteWriter().U8(2).U8(6).U8(1).U8(6).Text("Nobody").U16(4).Text("psst").U32(0).Text(Extra("")).Bytes(), kSelf}}},
        // Talk shown to this player alone: the area talk of a registered talker, the battlefield talk.
        {"view.Sync_ChatArea(8, 'yo', 3, '')", nullptr,
         {{pskClient, ByteWriter().U8(2).U8(7).U8(2).Text("P8").U32(kOtherID).U16(2).Text("yo").U32(3).Text(Extra("")).Bytes(),
           kSelf}}},
        {"view.Sync_ChatArea(99, 'yo', 3, '')", nullptr, {}},
        {"view.Sync_ChatBattlefield(5, 'Cy', 'go', 6, 'e')", nullptr,
         {{pskClient, ByteWriter().U8(2).U8(26).U8(2).Text("Cy").U32(5).U16(2).Text("go").U32(6).Text(Extra("e")).Bytes(),
           kSelf}}},
        {"view.GameServer_GMCmd('cmd')", nullptr, {{pskGameServer, ByteWriter().U8(4).U8(1).U8(3).Text("cmd").Bytes(), kSelf}}},
        // The query's data is sent up to the script's length, never past the bytes it gave.
        {"view.GameServer_QueryPlayerByID(258, 77, 'who', b'd\\x00ta', 2)", nullptr,
         {{pskGameServer, ByteWriter().U8(6).U8(3).U8(2).U32(77).U8(3).Text("who").U16(2).Text(std::string("d\0", 2)).Bytes(),
           kSelf}}},
        {"view.GameServer_QueryPlayerByID(1, 2, '', b'ab', 9)", nullptr,
         {{pskGameServer, ByteWriter().U8(6).U8(3).U8(1).U32(2).U8(0).U16(2).Text("ab").Bytes(), kSelf}}},
        {"view.BroadCastAll(b'abcd', 3)", nullptr,
         {{pskBalanceServer, ByteWriter().U8(8).U8(2).U16(5).U16(7).U16(3).Text("abc").Bytes(), kSelf}}},
        // Notices and answers to the player's own client.
        {"view.Notify(5, 'abc')", nullptr, {{pskClient, ByteWriter().U8(2).U8(16).U32(5).U8(3).Text("abc").Bytes(), kSelf}}},
        {"view.BigNotify('big')", nullptr, {{pskClient, ByteWriter().U8(2).U8(17).U8(3).Text("big").Bytes(), kSelf}}},
        {"view.GMAnswer('gm')", nullptr, {{pskClient, ByteWriter().U8(50).U8(1).U16(2).Text("gm").Bytes(), kSelf}}},
        {"view.DebugAnswer('dbg')", nullptr, {{pskClient, ByteWriter().U8(50).U8(2).U16(3).Text("dbg").Bytes(), kSelf}}},
        {"view.Sync_UseItem(9, 258)", nullptr,
         {{pskClient, ByteWriter().U8(7).U8(6).U32(kID).U32(9).U8(2).Bytes(), kSelf}}},
        {"view.SeeOtherPlayer(other)", nullptr, {{pskClient, ByteWriter().U8(4).U8(9).U32(kOtherID).Bytes(), kSelf}}},
        {"view.SeeOtherPlayer(None)", "('RuntimeError', (0,))", {}},
        {"view.SeeOtherPlayer(IPY_GameObj.IPY_Player())", "('RuntimeError', (0,))", {}},
        {"view.PlayerClickOtherPlayerDetail(other, 3, 'x')", nullptr, {}},
        {"view.PlayerClickOtherPlayerDetail(other)", nullptr, {}},
        {"view.PlayerClickOtherPlayerDetail(None, 3)", "('RuntimeError', (0,))", {}},
        {"view.PlayerClickOtherNPCDetail(None)", "('RuntimeError', (0,))", {}},
        {"view.PlayerClickOtherNPCDetail(IPY_GameObj.IPY_NPC())", "('RuntimeError', (0,))", {}},
        // The script's own packets to the sight: the player too unless told not, and no further
        // than the bytes given.
        {"view.NotifyAll(b'\\x01\\x02\\x00\\x03', 3)", nullptr,
         {{pskClient, std::string("\x01\x02\x00", 3), kSight}}},
        {"view.NotifyAll(b'\\x01\\x02', 99, False)", nullptr, {{pskClient, "\x01\x02", {501}}}},
        {"view.NotifyAll(b'\\x01\\x02', -1)", nullptr, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Call);
        EXPECT_EQ(Script.Run(row.Call), row.Result ? row.Result : "('ok', None)");
        EXPECT_EQ(TakeSent(), row.Records);
    }
}

TEST_F(PlayerChatView, TalkLimitsAreKeptPerPlayerAndChannel) {
    LogCapture log;
    const struct {
        const char* Call;
        const char* Result;
    } rows[] = {
        {"view.GetTalkTick(0)", "('ok', 0)"}, // no channel yet: logged, 0
        {"view.SetMaxChannelCount(2)", "('ok', None)"},
        {"view.SetTalkTick(1, 50)", "('ok', None)"},
        {"view.SetTalkCount(0, 3)", "('ok', None)"},
        {"(view.GetMaxChannelCount(), view.GetTalkTick(1), view.GetTalkCount(0))", "('ok', (2, 50, 3))"},
        {"view.SetTalkCount(2, 9)", "('ok', None)"}, // the entry count: logged, nothing changes
        {"view.GetTalkCount(2)", "('ok', 0)"},
        {"view.SetMaxChannelCount(1)", "('ok', None)"},
        {"view.SetMaxChannelCount(2)", "('ok', None)"},
        {"(view.GetTalkTick(1), view.GetTalkCount(0))", "('ok', (0, 3))"}, // a regrown entry starts at 0
        {"view.SetLastChatTick(-5)", "('ok', None)"},
        {"view.SetLastChatContent('said')", "('ok', None)"},
        {"(view.GetLastChatTick(), view.GetLastChatContent())", "('ok', (-5, 'said'))"},
        {"other.GetLastChatContent()", "('ok', '')"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Call);
        EXPECT_EQ(Script.Run(row.Call), row.Result);
    }
    EXPECT_EQ(log.Count("channel = 0, m_ChatTick.size() = 0"), 1u);
    EXPECT_EQ(log.Count("channel = 2, m_ChatTick.size() = 2"), 2u);
    EXPECT_TRUE(TakeSent().empty());
    // The pooled player's next occupant keeps nothing of them.
    Scene.Logout(P);
    ASSERT_EQ(Scene.Login(9, 50, 50), P);
    EXPECT_EQ(P->GetMaxChannelCount(), 0);
    EXPECT_EQ(P->GetLastChatTick(), 0);
    EXPECT_EQ(P->GetLastChatContent(), "");
}
