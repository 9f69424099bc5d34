/*
 * Drives Player's chat and notice senders through a PlayerScene and compares the FakeNet envelopes
 * byte for byte against records built with the little-endian helpers below. The tests cover who
 * receives a notify: the sight range, the sight level, the receiver limit and the speaker itself.
 * They also cover the GameServer-bound chat channels, the area broadcast wrapper, and how one-byte
 * length and count fields cap long input. The last two tests check the per-player talk channel
 * table. Every test logs players in before it acts, and most clear the sends made at login so that
 * only the action under test is counted.
 */
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/GameWorld/Player/PlayerChatRecords.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstring>

namespace {
// Opaque three-byte payload, used where a test only checks that a record arrives byte for byte as
// given.
const uint8_t kRecord[] = {0x04, 0x18, 0x01};

// Writes the low byte first, so U16(0x1234) gives the bytes 0x34, 0x12, which is how the records
// lay out lengths and area numbers.
std::string U16(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// Writes the low half first, giving four little-endian bytes: U32(0x01020304) yields 04 03 02 01,
// which the by-id whisper row below expects after its leading 0x01.
std::string U32(uint32_t v) {
    return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16));
}
// Builds a fixed 256-byte field: the text is copied in, the rest stays zero, and anything past 256
// bytes is dropped, so 300 'x' become 256.
std::string Extra(const std::string& text) {
    std::string field(256, '\0');
    std::memcpy(field.data(), text.data(), std::min<size_t>(text.size(), 256));
    return field;
}

