// The world-level records the scripts send, byte for byte against their layouts typed field by
// field, with the routing each one takes.
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "Platform/DateTime.h"
#include "ShareDefine/Utility.h"
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/Records/ByteWriter.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
double F64(const std::string& bytes, size_t at) {
    double value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

std::string Hex(const std::string& bytes) { return HexDump(bytes.data(), bytes.size()); }

class WorldSends : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        WorldMapRecord map;
        map.MapID = 0x0305;
        map.DataMapID = 0x0102;
        FakeWorldBindings::Get().Maps.push_back(map);
        m_Manager->SetMapID(map.MapID);
        m_Before = Now();
    }

    // The bytes with the date-time at that offset checked to lie within the test and then zeroed.
    std::string WithoutTime(std::string bytes, size_t at) {
        EXPECT_GE(bytes.size(), at + 8);
        if (bytes.size() < at + 8)
            return bytes;
        const double time = F64(bytes, at);
        EXPECT_GE(time, m_Before);
        EXPECT_LE(time, Now());
        std::memset(bytes.data() + at, 0, 8);
        return bytes;
    }

    Player* Named(int id, const std::string& name, const std::string& accID) {
        Player* player = m_Manager->GetPlayerManager()->AddPlayer(static_cast<uint32_t>(id));
        player->SetID(id);
        player->SetPlayerName(name);
        player->SetAccID(accID);
        return player;
    }

    FakeNet m_Net;
    double m_Before = 0;
};

// A typed string record of that type carrying the given bytes.
std::string Carried(uint8_t type, const std::string& inner) {
    return ByteWriter().U8(type).U16(static_cast<uint32_t>(inner.size())).Text(inner).Bytes();
}
} // namespace

// The sends to the GameServer (kind 6) and the balance side (kind 2) and the heartbeat (kind 7), each
// one envelope of the whole server: no session, no player.
TEST_F(WorldSends, EnvelopeRecordsMatchTheirLayouts) {
    struct Case {
        const char* Name;
        std::function<void(GameWorldManager&)> Send;
        uint8_t Kind;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {"SendGameServerMsg", [](GameWorldManager& m) { m.SendGameServerMsg("hello"); }, 6,
         ByteWriter().U8(1).U8(7).U16(5).Text("hello").Bytes()},
        {"SendGameServerGeneralPack", [](GameWorldManager& m) { m.SendGameServerGeneralPack("a\0b", 3); }, 6,
         ByteWriter().U8(1).U8(22).U32(3).Text(std::string("a\0b", 3)).Bytes()},
        {"SendToSubjectMapInit", [](GameWorldManager& m) { m.SendToSubjectMapInit(-2); }, 6,
         ByteWriter().U8(8).U8(4).U32(0xFFFFFFFE).U8(0).Bytes()},
        {"GameServer_AddGameWorldDrop", [](GameWorldManager& m) { m.GameServer_AddGameWorldDrop(70000, 65537, 258); },
         6, ByteWriter().U8(4).U8(2).U32(70000).U16(1).U8(2).Bytes()},
        {"RouteServer_ChangeMapAnswer", [](GameWorldManager& m) { m.RouteServer_ChangeMapAnswer(513, 300, "go"); }, 2,
         ByteWriter().U8(13).U32(513).U8(44).U8(2).Text("go").Bytes()},
        {"DataServer_FunctionGrade", [](GameWorldManager& m) { m.DataServer_FunctionGrade("shop"); }, 2,
         Carried(36, ByteWriter().U32(4).Text("shop").U32(1).Bytes())},
        {"SendHeartBeat", [](GameWorldManager& m) { m.SendHeartBeat(); }, 7, ""},
    };
    for (const Case& c : cases) {
        m_Net.Routed.clear();
        c.Send(*m_Manager);
        ASSERT_EQ(m_Net.Routed.size(), 1u) << c.Name;
        const SentEnvelope& sent = m_Net.Routed[0];
        EXPECT_EQ(sent.Kind, c.Kind) << c.Name;
        EXPECT_EQ(sent.SessionID, 0u) << c.Name;
        EXPECT_EQ(sent.PlayerIndex, 0xFFFF) << c.Name;
        EXPECT_EQ(Hex(sent.Payload), Hex(c.Expected)) << c.Name;
    }
    EXPECT_TRUE(m_Net.ServerPackets.empty());
}

