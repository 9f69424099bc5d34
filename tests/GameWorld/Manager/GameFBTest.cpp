// A copy's instance state and its family-war pairing on a real world manager: what a reset keeps,
// the allowed players and their values, the billboard with its sort, delete and broadcast, the
// family-war result, and the records told to the GameServer, byte for byte.
#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/FamilyWarRecord.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "ShareDefine/Utility.h"
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace {
std::string Hex(const std::string& bytes) { return HexDump(bytes.data(), bytes.size()); }

class InstanceState : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
        m_Manager->CreateGameWorlds(2);
        m_Manager->SetCurGameWorldIndex(0);
    }
    void TearDown() override {
        m_Manager->SetCurGameWorldIndex(-1);
        WorldFixture::TearDown();
    }

    GameFB* FB(int copy = 0) { return m_Manager->GetGameWorldByIndex(copy)->GetGameFB(); }

    // A player in that copy, sent to as GameServer index 100 + id.
    Player* LogIn(int id, const std::string& name, int copy = 0, bool initialised = true) {
        PlayerManager* players = m_Manager->GetPlayerManager();
        Player* player = players->AddPlayer(1000u + static_cast<uint32_t>(id));
        player->SetID(id);
        player->SetPlayerName(name);
        player->SetAccID("acc" + std::to_string(id));
        player->SetCopyMapID(copy);
        player->SetIndexInGameServer(100 + id);
        players->RegistPlayer(player);
        players->RegistFBPlayer(player);
        player->SetInitOK(initialised);
        return player;
    }

    std::vector<std::string> ClientRecordsTo(int id) {
        std::vector<std::string> out;
        for (const SentEnvelope& sent : m_Net.SentTo(static_cast<uint16_t>(100 + id))) {
            EXPECT_EQ(sent.Kind, 1);
            out.push_back(sent.Payload);
        }
        return out;
    }

    FakeNet m_Net;
};

std::string BillboardRow(uint32_t id, const std::string& name, uint8_t country, uint32_t point) {
    return ByteWriter().U32(id).U8(static_cast<uint32_t>(name.size())).Text(name).U8(country).U32(point).Bytes();
}
} // namespace

// A reset keeps only the static values: the step, the ticks, the instance's and the players' values,
// the allowed players and the billboard go; the pairing stays with its levels and loses the rest.
TEST_F(InstanceState, ClearKeepsTheStaticValuesAndThePairingsLevels) {
    GameFB* fb = FB();
    fb->SetFBStep(5);
    fb->SetFBStepTick(900);
    fb->SetPlayerLogoffTick(3);
    fb->SetIsSafeClose(1);
    fb->SetGameFBDict("wave", 4);
    fb->SetStaticGameFBDict("runs", 7);
    fb->SetPlayerGameFBDict(11, "kills", 2);
    fb->GetFbBillBoardPlayer(11)->SetPoint(30);
    fb->SortFbBillBoardPlayer();
    FamilyVS* pairing = fb->GetFamilyVS();
    pairing->SetFamilyID(100);
    pairing->SetFamilyName("Wolves");
    pairing->SetVSFamilyID(200);
    pairing->SetIsAccept(1);
    pairing->SetRemainDate(3);
    pairing->SetFamilyLV(4);
    pairing->SetVSFamilyLV(5);
    pairing->GetFamilyWarRecord()->GetAttackerPlayer(11)->SetKill(9);
    pairing->GetFamilyWarRecord()->SetWinnerName("Wolves");

    m_Manager->GetGameWorldByIndex(0)->Clear();

    EXPECT_EQ(fb, FB()) << "a reset keeps the copy's instance state object";
    EXPECT_EQ(fb->GetFBStep(), 0);
    EXPECT_EQ(fb->GetFBStepTick(), 0);
    EXPECT_EQ(fb->GetPlayerLogoffTick(), 0);
    EXPECT_EQ(fb->GetIsSafeClose(), 0);
    EXPECT_EQ(fb->GetGameFBDictByKey("wave"), 0);
    EXPECT_EQ(fb->GetStaticGameFBDictByKey("runs"), 7);
    EXPECT_FALSE(fb->HaveFBPlayer(11));
    EXPECT_EQ(fb->GetFBPlayerCount(), 0);
    EXPECT_EQ(fb->FindFbBillBoardPlayer(11), nullptr);
    EXPECT_EQ(fb->GetFbSortBillBoardCount(), 0);
    EXPECT_EQ(fb->GetFbSortBillBoardByIndex(0), nullptr);
    EXPECT_EQ(fb->GetFamilyVS(), pairing);
    EXPECT_EQ(pairing->GetFamilyID(), 0u);
    EXPECT_EQ(pairing->GetFamilyName(), "");
    EXPECT_EQ(pairing->GetVSFamilyID(), 0u);
    EXPECT_EQ(pairing->GetIsAccept(), 0);
    EXPECT_EQ(pairing->GetRemainDate(), 0);
    EXPECT_EQ(pairing->GetMapID(), 0u);
    EXPECT_EQ(pairing->GetFamilyLV(), 4);
    EXPECT_EQ(pairing->GetVSFamilyLV(), 5);
    EXPECT_EQ(pairing->GetFamilyWarRecord()->GetAttackerCount(), 0);
    EXPECT_EQ(pairing->GetFamilyWarRecord()->GetWinnerName(), "");
}