// GameServer indexes of the players that received the record.
std::vector<int> Receivers(const FakeNet& net) {
    std::vector<int> out;
    for (const SentEnvelope& sent : net.Sent)
        out.push_back(sent.PlayerIndex - 500);
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(PlayerNotifyAll, ReceiverLimitAndSelf) {
    // The speaker sits at (50, 50) and the others at x = 51, 52, ... on the same row, all within
    // sight; Max 0 means no limit, and with Max 3 five others still give four envelopes, as the
    // first row shows.
    const struct {
        const char* Name;
        int Others;
        bool IncludeSelf;
        int Max;
        size_t Expected;
    } rows[] = {
        {"limit 3 reaches 4", 5, false, 3, 4},     {"no limit reaches all", 5, false, 0, 5},
        {"limit above the count", 2, false, 3, 2}, {"self alone", 0, true, 0, 1},
        {"nobody in sight", 0, false, 0, 0},       {"others and self", 2, true, 0, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PlayerScene scene;
        Player* speaker = scene.Login(1, 50, 50);
        for (int i = 0; i < row.Others; ++i)
            scene.Login(10 + i, 51 + i, 50);
        // Sight lists must be built before notifying, because receivers come from the speaker's
        // view; the sends made while logging in are then dropped so that only the notify is
        // counted.
        scene.RefreshSights();
        scene.Net.Sent.clear();
        scene.Net.Batches.clear();
        speaker->NotifyAll(kRecord, sizeof(kRecord), row.IncludeSelf, row.Max);
        EXPECT_EQ(scene.Net.Sent.size(), row.Expected);
        // All receivers' envelopes reach the library as one batch.
        EXPECT_EQ(scene.Net.Batches,
                  row.Expected ? std::vector<int>{static_cast<int>(row.Expected)} : std::vector<int>{});
        for (const SentEnvelope& sent : scene.Net.Sent) {
            EXPECT_EQ(sent.Kind, 1);
            EXPECT_EQ(sent.Payload, std::string(reinterpret_cast<const char*>(kRecord), sizeof(kRecord)));
        }
        // The speaker logs in first and takes pool index 0, hence GameServer index 500.
        if (row.IncludeSelf) {
            EXPECT_EQ(scene.Net.SentTo(500).size(), 1u);
        }
    }
}

TEST(PlayerNotifyAll, SightLevelsAndBlindReceivers) {
    const struct {
        const char* Name;
        int Speaker, Receiver;
        bool Blind;
        bool Reached;
    } rows[] = {
        {"same level", 2, 2, false, true},          {"other level", 2, 3, false, false},
        {"receiver on level 1", 2, 1, false, true}, {"speaker on level 1", 1, 3, false, true},
        {"blind receiver", 0, 0, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PlayerScene scene;
        Player* speaker = scene.Login(1, 50, 50);
        Player* receiver = scene.Login(2, 52, 50);
        // The view is built before the levels change, so the rows test the level check made while
        // notifying: equal levels or level 1 on either side are reached, other pairs are not, and
        // a receiver with sight 0 is skipped even on the same level.
        scene.RefreshSights();
        speaker->SetSightLevel(row.Speaker);
        receiver->SetSightLevel(row.Receiver);
        if (row.Blind)
            receiver->SetSight(0);
        scene.Net.Sent.clear();
        speaker->NotifyAll(kRecord, sizeof(kRecord), false, 0);
        // The receiver is the second login, pool index 1, so its GameServer index is 501.
        EXPECT_EQ(scene.Net.SentTo(501).size(), row.Reached ? 1u : 0u);
    }
}

TEST(PlayerChat, LocalChatReachesTwentyFourCellsLeftAndTwentyThreeRight) {
    PlayerScene scene;
    Player* speaker = scene.Login(1, 50, 50, "Ann");
    // The reach is uneven: 23 cells right or down are reached but 24 are not, and 24 cells left or
    // up are reached but 25 are not; the corner rows show each axis is checked on its own, not as
    // a distance.
    const struct {
        int X, Y;
        bool Reached;
    } spots[] = {
        {73, 50, true},  // 23 to the right
        {74, 50, false}, // 24 to the right
        {26, 50, true},  // 24 to the left
        {25, 50, false}, // 25 to the left
        {50, 73, true},  {50, 74, false}, {50, 26, true}, {50, 25, false}, {26, 26, true}, {73, 73, true},
    };
    // Starts with 0 because the speaker, at pool index 0, also receives its own line.
    std::vector<int> expected{0};
    for (size_t i = 0; i < std::size(spots); ++i) {
        Player* listener = scene.Login(100 + static_cast<int>(i), spots[i].X, spots[i].Y);
        if (spots[i].Reached)
            expected.push_back(listener->GetIndex());
    }
    speaker->ChatQing("hi", 9, "ex");
    EXPECT_EQ(Receivers(scene.Net), expected);

    // Layout: two header bytes, a U32 matching the speaker's id 1, a length byte and the name, a
    // U16 text length and the text, U32 9 as passed, then the 256-byte extra field.
    std::string record = std::string("\x02\x02", 2) + U32(1) +
                         "\x03"
                         "Ann" +
                         U16(2) + "hi" + U32(9) + Extra("ex");
    for (const SentEnvelope& sent : scene.Net.Sent) {
        EXPECT_EQ(sent.Kind, 1);
        EXPECT_EQ(sent.Payload, record);
    }
}

TEST(PlayerChat, AreaChatGoesToTheBalanceServerWithTheBroadcastArea) {
    PlayerScene scene;
    // Area data is looked up by the scene's DataMapID, so the file is stored under the same key,
    // 10.
    scene.Env.DataMapID = 10;
    tagVornMapFile file{};
    file.DataMapID = 10;
    file.AreaCount = 2;
    file.Area[0] = 101;
    file.Area[1] = 0x1234;
    scene.Data.MapFiles[10] = file;
    Player* speaker = scene.Login(7, 50, 50, "Bo");
    scene.Login(8, 51, 50);

    speaker->ChatArea("yo", 3, std::string(300, 'x'));

    // Only one envelope goes out even though a second player stands next to the speaker; it
    // carries the speaker's own index 500 and Kind 2 rather than going to the neighbour.
    ASSERT_EQ(scene.Net.Sent.size(), 1u);
    const SentEnvelope& sent = scene.Net.Sent[0];
    EXPECT_EQ(sent.PlayerIndex, 500);
    EXPECT_EQ(sent.Kind, 2);
    // Here the name (length byte 2, then "Bo") comes before the U32 id 7, the reverse of the local
    // record, and the 300-character extra is cut to its 256-byte field.
    std::string talk = std::string("\x02\x07", 2) +
                       "\x02"
                       "Bo" +
                       U32(7) + U16(2) + "yo" + U32(3) + std::string(256, 'x');
    // Wrapper: two header bytes whose second is the area count 2, each area as a U16, then a U16
    // length of the inner record followed by the record itself.
    std::string expected =
        std::string("\x08\x02", 2) + U16(101) + U16(0x1234) + U16(static_cast<uint16_t>(talk.size())) + talk;
    EXPECT_EQ(sent.Payload, expected);
}

TEST(PlayerChat, BroadcastWithoutAreaRecordLogsTheDataMap) {
    PlayerScene scene;
    scene.Env.DataMapID = 11;
    Player* speaker = scene.Login(7, 50, 50);
    LogCapture log;
    speaker->ChatArea("yo", 3, "");
    // No map file is stored for 11, so nothing is sent and the warning names the DataMapID that
    // was missing.
    EXPECT_TRUE(scene.Net.Sent.empty());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Player::BroadcastAll DataMapID = 11 not found!"));
}

TEST(PlayerChat, BroadcastAreaBeyondTheRecordIsCut) {
    PlayerScene scene;
    scene.Env.DataMapID = 10;
    tagVornMapFile file{};
    file.AreaCount = 40; // more than the 16 entries the record has
    for (uint16_t i = 0; i < 16; ++i)
        file.Area[i] = static_cast<uint16_t>(200 + i);
    scene.Data.MapFiles[10] = file;
    Player* speaker = scene.Login(7, 50, 50);
    speaker->BroadcastAll(kRecord, sizeof(kRecord));
    ASSERT_EQ(scene.Net.Sent.size(), 1u);
    const std::string& payload = scene.Net.Sent[0].Payload;
    // 39 bytes: two header bytes, 16 two-byte areas, a U16 length and the 3-byte record; area
    // entries past the 16 the record holds are not read.
    ASSERT_EQ(payload.size(), 2u + 16 * 2 + 2 + sizeof(kRecord));
    // Byte 1 holds the area count, cut from 40 to 16.
    EXPECT_EQ(static_cast<uint8_t>(payload[1]), 16);
    // Offset 2 + 15 * 2 = 32 is the last area kept, 200 + 15 = 215.
    EXPECT_EQ(payload.substr(32, 2), U16(215));
}

TEST(PlayerChat, GameServerChannels) {
    PlayerScene scene;
    Player* player = scene.Login(7, 50, 50);
    // Common ending of each chat record here: U16 text length, the text, U32 5, and the 256-byte
    // extra.
    const std::string tail = U16(2) + "ok" + U32(5) + Extra("e");
    player->ChatGong("ok", 5, "e");
    player->ChatFamily("ok", 5, "e");
    player->ChatTeam("ok", 5, "e");
    player->ChatCountry("ok", 5, "e");
    player->ChatMiByID(1, 0x01020304, "ok", 5, "e");
    player->ChatMiByName(2, "Cy", "ok", 5, "e");
    player->GameServer_GMCmd("make");
    // Listed in call order and all sent with Kind 6: the by-id whisper adds a mode byte 1 and the
    // U32 id, the by-name whisper adds a mode byte 2 and a length-prefixed name, and the GM
    // command carries only a length byte and its text.
    const std::string expected[] = {
        std::string("\x02\x01", 2) + tail,
        std::string("\x02\x03", 2) + tail,
        std::string("\x02\x05", 2) + tail,
        std::string("\x02\x08", 2) + tail,
        std::string("\x02\x09\x01\x04\x03\x02\x01", 7) + tail,
        std::string("\x02\x06\x02\x02", 4) + "Cy" + tail,
        std::string("\x04\x01\x04", 3) + "make",
    };
    ASSERT_EQ(scene.Net.Sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene.Net.Sent[i].Kind, 6);
        EXPECT_EQ(scene.Net.Sent[i].Payload, expected[i]);
    }
}

TEST(PlayerChat, NoticesToThePlayerItself) {
    PlayerScene scene;
    // Only the low 16 bits of this id, 0x0203, appear in the instance system message.
    scene.Env.DataMapID = 0x10203;
    Player* player = scene.Login(7, 50, 50);
    player->Notify(5, "a");
    player->BigNotify("b");
    player->NotifyMiddle(6, "c");
    player->NotifyCode("key", nullptr);
    IPY_NotifyCodeList params;
    params.AddInt(9);
    params.AddStr("p");
    player->NotifyCode("k", &params);
    player->Sync_FbSystemMessage(4, 2, "d");
    player->Frm_Open("e");
    player->Frm_FBHelp("f");
    player->Frm_FBEnd("g");
    player->OpenBubble("h");
    player->GMAnswer("i");
    player->DebugAnswer("j");
    // A NotifyCode record gives the key with a length byte and then a count byte; each parameter
    // is a U32 number followed by a length-prefixed string, so AddInt(9) sends 9 with an empty
    // string and AddStr("p") sends 0 with "p". Some records use a one-byte text length and others
    // a U16.
    const std::string expected[] = {
        std::string("\x02\x10", 2) + U32(5) +
            "\x01"
            "a",
        std::string("\x02\x11\x01", 3) + "b",
        std::string("\x02\x13", 2) + U32(6) +
            "\x01"
            "c",
        std::string("\x02\x12\x03", 3) + "key" + std::string("\x00", 1),
        std::string("\x02\x12\x01", 3) + "k\x02" + U32(9) + std::string("\x00", 1) + U32(0) +
            "\x01"
            "p",
        std::string("\x02\x17", 2) + U16(0x0203) + U32(4) + "\x02" + U16(1) + "d",
        std::string("\x03\x15\x01", 3) + "e",
        std::string("\x03\x19", 2) + U16(1) + "f",
        std::string("\x03\x20", 2) + U16(1) + "g",
        std::string("\x03\x2E\x01", 3) + "h",
        std::string("\x32\x01", 2) + U16(1) + "i",
        std::string("\x32\x02", 2) + U16(1) + "j",
    };
    ASSERT_EQ(scene.Net.Sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene.Net.Sent[i].Kind, 1);
        EXPECT_EQ(scene.Net.Sent[i].Payload, expected[i]);
    }
}

// One-byte lengths and counts say at most 255, and exactly that much follows.
TEST(PlayerChat, LongTextsAndListsAreCutToTheirCountField) {
    PlayerScene scene;
    Player* player = scene.Login(7, 50, 50, std::string(40, 'n'));
    const std::string text(300, 't');
    player->Notify(1, text);
    player->BigNotify(text);
    IPY_NotifyCodeList params;
    for (int i = 0; i < 300; ++i)
        params.AddStr(text.c_str());
    player->NotifyCode(text, &params);
    player->ChatMiByName(0, text, "c", 0, "");

    ASSERT_EQ(scene.Net.Sent.size(), 4u);
    // The length byte reads 255, and exactly 255 of the 300 characters follow it.
    EXPECT_EQ(scene.Net.Sent[0].Payload, std::string("\x02\x10", 2) + U32(1) + "\xFF" + text.substr(0, 255));
    EXPECT_EQ(scene.Net.Sent[1].Payload, std::string("\x02\x11\xFF", 3) + text.substr(0, 255));
    const std::string& code = scene.Net.Sent[2].Payload;
    EXPECT_EQ(static_cast<uint8_t>(code[2]), 255);
    // After the 255-byte key, the parameter count byte is also capped at 255 of the 300 added.
    EXPECT_EQ(static_cast<uint8_t>(code[3 + 255]), 255);
    // Three bytes of header and key length, 255 key bytes, the count byte, then 255 parameters,
    // each a zero U32, a length byte and 255 characters.
    EXPECT_EQ(code.size(), 3u + 255 + 1 + 255u * (4 + 1 + 255));
    const std::string& mi = scene.Net.Sent[3].Payload;
    EXPECT_EQ(static_cast<uint8_t>(mi[3]), 255);
    // Byte 3 is the target name's length byte; the size adds the 255 name bytes, the U16 length
    // with the one-byte text, the U32, and the 256-byte extra.
    EXPECT_EQ(mi.size(), 4u + 255 + 2 + 1 + 4 + 256);
}

TEST(PlayerChat, ChannelTableRefusesChannelsOutsideIt) {
    PlayerScene scene;
    Player* player = scene.Login(7, 50, 50);
    // Channels 0 and 1 exist, so 2 and -1 fall outside: their setters are refused with a warning
    // and their getters return 0.
    player->SetMaxChannelCount(2);
    player->SetTalkTick(1, 40);
    player->SetTalkCount(1, 3);
    LogCapture log;
    player->SetTalkTick(2, 50);
    EXPECT_EQ(player->GetTalkTick(2), 0);
    player->SetTalkCount(-1, 9);
    EXPECT_EQ(player->GetTalkCount(2), 0);
    // Both the tick setter and the count setter report against m_ChatTick's size.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "channel = 2, m_ChatTick.size() = 2"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "channel = -1, m_ChatTick.size() = 2"));

    // Growing the table keeps channel 1's values and starts the new channel 2 at 0.
    player->SetMaxChannelCount(3);
    EXPECT_EQ(player->GetTalkTick(1), 40);
    EXPECT_EQ(player->GetTalkCount(1), 3);
    EXPECT_EQ(player->GetTalkTick(2), 0);
}

// One entry per channel a byte can name; a larger count is refused and the table kept.
TEST(PlayerChat, ChannelTableRefusesACountPastTheChannels) {
    PlayerScene scene;
    Player* player = scene.Login(7, 50, 50);
    player->SetMaxChannelCount(2);
    player->SetTalkTick(1, 40);
    const struct {
        int Count;
        int Size;
        bool Refused;
    } rows[] = {{256, 256, false}, {257, 256, true}, {INT_MAX, 256, true}, {4, 4, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Count);
        LogCapture log;
        player->SetMaxChannelCount(row.Count);
        EXPECT_EQ(player->GetMaxChannelCount(), row.Size);
        EXPECT_EQ(player->GetTalkTick(1), 40);
        EXPECT_EQ(log.Has(LogLevel::Warning, "Player::SetMaxChannelCount count = " + std::to_string(row.Count) +
                                                 " is past the 256 talk channels, the table keeps 256 entries"),
                  row.Refused);
    }
}