// The server log record and the large-trade record go as bare server records.
TEST_F(WorldSends, ServerLogRecordsGoAsBareServerRecords) {
    m_Manager->DataServer_Rec(0x1234, 7, -1, "");
    m_Manager->DataServer_Rec(3, 1, 2, "abc");
    m_Manager->DataServer_HugeTradeRec(1, 2, 3, 4, 5, 6, 7, 8, 9, -10);
    ASSERT_EQ(m_Net.ServerPackets.size(), 3u);
    EXPECT_TRUE(m_Net.Routed.empty());
    const int mapID = m_Manager->GetRealMapID();

    // An empty text: 28 bytes ending in a zero length and the trailing 0.
    const std::string empty = WithoutTime(m_Net.ServerPackets[0], 3);
    EXPECT_EQ(empty.size(), 28u);
    EXPECT_EQ(Hex(empty),
              Hex(ByteWriter().U8(20).U16(0x1234).Fill(8, 0).U16(mapID).U32(0).U32(7).U32(0xFFFFFFFF).U16(0).U8(0).Bytes()));
    EXPECT_EQ(Hex(WithoutTime(m_Net.ServerPackets[1], 3)),
              Hex(ByteWriter().U8(20).U16(3).Fill(8, 0).U16(mapID).U32(0).U32(1).U32(2).U16(3).Text("abc").U8(0).Bytes()));

    ByteWriter trade;
    trade.U32(0).Fill(8, 0);
    for (uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 0xFFFFFFF6u})
        trade.U32(v);
    trade.U32(0);
    ASSERT_EQ(trade.Size(), 56);
    const std::string carrier = m_Net.ServerPackets[2];
    ASSERT_EQ(carrier.size(), 59u);
    EXPECT_EQ(Hex(carrier.substr(0, 3)), Hex(ByteWriter().U8(33).U16(56).Bytes()));
    EXPECT_EQ(Hex(WithoutTime(carrier.substr(3), 4)), Hex(trade.Bytes()));
}

// The channel is cut to five bytes and fills its field without a terminator; the names and accounts
// are zero-padded;
// without a listener its fields are zero; without a speaker nothing goes.
TEST_F(WorldSends, TalkTraceFillsItsFixedFields) {
    Player* speaker = Named(11, std::string(33, 'N'), "acc-speaker");
    Player* listener = Named(22, "Bob", "acc-bob");
    m_Manager->DataServer_TalkTrace("channel", speaker, nullptr, "hi there");
    m_Manager->DataServer_TalkTrace("w", speaker, listener, "");
    m_Manager->DataServer_TalkTrace("w", nullptr, listener, "lost");
    ASSERT_EQ(m_Net.Routed.size(), 2u);

    const auto expect = [&](const SentEnvelope& sent, const std::string& inner) {
        EXPECT_EQ(sent.Kind, 2);
        ASSERT_GE(sent.Payload.size(), 3u);
        EXPECT_EQ(Hex(sent.Payload.substr(0, 3)), Hex(ByteWriter().U8(35).U16(static_cast<uint32_t>(inner.size())).Bytes()));
        EXPECT_EQ(Hex(WithoutTime(sent.Payload.substr(3), 4)), Hex(inner));
    };
    const std::string speakerName = speaker->GetPlayerName();
    ASSERT_EQ(speakerName.size(), 32u) << "a player's name is at most 32 bytes";
    expect(m_Net.Routed[0], ByteWriter()
                                .U32(0).Fill(8, 0).Chars("chann", 5)
                                .U32(11).Chars("acc-speaker", 65).Chars(speakerName, 33)
                                .U32(0).Fill(65, 0).Fill(33, 0)
                                .U16(8).Text("hi there").Bytes());
    expect(m_Net.Routed[1], ByteWriter()
                                .U32(0).Fill(8, 0).Chars("w", 5)
                                .U32(11).Chars("acc-speaker", 65).Chars(speakerName, 33)
                                .U32(22).Chars("acc-bob", 65).Chars("Bob", 33)
                                .U16(0).Bytes());
}

// One state record per copy in index order, the player limit shared out among the copies; none
// without copies.
TEST_F(WorldSends, MapServerStateSendsOneRecordPerCopy) {
    m_Manager->GetPlayerManager()->SetMaxPlayerCount(2000);
    m_Manager->GameServer_MapServerState();
    EXPECT_TRUE(m_Net.Routed.empty());

    m_Manager->CreateGameWorlds(3);
    m_Manager->GameServer_MapServerState();
    ASSERT_EQ(m_Net.Routed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const SentEnvelope& sent = m_Net.Routed[static_cast<size_t>(i)];
        EXPECT_EQ(sent.Kind, 2) << i;
        const int line = m_Manager->GetGameWorldByIndex(i)->GetLineID();
        const std::string state =
            ByteWriter().U8(8).U8(5).U8(0).U16(m_Manager->GetMapID()).U8(line).U16(0).U16(666).Bytes();
        EXPECT_EQ(Hex(sent.Payload), Hex(Carried(39, state))) << i;
    }
}