// Reading a player's value never lets the player in; writing one does; a player listed twice is
// listed once with its warning.
TEST_F(InstanceState, AllowedPlayersAndTheirValues) {
    GameFB* fb = FB();
    EXPECT_EQ(fb->GetPlayerGameFBDictByKey(7, "k"), 0);
    EXPECT_FALSE(fb->HaveFBPlayer(7));
    fb->SetPlayerGameFBDict(7, "k", 3);
    EXPECT_TRUE(fb->HaveFBPlayer(7));
    EXPECT_EQ(fb->GetPlayerGameFBDictByKey(7, "k"), 3);
    EXPECT_EQ(fb->GetPlayerGameFBDictByKey(7, "other"), 0);
    fb->ClearPlayerGameFBDict(7);
    EXPECT_EQ(fb->GetPlayerGameFBDictByKey(7, "k"), 0);
    EXPECT_TRUE(fb->HaveFBPlayer(7)) << "emptying its values keeps the player allowed";

    LogCapture log;
    fb->AddFBPlayer(8);
    fb->AddFBPlayer(7);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GameFB::AddFBPlayer(): have a player id = 7"));
    EXPECT_EQ(log.Count("GameFB::AddFBPlayer"), 1);
    EXPECT_EQ(fb->GetFBPlayerCount(), 2);
    EXPECT_TRUE(fb->DeleteLoginFBPlayer(8));
    EXPECT_FALSE(fb->DeleteLoginFBPlayer(8));
    fb->SetPlayerGameFBDict(9, "k", 1);
    fb->ClearAllPlayerGameFBDict();
    EXPECT_EQ(fb->GetFBPlayerCount(), 0);
    EXPECT_FALSE(fb->HaveFBPlayer(7));
    EXPECT_FALSE(fb->HaveFBPlayer(9));
    EXPECT_EQ(fb->GetPlayerGameFBDictByKey(9, "k"), 0);
}

// A family name keeps at most 32 bytes, so its 33-byte field always ends with a zero.
TEST_F(InstanceState, PairingNamesKeepAtMost32Bytes) {
    struct Case {
        std::string Given;
        std::string Kept;
    };
    const std::vector<Case> cases = {{std::string(40, 'a'), std::string(32, 'a')},
                                     {std::string(32, 'b'), std::string(32, 'b')},
                                     {"Wolves", "Wolves"},
                                     {"", ""}};
    FamilyVS* pairing = FB()->GetFamilyVS();
    for (const Case& c : cases) {
        pairing->SetFamilyName("x");
        pairing->SetFamilyName(c.Given);
        pairing->SetVSFamilyName(c.Given);
        EXPECT_EQ(pairing->GetFamilyName(), c.Kept) << c.Given.size();
        EXPECT_EQ(pairing->GetVSFamilyName(), c.Kept) << c.Given.size();
    }
}

// Before a sort every place is 0 and the sorted billboard is empty; a sort puts the higher point
// first, comparing signed; a row deleted after the sort is never reached again, through the sorted
// billboard or a handle kept of it.
TEST_F(InstanceState, ADeletedRowIsNeverReachedThroughTheSortedBillboard) {
    GameFB* fb = FB();
    const std::vector<std::pair<uint32_t, uint32_t>> points = {{11, 50}, {12, 900}, {13, 0x80000000u}, {14, 300}};
    for (const auto& [id, point] : points)
        fb->GetFbBillBoardPlayer(id)->SetPoint(point);
    EXPECT_EQ(fb->GetFbBillBoardPlayer(11)->GetPoint(), 50u) << "asking again finds the same row";
    EXPECT_EQ(fb->GetFbSortBillBoardCount(), 0);
    EXPECT_EQ(fb->FindFbBillBoardPlayer(12)->GetBillboardIndex(), 0);

    fb->SortFbBillBoardPlayer();
    std::vector<uint32_t> order;
    for (int i = 0; i < fb->GetFbSortBillBoardCount(); ++i) {
        order.push_back(fb->GetFbSortBillBoardByIndex(i)->GetPlayerID());
        EXPECT_EQ(fb->GetFbSortBillBoardByIndex(i)->GetBillboardIndex(), i + 1);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{12, 14, 11, 13}));
    EXPECT_EQ(fb->GetFbSortBillBoardByIndex(-1), nullptr);
    EXPECT_EQ(fb->GetFbSortBillBoardByIndex(4), nullptr);

    GameFBBillBoard* doomed = fb->FindFbBillBoardPlayer(14);
    ScriptAnchor* kept = doomed->GetScriptTarget().Anchor();
    ScriptTarget::AddRef(kept);
    EXPECT_TRUE(fb->DeleteFbBillBoardPlayer(14));
    EXPECT_FALSE(fb->DeleteFbBillBoardPlayer(14));
    EXPECT_EQ(kept->Object, nullptr) << "a handle of the deleted row must go stale";
    ScriptTarget::Release(kept);
    ASSERT_EQ(fb->GetFbSortBillBoardCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(fb->GetFbSortBillBoardByIndex(i)->GetPlayerID(), 14u);
    EXPECT_EQ(fb->GetFbSortBillBoardByIndex(1)->GetPlayerID(), 11u);

    // The broadcast goes by the sorted billboard too.
    Player* deleted = LogIn(14, "Dee");
    Player* best = LogIn(12, "Bo");
    fb->Broadcast_FbBillboard(10);
    EXPECT_TRUE(ClientRecordsTo(deleted->GetID()).empty()) << "a player whose row went gets nothing";
    const std::vector<std::string> sent = ClientRecordsTo(best->GetID());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Hex(sent[0]), Hex(ByteWriter()
                                    .U8(3).U8(33).U16(1).U16(900).U8(3)
                                    .Text(BillboardRow(12, "", 0, 900))
                                    .Text(BillboardRow(11, "", 0, 50))
                                    .Text(BillboardRow(13, "", 0, 0x80000000u))
                                    .Bytes()));
}

// Each player of the current copy that has a row gets the best rows with its own place and the low
// 16 bits of its own point; players of the copy without a row and players of other copies get
// nothing; 0 rows is the 7-byte header alone; no current copy sends nothing.
TEST_F(InstanceState, BroadcastTellsEachPlayerItsOwnPlace) {
    Player* ann = LogIn(21, "Ann");
    Player* bob = LogIn(22, "Bob");
    Player* cid = LogIn(23, "Cid");
    Player* far = LogIn(24, "Far", 1);
    GameFB* fb = FB();
    for (Player* p : {ann, bob, far}) {
        GameFBBillBoard* row = fb->GetFbBillBoardPlayer(static_cast<uint32_t>(p->GetID()));
        row->SetPlayerName(p->GetPlayerName());
        row->SetCountry(2);
    }
    fb->FindFbBillBoardPlayer(21)->SetPoint(70000);
    fb->FindFbBillBoardPlayer(22)->SetPoint(80000);
    fb->FindFbBillBoardPlayer(24)->SetPoint(5);
    fb->SortFbBillBoardPlayer();

    fb->Broadcast_FbBillboard(2);
    const std::string rows = BillboardRow(22, "Bob", 2, 80000) + BillboardRow(21, "Ann", 2, 70000);
    ASSERT_EQ(ClientRecordsTo(21).size(), 1u);
    EXPECT_EQ(Hex(ClientRecordsTo(21)[0]), Hex(ByteWriter().U8(3).U8(33).U16(2).U16(70000 & 0xFFFF).U8(2).Text(rows).Bytes()));
    ASSERT_EQ(ClientRecordsTo(22).size(), 1u);
    EXPECT_EQ(Hex(ClientRecordsTo(22)[0]), Hex(ByteWriter().U8(3).U8(33).U16(1).U16(80000 & 0xFFFF).U8(2).Text(rows).Bytes()));
    EXPECT_TRUE(ClientRecordsTo(cid->GetID()).empty());
    EXPECT_TRUE(ClientRecordsTo(far->GetID()).empty());

    m_Net.Sent.clear();
    fb->Broadcast_FbBillboard(0);
    ASSERT_EQ(ClientRecordsTo(21).size(), 1u);
    EXPECT_EQ(Hex(ClientRecordsTo(21)[0]), Hex(ByteWriter().U8(3).U8(33).U16(2).U16(70000 & 0xFFFF).U8(0).Bytes()));

    m_Net.Sent.clear();
    m_Manager->SetCurGameWorldIndex(-1);
    LogCapture log;
    fb->Broadcast_FbBillboard(2);
    EXPECT_TRUE(m_Net.Sent.empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "GameFB::Broadcast_FbBillboard, No GameWorld"));
}

// The result names the current copy's pairing, counts a player asked for twice once, keeps the
// sides apart, and goes to the copy's initialised players only.
TEST_F(InstanceState, FamilyWarResultGoesToTheCopysInitialisedPlayers) {
    Player* ann = LogIn(31, "Ann");
    Player* raw = LogIn(32, "Raw", 0, false);
    FamilyVS* pairing = FB()->GetFamilyVS();
    pairing->SetFamilyName("Wolves");
    pairing->SetVSFamilyName("Bears");
    FamilyWarRecord* war = pairing->GetFamilyWarRecord();
    war->SetWinnerName("Wolves");
    war->SetOccuptNorth(1);
    war->SetOccuptSouth(2);
    war->SetFlagTake(3);
    PlayerFamilyWarRecord* attacker = war->GetAttackerPlayer(31);
    EXPECT_EQ(war->GetAttackerPlayer(31), attacker);
    attacker->SetPlayerName("Ann");
    attacker->SetJob(2);
    attacker->SetLV(70000 & 0xFFFF);
    attacker->SetFlagCount(1);
    attacker->SetKill(4);
    attacker->SetRebornCount(5);
    attacker->SetSecondaryAttack(6);
    PlayerFamilyWarRecord* defender = war->GetDefendPlayer(31);
    EXPECT_NE(defender, attacker) << "each side keeps its own row";
    defender->SetKill(1);
    EXPECT_EQ(war->GetAttackerCount(), 1);

    const std::string expected = ByteWriter()
                                     .U8(8).U8(34)
                                     .U8(6).Text("Wolves").U8(5).Text("Bears").U8(6).Text("Wolves")
                                     .U8(1).U8(0).U8(2).U8(3)
                                     .U8(1).U32(31).U8(3).Text("Ann").U8(2).U16(4464).U8(1).U16(4).U16(5).U16(6)
                                     .U8(1).U32(31).U8(0).U8(0).U16(0).U8(0).U16(1).U16(0).U16(0)
                                     .Bytes();
    EXPECT_EQ(Hex(war->BuildResult()), Hex(expected));
    war->NotifyAllRecord();
    ASSERT_EQ(ClientRecordsTo(ann->GetID()).size(), 1u);
    EXPECT_EQ(Hex(ClientRecordsTo(ann->GetID())[0]), Hex(expected));
    EXPECT_TRUE(ClientRecordsTo(raw->GetID()).empty()) << "a player still initialising gets nothing";

    m_Net.Sent.clear();
    war->NotifyPlayerRecord(raw);
    war->NotifyPlayerRecord(nullptr);
    EXPECT_TRUE(m_Net.Sent.empty());
    war->NotifyPlayerRecord(ann);
    EXPECT_EQ(ClientRecordsTo(ann->GetID()).size(), 1u);

    // Another copy's record still names the current copy's pairing.
    FB(1)->GetFamilyVS()->SetFamilyName("Owls");
    EXPECT_EQ(FB(1)->GetFamilyVS()->GetFamilyWarRecord()->BuildResult().substr(2, 7), std::string("\x06Wolves", 7));

    m_Net.Sent.clear();
    m_Manager->SetCurGameWorldIndex(-1);
    EXPECT_TRUE(war->BuildResult().empty());
    war->NotifyAllRecord();
    war->NotifyPlayerRecord(ann);
    EXPECT_TRUE(m_Net.Sent.empty());

    war->Clear();
    EXPECT_EQ(war->GetAttackerCount(), 0);
    EXPECT_EQ(war->GetDefenderCount(), 0);
    EXPECT_EQ(war->GetAttackerPlayer(31)->GetKill(), 0) << "a row asked for after a clear starts at zero";
}

// The registration, the refresh and the war's end go to the GameServer as records of the whole
// server; without a current copy the registration and the refresh log and send nothing.
TEST_F(InstanceState, GameServerRecordsMatchTheirLayouts) {
    m_Manager->SetCurGameWorldIndex(1);
    FamilyVS* pairing = FB(1)->GetFamilyVS();
    pairing->SetFamilyID(0x01020304);
    pairing->SetVSFamilyID(7);
    const int dataMap = m_Manager->GetMapID();
    const uint32_t line = static_cast<uint32_t>(m_Manager->GetGameWorldByIndex(1)->GetLineID());
    FB(1)->GameServer_RegisterFBInfo(0x1234, "dragon");
    FB(1)->GameServer_RegisterFBInfo(1, "");
    FB(1)->GameServer_FbInfoRefresh(9);
    FB(1)->SendToFamilyVSListMapFamilyWarEnd(-1);
    FB(0)->SendToFamilyVSListMapFamilyWarEnd(3);
    const std::vector<std::string> expected = {
        ByteWriter().U8(1).U8(5).U32(static_cast<uint32_t>(dataMap)).U16(0xFFFF).U32(line).U16(0x1234).U16(6).Text("dragon").Bytes(),
        ByteWriter().U8(1).U8(5).U32(static_cast<uint32_t>(dataMap)).U16(0xFFFF).U32(line).U16(1).U16(0).Bytes(),
        ByteWriter().U8(1).U8(6).U32(static_cast<uint32_t>(dataMap)).U16(0xFFFF).U32(line).U16(9).Bytes(),
        ByteWriter().U8(8).U8(3).U32(0xFFFFFFFF).U32(0x01020304).U32(7).Bytes(),
        ByteWriter().U8(8).U8(3).U32(3).U32(0).U32(0).Bytes(),
    };
    ASSERT_EQ(m_Net.Routed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m_Net.Routed[i].Kind, 6) << i;
        EXPECT_EQ(m_Net.Routed[i].SessionID, 0u) << i;
        EXPECT_EQ(m_Net.Routed[i].PlayerIndex, 0xFFFF) << i;
        EXPECT_EQ(Hex(m_Net.Routed[i].Payload), Hex(expected[i])) << i;
    }

    m_Net.Routed.clear();
    m_Manager->SetCurGameWorldIndex(-1);
    LogCapture log;
    FB(1)->GameServer_RegisterFBInfo(1, "x");
    FB(1)->GameServer_FbInfoRefresh(1);
    EXPECT_TRUE(m_Net.Routed.empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "GameFB::GameServer_RegisterFBInfo, No GameWorld"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "GameFB::GameServer_FbInfoRefresh, No GameWorld"));
}
