// The GameServer's logins and the arrivals from other map servers as the system queue hands them
// over: which logins are refused and with what, which copy a player enters, what is sent back, and
// what an arriving player keeps.
#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Manager/ManagerLoginHost.h"
#include "GameLogic/GameWorld/Player/PlayerLoginHost.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "tests/GameLoop/LoginWorldKit.h"
#include "tests/GameLoop/LoopFixture.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SaveBlobFixtures.h"
#include "tests/support/LogCapture.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>

using namespace saveblob;

namespace {
// Map 102 is the other map in the fixture's map list. Arrivals come from it, and refused instance
// logins are sent back to it.
constexpr int kFromMapID = 102;
// Every received packet carries this session and the login index below, and answers and refusals
// are checked against both.
constexpr uint32_t kSession = 0x5001;
constexpr uint16_t kLoginIndex = 77;
// These are the kinds as the tests read them off Sent. kKindClient carries the property record
// before a refusal. kKindBalance sends a player back to its former map. kKindKick carries refusals
// and saves on the way out. kKindLogin carries the login and its answer.
constexpr uint8_t kKindClient = 1;
constexpr uint8_t kKindBalance = 2;
constexpr uint8_t kKindKick = 3;
constexpr uint8_t kKindLogin = 4;
// Any kind but the login, the player server packet and the ignored one carries a typed system packet.
constexpr uint8_t kKindSystem = 2;

// Little-endian values in order.
struct Out {
    std::string Bytes;
    // Appends only the low byte. The wider methods split their value and call down, so
    // U32(0x01020304) appends 04 03 02 01.
    Out& U8(uint32_t v) {
        Bytes += static_cast<char>(v & 0xFF);
        return *this;
    }
    Out& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    Out& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Out& Raw(const std::string& bytes) {
        Bytes += bytes;
        return *this;
    }
};

uint32_t Crc(const std::string& bytes) {
    return Crc32Update(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The saved data as the GameServer carries it: the CRC-32 of the body, the flag byte, the body.
std::string Saved(const std::string& body, uint8_t flag = 0, uint32_t crcDelta = 0) {
    // The layout is a 4-byte CRC, then the flag, then the body, so the body starts at offset 5.
    // crcDelta skews the stored CRC; for example, Saved(body, 0, 1) stores the true CRC plus 1 so
    // that it mismatches.
    return Out().U32(Crc(body) + crcDelta).U8(flag).Raw(body).Bytes;
}

// A player record with the fields the tests vary, and any other field changed by hand.
std::string Record(const RecordFields& fields, const std::function<void(tagDBPlayer&)>& change = nullptr) {
    // Without a change, the built record is returned as it is. Otherwise the record is read into a
    // tagDBPlayer, edited, and written back at the record's fixed length.
    const std::string bytes = PlayerRecord(fields);
    if (!change)
        return bytes;
    tagDBPlayer record;
    record.ReadData(bytes.data(), tagDBPlayer::LENGTH);
    change(record);
    return std::string(record.GetBuffer(), tagDBPlayer::LENGTH);
}

// The account record that comes with a login or an arrival.
std::string Account() {
    // The account is 381 bytes, the length the send-back payload states for it. It has text at the
    // front, a non-zero last byte, and zeros in between.
    std::string account(381, '\0');
    account.replace(0, 7, "acc4242");
    account[380] = 'z';
    return account;
}

std::string LoginPayload(const std::string& saved, uint32_t index = kLoginIndex) {
    // The index defaults to the login index. The second-login test passes 78 so that its refusal
    // can be told apart from the first session's answers.
    tagMapServerPlayerLogin login;
    login.Index = index;
    login.SessionID = kSession;
    std::strcpy(login.IP, "10.1.2.3");
    login.SetData(saved);
    login.SetAcc(Account());
    return std::string(login.GetBuffer(), static_cast<size_t>(login.GetLength()));
}

// An arrival from map 102 into this map carrying two NPCs and script data.
tagMGPlayerRemap Remap(const std::string& body) {
    // These field values are the ones ArrivalKeepsWhatItCarried reads back from the arrived
    // player.
    tagMGPlayerRemap remap;
    remap.Type = tagMGPlayerRemap::TYPE;
    remap.PlayerID = kPlayerID;
    remap.SessionID = kSession;
    remap.Index = kLoginIndex;
    remap.DestMapID = kRealMapID;
    remap.DestPosX = 11;
    remap.DestPosY = 12;
    remap.FromMapID = kFromMapID;
    remap.FromMapValue = 202;
    remap.FromCopyMapID = 4;
    remap.FromPosX = 7;
    remap.FromPosY = 8;
    remap.FromLineID = 3;
    remap.SetData(body);
    remap.SetAcc(Account());
    tagMGCreateNPC first;
    first.NPCID = 501;
    first.Count = 2;
    tagMGCreateNPC second;
    second.NPCID = 502;
    second.Count = 1;
    remap.NPCs = {first, second};
    // The CRC covers only the body. A test that changes Data afterwards must recompute it, as the
    // dropped-arrival rows do.
    remap.CRC = Crc(body);
    remap.SetTransferData("transfer");
    return remap;
}

// Map 101 (data map 201) with three copies, started; map 102 is another map of the cluster. The
// players' sends land in m_Net, the game logic's own in m_Libs.Sent.
class LoginPackets : public LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        FakeWorldBindings& bindings = FakeWorldBindings::Get();
        // Each map entry gives the real map, the data map, the copy count and two names. The three
        // copies of map 101 match CreateGameWorlds(3) below.
        bindings.Maps = {{kRealMapID, kDataMapID, 3, "Here", "here"}, {kFromMapID, 202, 1, "There", "there"}};
        m_Manager->SetMapID(kRealMapID);
        // Every test starts on an ordinary map (type 0) until it sets an instance type.
        SetMapType(0);
        m_Manager->CreateGameWorlds(3);
        // Start-up counts as complete. The refusal row for incomplete start-up switches this off
        // again.
        m_Manager->SetInitOK(true);
        // Refused saved data is dumped under UserLogs in this directory.
        SetExeDir(m_Dir.Path() + "/");
        m_Env = std::make_unique<ManagerObjEnv>(m_Manager.get());
        m_Items = std::make_unique<KitItemEnv>();
        m_Items->Pool = m_Manager->GetItemFactory();
        m_Host = std::make_unique<TestLoginHost>(m_Manager.get());
    }
    void TearDown() override {
        m_Host.reset();
        m_Env.reset();
        SetExeDir("");
        LoopFixture::TearDown();
        m_Items.reset();
    }
    // A fresh world for the next row.
    void Restart() {
        // Restart reuses the fixture's own teardown and setup, so each table row starts from a
        // fresh world. Both sent lists are cleared in between so that a row sees only its own
        // sends.
        TearDown();
        m_Net.Sent.clear();
        m_Libs.Sent.clear();
        SetUp();
    }
    void SetMapType(int instanceType) {
        FakeWorldBindings::Get().MapInfos[kRealMapID] = WorldMapInfo{instanceType, 0};
    }
    PlayerManager* Players() { return m_Manager->GetPlayerManager(); }
    GameWorld* Copy(int index) { return m_Manager->GetGameWorldByIndex(index); }
    void OpenCopy(int index, uint32_t property, uint8_t state = 1) {
        Copy(index)->SetPropertyID(property);
        Copy(index)->SetOpenState(state);
    }
    // The copy open, and its instance allowing the test's player in.
    void OpenListing(int index) {
        OpenCopy(index, 0);
        Copy(index)->GetGameFB()->AddFBPlayer(kPlayerID);
    }
    // A server packet of the whole server (no session, no player) from the system queue.
    void ReceiveServerPacket(const std::string& payload) {
        MMORPG::MMORPGPacket_Stack packet;
        // This packet has session 0 and index 0xFFFF but goes through the same special-packet path
        // as Receive.
        packet.SetType(6);
        packet.SetSessionID(0);
        packet.SetPlayerIndex(0xFFFF);
        packet.ReadData(payload.data(), static_cast<int>(payload.size()));
        Logic()->ProcessSpecialPacket(packet);
    }
    // Lends copies out of the free queue until only the last `left` are free.
    void TakeFreeCopies(int left) {
        // Each GetEmptyMap call lends one copy out of the free queue. With three copies,
        // TakeFreeCopies(2) lends copy 0 and leaves copies 1 and 2 free.
        while (m_Manager->GetFreeGameWorldCount() > left)
            ASSERT_NE(m_Manager->GetEmptyMap(), nullptr);
    }
    void TakePoolPlayers(int count) {
        // Fills pool slots with IDs from 9000 upward, so a later login lands after them. For
        // example, after two fills the login gets index 2.
        for (int i = 0; i < count; ++i)
            ASSERT_NE(Players()->AddPlayer(static_cast<uint32_t>(9000 + i)), nullptr);
    }

    void Receive(uint8_t kind, const std::string& payload) {
        MMORPG::MMORPGPacket_Stack packet;
        packet.SetType(kind);
        packet.SetSessionID(kSession);
        packet.SetPlayerIndex(kLoginIndex);
        packet.ReadData(payload.data(), static_cast<int>(payload.size()));
        Logic()->ProcessSpecialPacket(packet);
    }
    // Wraps the body with a matching CRC and flag 0, which is the form the successful logins use.
    void Login(const std::string& body) { Receive(kKindLogin, LoginPayload(Saved(body))); }
    void Arrive(tagMGPlayerRemap& remap) {
        Receive(kKindSystem, std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength())));
    }

    // The one refusal sent for the login, and nothing else.
    void ExpectRefusal(int reason) {
        // Expects exactly one record: kind 3 carrying the two bytes 1 and the reason, so reason 7
        // gives 01 07. Nothing goes out on the player link.
        ASSERT_EQ(m_Libs.Sent.size(), 1u);
        const FakeLoopLibraries::SentPacket& sent = m_Libs.Sent.back();
        EXPECT_EQ(sent.SessionID, kSession);
        EXPECT_EQ(sent.PlayerIndex, kLoginIndex);
        EXPECT_EQ(sent.Kind, kKindKick);
        EXPECT_EQ(sent.Bytes, Out().U8(1).U8(static_cast<uint32_t>(reason)).Bytes);
        EXPECT_TRUE(m_Net.Sent.empty());
    }
    // The player logged in: answered on its own link and listed in that copy.
    Player* ExpectEntered(int copy) {
        // On a failed lookup this returns null after the expectation instead of asserting, so
        // callers must check the result. The login answer is expected on the player link, not in
        // m_Libs.
        Player* player = Players()->FindPlayerByID(static_cast<int>(kPlayerID));
        EXPECT_NE(player, nullptr);
        if (player == nullptr)
            return nullptr;
        EXPECT_TRUE(m_Libs.Sent.empty());
        EXPECT_EQ(m_Net.Sent.size(), 1u);
        if (!m_Net.Sent.empty()) {
            EXPECT_EQ(m_Net.Sent[0].Kind, kKindLogin);
            EXPECT_EQ(m_Net.Sent[0].PlayerIndex, kLoginIndex);
        }
        EXPECT_EQ(player->GetCopyMapID(), copy);
        EXPECT_EQ(Copy(copy)->GetMapCopyPlayerManager()->FindPlayerByID(static_cast<int>(kPlayerID)), player);
        return player;
    }

    FakeNet m_Net;
    std::unique_ptr<ManagerObjEnv> m_Env;
    std::unique_ptr<KitItemEnv> m_Items;
    std::unique_ptr<TestLoginHost> m_Host;
};
} // namespace

TEST_F(LoginPackets, LoginEntersAndIsAnsweredWithPoolIndexAndMaps) {
    // Two pool slots are taken first, so the new player takes index 2 and the pool ends with 3 in
    // use.
    TakePoolPlayers(2);
    LogCapture log;
    Login(Body(PlayerRecord({.MapID = kFromMapID}), RichLists()));

    Player* player = Players()->FindPlayerByID(static_cast<int>(kPlayerID));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetIndex(), 2);
    EXPECT_TRUE(m_Libs.Sent.empty());
    ASSERT_EQ(m_Net.Sent.size(), 1u);
    EXPECT_EQ(m_Net.Sent[0].Kind, kKindLogin);
    EXPECT_EQ(m_Net.Sent[0].SendFlag, 0);
    EXPECT_EQ(m_Net.Sent[0].PlayerIndex, kLoginIndex);
    EXPECT_EQ(m_Net.Sent[0].SessionID, kSession);
    // Pool index, the record's map as the read stamped it, the data map.
    EXPECT_EQ(m_Net.Sent[0].Payload, Out().U32(2).U32(kRealMapID).U32(kDataMapID).Bytes);

    EXPECT_EQ(player->GetIP(), "10.1.2.3");
    EXPECT_FALSE(player->GetIsOffline());
    EXPECT_TRUE(player->GetIsFirstLoginInMap());
    EXPECT_EQ(player->GetIndexInGameServer(), kLoginIndex);
    // The items lie in their packs: the saved list comes back whole.
    EXPECT_EQ(player->GetPackData().substr(846, 4 + 2 * 96 + 27 + 2), RichLists()[0]);
    EXPECT_EQ(Players()->GetPlayersInUse(), 3);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "玩家登录 index = 2, id = 4242, accID = acc4242"));
}

TEST_F(LoginPackets, RefusedLoginsAreAnsweredAndLeaveThePoolAsItWas) {
    const std::string body = MinimalBody();
    // A refused login must leave the pool and the online count exactly as they were, whichever
    // check refused it.
    Lists overlong = EmptyLists();
    overlong[3] = List(5); // five skills that are not there
    const std::string login = LoginPayload(Saved(body));
    const struct {
        const char* Name;
        std::function<void()> Setup;
        std::string Payload;
        int Reason; // -1: no answer at all
        const char* Log;
    } rows[] = {
        {"flag byte 1 with a matching CRC", nullptr, LoginPayload(Saved(body, 1)), 99,
         "CGameLogic::OnPlayerInitCRCError SessionID = 5001 Dump to file:"},
        {"CRC mismatch", nullptr, LoginPayload(Saved(body, 0, 1)), 99, "Dump to file:"},
        {"saved data shorter than its CRC and flag", nullptr, LoginPayload(std::string(3, '\0')), 99,
         "Dump to file:"},
        {"start-up not complete", [this] { m_Manager->SetInitOK(false); }, login, 7,
         "玩家登录, 但是服务器没有初始化好 index = 77, id = 4242"},
        {"full at 2000 less a margin of 5, 1995 in use",
         [this] {
             // A maximum of 2000 less a margin of 5 leaves room for 1995 players. With 1995
             // already in use, this login is one too many.
             Players()->SetMaxPlayerCount(2000);
             Players()->SetLoginMargin(5);
             TakePoolPlayers(1995);
         },
         login, 7, "玩家登录 index = 77, id = 4242, 玩家无法创建, 人数已满, 通知GameServer"},
        {"player record cut short", nullptr, LoginPayload(Saved(body.substr(0, 500))), 99,
         "saved data of 500 bytes holds no player record"},
        {"player record of player id 0", nullptr,
         LoginPayload(Saved(Body(PlayerRecord({.ID = 0}), EmptyLists()))), 99,
         "login index = 77: saved player record has player id 0"},
        {"a list count past the end", [this] { TakePoolPlayers(1); },
         LoginPayload(Saved(Body(PlayerRecord(), overlong))), 99, "login index = 77, id = 4242 refused: "},
        {"login record cut short", nullptr, login.substr(0, 40), 99, "login does not read, length = 40"},
        {"login record with a byte too many", nullptr, login + "x", 99, "login does not read"},
        {"no map information", [] { FakeWorldBindings::Get().MapInfos.clear(); }, login, -1,
         "curPlayer 4242 Login , curPlayer->GetMapID() Error = 101"},
        {"login record of 3 bytes", nullptr, login.substr(0, 3), -1, "login does not read, length = 3"},
        {"empty login record", nullptr, std::string(), -1, "login does not read, length = 0"},
    };
    // Each row restarts the world, applies its own setup, and measures the in-use count only after
    // that setup. This way the fills done by the setup are not counted as the login's.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Restart();
        if (row.Setup)
            row.Setup();
        const int inUse = Players()->GetPlayersInUse();
        LogCapture log;
        Receive(kKindLogin, row.Payload);
        // A row with a negative reason expects no record on either side at all.
        if (row.Reason < 0) {
            EXPECT_TRUE(m_Libs.Sent.empty());
            EXPECT_TRUE(m_Net.Sent.empty());
        } else {
            ExpectRefusal(row.Reason);
        }
        // The row's line must appear exactly once, not merely be present.
        EXPECT_EQ(log.Count(row.Log), 1);
        EXPECT_EQ(Players()->GetPlayersInUse(), inUse);
        EXPECT_EQ(Players()->FindPlayerByID(static_cast<int>(kPlayerID)), nullptr);
        EXPECT_EQ(Players()->OnlineCount(), 0);
    }
}

TEST_F(LoginPackets, TheLoginMarginLetsInTheLastButOne) {
    // 1994 taken plus this login makes 1995, which is 2000 - 5: the last login the margin still
    // admits.
    Players()->SetMaxPlayerCount(2000);
    Players()->SetLoginMargin(5);
    TakePoolPlayers(1994);
    Login(MinimalBody());
    ExpectEntered(0);
    EXPECT_EQ(Players()->GetPlayersInUse(), 1995);
}

// Whole but for the player's secrets: the warehouse password's 15 bytes are stars.
TEST_F(LoginPackets, RefusedSavedDataIsDumpedWholeButItsSecrets) {
    const std::string userLogs = PathAppend(m_Dir.Path(), "UserLogs");
    const std::string body = MinimalBody();
    // Checks that the body really holds the known password at its record offset, so the starred
    // region covers real data.
    ASSERT_EQ(body.compare(rec::WarehousePsw, std::strlen(kPassword), kPassword), 0);
    // Both refused forms are tested: flag byte 1 with a matching CRC, and a CRC that is off by 7.
    for (const std::string& saved : {Saved(body, 1), Saved(body, 0, 7)}) {
        Restart();
        LogCapture log;
        Receive(kKindLogin, LoginPayload(saved));
        ExpectRefusal(99);
        const std::vector<DirEntry> files = ListDirectory(userLogs);
        ASSERT_EQ(files.size(), 1u);
        std::string dumped;
        ASSERT_TRUE(ReadWholeFile(PathAppend(userLogs, files[0].Name), dumped));
        std::string expected = saved;
        // The dump is the saved data exactly as received, with the CRC and flag included. The
        // password therefore sits 5 bytes further in than its record offset, and 15 bytes there
        // become stars.
        expected.replace(5 + rec::WarehousePsw, 15, std::string(15, '*'));
        EXPECT_EQ(dumped, expected);
        const std::string line = "CGameLogic::OnPlayerInitCRCError SessionID = 5001 Dump to file:";
        EXPECT_TRUE(log.Has(LogLevel::Error, line + PathAppend(userLogs, files[0].Name)));
        // The dump is removed so that the next iteration again finds exactly one file in UserLogs.
        ASSERT_TRUE(std::filesystem::remove(PathAppend(userLogs, files[0].Name)));
    }
}

TEST_F(LoginPackets, InstanceLoginIntoAClosedCopyIsSentBackToWhereItCameFrom) {
    // Type 2 is the team instance in the arrival table. Copy 1 is never opened here, so the login
    // cannot enter the copy it saved.
    SetMapType(2);
    RecordFields fields;
    fields.CopyMapID = 1;
    fields.PosX = 30;
    fields.PosY = 40;
    fields.FromMapID = kFromMapID;
    fields.FromCopyMapID = 4;
    fields.FromPosX = 7;
    fields.FromPosY = 8;
    const Lists lists = RichLists();
    LogCapture log;
    Login(Body(PlayerRecord(fields), lists));

    // The send-back record is the same player with its map, copy and position replaced by the from
    // fields it carried: map 102, copy 4, position 7, 8.
    RecordFields back = fields;
    back.MapID = kFromMapID;
    back.CopyMapID = 4;
    back.PosX = 7;
    back.PosY = 8;
    const std::string patched = Body(PlayerRecord(back), lists);
    // The saved data is rebuilt in the login form, with a fresh CRC over the patched body and flag
    // 0.
    const std::string buff = Out().U32(Crc(patched)).U8(0).Raw(patched).Bytes;
    // The payload is one byte 19, then the former map, then the saved data's length and bytes,
    // then the account's length 381 and its bytes.
    const std::string expected = Out()
                                     .U8(19)
                                     .U32(kFromMapID)
                                     .U32(static_cast<uint32_t>(buff.size()))
                                     .Raw(buff)
                                     .U32(381)
                                     .Raw(Account())
                                     .Bytes;
    ASSERT_EQ(m_Libs.Sent.size(), 1u);
    EXPECT_EQ(m_Libs.Sent[0].SessionID, kSession);
    EXPECT_EQ(m_Libs.Sent[0].PlayerIndex, kLoginIndex);
    EXPECT_EQ(m_Libs.Sent[0].Kind, kKindBalance);
    EXPECT_EQ(m_Libs.Sent[0].Bytes, expected);
    EXPECT_TRUE(m_Net.Sent.empty());
    // The player was sent away, not entered, so no pool slot is held.
    EXPECT_EQ(Players()->GetPlayersInUse(), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "副本已经没有了, 把这个玩家打回以前的位置 playerID = 4242, fromMapID = 102"));
}

TEST_F(LoginPackets, InstanceLoginThatCannotBeSentBackGetsNoAnswer) {
    const struct {
        const char* Name;
        uint32_t FromMapID;
        const char* Log;
    } rows[] = {
        {"from this map", kRealMapID,
         "CGameLogic::ProcessSpecialPacket curPlayerBuff.MapID = 101 == "
         "GetGameWorldManager()->GetMapID() = 101"},
        {"from no map", 0, "CGameLogic::ProcessSpecialPacket curPlayerBuff.MapID == 0"},
    };
    // The send-back needs a from-map that is non-zero and not this map. In both rows the login
    // gets no answer on either link and no slot.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Restart();
        SetMapType(2);
        LogCapture log;
        Login(Body(PlayerRecord({.CopyMapID = 1, .FromMapID = row.FromMapID}), EmptyLists()));
        EXPECT_TRUE(m_Libs.Sent.empty());
        EXPECT_TRUE(m_Net.Sent.empty());
        EXPECT_EQ(Players()->GetPlayersInUse(), 0);
        EXPECT_TRUE(log.Has(LogLevel::Error, row.Log));
    }
}

TEST_F(LoginPackets, InstanceLoginFindsItsCopy) {
    const struct {
        const char* Name;
        int Type;
        std::function<void()> Setup;
        int Copy;
        const char* Log;
    } rows[] = {
        {"team instance, saved copy open and listing the player", 2, [this] { OpenListing(2); }, 2, nullptr},
        {"cross-server instance, saved copy open and listing the player", 11, [this] { OpenListing(2); }, 2,
         nullptr},
        {"cross-server versus room owned by the room",
         10,
         [this] {
             OpenCopy(0, 9, 0); // closed: not the room's any more
             OpenCopy(1, 9);
         },
         1, "4242 找到跨服竞技副本PropertyID = 9, emptyCopyMapIndex = 1"},
        {"cross-server versus room opens a free copy", 10, [this] { TakeFreeCopies(2); }, 1,
         "crossserver setFb, propertyID = 9 emptyCopyMapIndex = 1"},
    };
    // Every row logs in with saved copy 2 and versus room 9. The map type and the setup decide
    // which copy the player enters.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Restart();
        SetMapType(row.Type);
        // OpenListing(2) opens copy 2 and lists the player in its instance. In the last row,
        // TakeFreeCopies(2) lends out copy 0, so copy 1 is the free copy that gets taken.
        row.Setup();
        LogCapture log;
        Login(Body(Record({.CopyMapID = 2}, [](tagDBPlayer& r) { r.VsRoomId = 9; }), EmptyLists()));
        ExpectEntered(row.Copy);
        if (row.Log) {
            EXPECT_EQ(log.Count(row.Log), 1);
        }
        // For the cross-server versus room, the chosen copy must end open and owned by the room's
        // property 9.
        if (row.Type == 10) {
            EXPECT_EQ(Copy(row.Copy)->GetPropertyID(), 9u);
            EXPECT_EQ(Copy(row.Copy)->GetOpenState(), 1);
        }
    }
}

TEST_F(LoginPackets, InstanceLoginWithoutACopyIsRefused) {
    // Property 106 to the client: object 4242, type 1, values 0 and 0.
    const std::string notOpen = Out().U8(4).U8(24).U32(kPlayerID).U8(1).U16(106).U32(0).U32(0).Bytes;
    const struct {
        const char* Name;
        int Type;
        int Reason;
        const char* Log;
        bool PropertyFirst;
    } rows[] = {
        {"cross-server versus room, no free copy", 10, 28,
         "when login Disconnect palyerid = 4242, No fb left, fb type = fbtCrossVSRoom", false},
        {"cross-server instance not open", 11, 4, "玩家登录fbtCrossAll未开启 index = 77", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Restart();
        SetMapType(row.Type);
        // No copy is left free, so neither row can open one for the player.
        TakeFreeCopies(0);
        LogCapture log;
        Login(Body(Record({.CopyMapID = 2}, [](tagDBPlayer& r) { r.VsRoomId = 9; }), EmptyLists()));
        // The not-open row first sends the property record on kind 1. That record is checked and
        // removed, so ExpectRefusal then sees only the refusal.
        if (row.PropertyFirst) {
            ASSERT_EQ(m_Libs.Sent.size(), 2u);
            EXPECT_EQ(m_Libs.Sent[0].Kind, kKindClient);
            EXPECT_EQ(m_Libs.Sent[0].SessionID, kSession);
            EXPECT_EQ(m_Libs.Sent[0].PlayerIndex, kLoginIndex);
            EXPECT_EQ(m_Libs.Sent[0].Bytes, notOpen);
            m_Libs.Sent.erase(m_Libs.Sent.begin());
        }
        ExpectRefusal(row.Reason);
        EXPECT_EQ(log.Count(row.Log), 1);
        EXPECT_EQ(Players()->GetPlayersInUse(), 0);
    }
}

TEST_F(LoginPackets, ArrivalKeepsWhatItCarried) {
    tagMGPlayerRemap remap = Remap(MinimalBody());
    // On the ordinary map from SetUp, the player is placed in the copy it asked for.
    remap.DestCopyMapID = 1;
    Arrive(remap);

    Player* player = Players()->FindPlayerByID(static_cast<int>(kPlayerID));
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(m_Libs.Sent.empty());
    EXPECT_TRUE(m_Net.Sent.empty());
    EXPECT_EQ(player->GetCopyMapID(), 1);
    EXPECT_EQ(Copy(1)->GetMapCopyPlayerManager()->FindPlayerByID(static_cast<int>(kPlayerID)), player);
    EXPECT_EQ(player->GetSessionID(), kSession);
    EXPECT_EQ(player->GetIndexInGameServer(), kLoginIndex);
    EXPECT_FALSE(player->GetIsOffline());
    // The arrival leaves the player flagged as awaiting change-map initialisation, with the
    // carried record kept on it for that step.
    EXPECT_TRUE(player->GetChangeMapInitPending());
    EXPECT_EQ(player->GetRecordMapID(), static_cast<uint32_t>(kRealMapID));
    EXPECT_EQ(player->GetFromMapID(), kFromMapID);
    EXPECT_EQ(player->GetFromCopyMapID(), 4);
    EXPECT_EQ(player->GetFromPosX(), 7);
    EXPECT_EQ(player->GetFromPosY(), 8);
    EXPECT_EQ(player->GetFromMapValue(), 202u);
    EXPECT_EQ(player->GetFromLineID(), 3);
    EXPECT_EQ(player->GetMapTransferUserData(), "transfer");
    const tagMGPlayerRemap& kept = player->GetChangeMapData();
    EXPECT_EQ(kept.DestPosX, 11);
    EXPECT_EQ(kept.DestPosY, 12);
    EXPECT_EQ(kept.Data, remap.Data);
    EXPECT_EQ(kept.TransferData, "transfer");
    // The two NPC entries are kept with their IDs and counts, in the order the arrival carried
    // them.
    ASSERT_EQ(player->GetChangeMapTakeNPCCount(), 2);
    EXPECT_EQ(player->GetChangeMapTakeNPCIDByIndex(0), 501u);
    EXPECT_EQ(player->GetChangeMapTakeNPCCountByIndex(0), 2u);
    EXPECT_EQ(player->GetChangeMapTakeNPCIDByIndex(1), 502u);
    EXPECT_EQ(player->GetChangeMapTakeNPCCountByIndex(1), 1u);
}

TEST_F(LoginPackets, ArrivalCopyByInstanceType) {
    const auto team = [](tagDBPlayer& r) { r.TeamID = 7; };
    const auto family = [](tagDBPlayer& r) { r.FamilyID = 7; };
    const auto country = [](tagDBPlayer& r) { r.Country = 7; };
    const auto room = [](tagDBPlayer& r) { r.VsRoomId = 7; };
    const struct {
        const char* Name;
        int Type;
        std::function<void(tagDBPlayer&)> Property; // null: the type owns copies by no property
        bool Owned;                                 // copy 2 is open and owned by property 7
        int DestCopy;
        int Copy; // -1: any of the three
        uint32_t FreeCopyProperty;
    } rows[] = {
        {"ordinary map, asked copy", 0, nullptr, false, 2, 2, 0},
        {"ordinary map, asked copy past the count", 0, nullptr, false, 5, -1, 0},
        {"team instance, owned copy", 2, team, true, 0, 2, 0},
        {"team instance, free copy", 2, team, false, 0, 1, 7},
        {"family instance, owned copy", 3, family, true, 0, 2, 0},
        {"family instance, free copy", 3, family, false, 0, 1, 7},
        {"country instance, owned copy", 6, country, true, 0, 2, 0},
        {"country instance, free copy", 6, country, false, 0, 1, 7},
        {"versus room, owned copy", 9, room, true, 0, 2, 0},
        {"versus room, free copy", 9, room, false, 0, 1, 7},
        {"cross-server versus room, owned copy", 10, room, true, 0, 2, 0},
        {"cross-server versus room, free copy", 10, room, false, 0, 1, 7},
        {"family war, free copy", 4, family, false, 0, 1, 0},
        {"single-copy instance", 5, nullptr, false, 2, 0, 0},
        {"requested copy", 7, nullptr, false, 2, 2, 0},
        {"requested copy past the count", 8, nullptr, false, 5, -1, 0},
        {"instance without a rule", 12, nullptr, false, 2, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Restart();
        SetMapType(row.Type);
        TakeFreeCopies(2); // copy 0 is lent out: copy 1 is the next free one
        OpenCopy(1, 7, 0); // closed, so never found by its property
        if (row.Owned)
            OpenCopy(2, 7);
        tagMGPlayerRemap remap =
            Remap(Body(Record({}, row.Property), EmptyLists()));
        // Destinations of 5 lie past the three copies. Those rows only check that the player
        // landed in one of them.
        remap.DestCopyMapID = static_cast<uint16_t>(row.DestCopy);
        Arrive(remap);

        Player* player = Players()->FindPlayerByID(static_cast<int>(kPlayerID));
        ASSERT_NE(player, nullptr);
        const int copy = player->GetCopyMapID();
        // A row with a negative copy accepts any of the three copies. Every row still checks that
        // the player is listed in the copy it reports.
        if (row.Copy < 0) {
            ASSERT_GE(copy, 0);
            ASSERT_LT(copy, 3);
        } else {
            EXPECT_EQ(copy, row.Copy);
        }
        EXPECT_EQ(Copy(copy)->GetMapCopyPlayerManager()->FindPlayerByID(static_cast<int>(kPlayerID)), player);
        // For example, in the team free-copy row copy 1 is closed, so property 7 finds no copy and
        // copy 1 is taken as the next free one. It ends open and set to 7. The family-war row
        // keeps property 0.
        if (row.Type != 0 && !row.Owned && row.Copy == 1) {
            EXPECT_EQ(Copy(1)->GetOpenState(), 1);
            EXPECT_EQ(Copy(1)->GetPropertyID(), row.FreeCopyProperty);
        }
    }
}

TEST_F(LoginPackets, ArrivalWithoutAFreeInstanceCopyIsSavedBackAndLeaves) {
    SetMapType(2);
    // No copy is left free and the team owns none, so the arrival cannot be placed in any copy.
    TakeFreeCopies(0);
    tagMGPlayerRemap remap = Remap(Body(Record({}, [](tagDBPlayer& r) { r.TeamID = 7; }), EmptyLists()));
    LogCapture log;
    Arrive(remap);

    // The save goes on the player link as kind 3 with send flag 1, and its payload starts with a
    // zero byte.
    ASSERT_EQ(m_Net.Sent.size(), 1u);
    EXPECT_EQ(m_Net.Sent[0].Kind, kKindKick);
    EXPECT_EQ(m_Net.Sent[0].SendFlag, 1);
    EXPECT_EQ(m_Net.Sent[0].PlayerIndex, kLoginIndex);
    ASSERT_GT(m_Net.Sent[0].Payload.size(), 1u);
    EXPECT_EQ(m_Net.Sent[0].Payload[0], '\0');
    // The save data that follows carries the arrived body.
    EXPECT_NE(m_Net.Sent[0].Payload.find(remap.Data.substr(0, 4 + 65)), std::string::npos);
    EXPECT_TRUE(m_Libs.Sent.empty());
    EXPECT_EQ(Players()->FindPlayerByID(static_cast<int>(kPlayerID)), nullptr);
    EXPECT_EQ(Players()->GetPlayersInUse(), 0);
    EXPECT_EQ(log.Count("Disconnect palyer id = 4242, PlayerName = Hero, No fb left, fb type = 2"), 1);
}

TEST_F(LoginPackets, ArrivalsThatDoNotHoldAreDropped) {
    const struct {
        const char* Name;
        std::function<void(tagMGPlayerRemap&)> Change;
        const char* Log;
    } rows[] = {
        {"CRC error", [](tagMGPlayerRemap& r) { r.CRC ^= 1; },
         "CGameLogic::ProcessSpecialPacket DestMapID (101), playerID = 4242, CRC ERROR!"},
        {"another map", [](tagMGPlayerRemap& r) { r.DestMapID = kFromMapID; },
         "CGameLogic::ProcessSpecialPacket reMap.DestMapID (102) != GetMapID(101)) playerID = 4242"},
        {"body that does not hold its lists",
         [](tagMGPlayerRemap& r) {
             // An extra byte follows the lists. The CRC is recomputed so that the row fails on the
             // body and not on the CRC check.
             r.SetData(r.Data + "x");
             r.CRC = Crc(r.Data);
         },
         "CGameLogic::ProcessSpecialPacket remap playerID = 4242 refused: "},
        {"player record of player id 0",
         [](tagMGPlayerRemap& r) {
             // A body whose player record has ID 0, again with a fresh CRC, so that only the ID
             // check can refuse it.
             r.SetData(Body(PlayerRecord({.ID = 0}), EmptyLists()));
             r.CRC = Crc(r.Data);
         },
         "CGameLogic::ProcessSpecialPacket remap playerID = 4242: saved player record has player id 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Restart();
        tagMGPlayerRemap remap = Remap(MinimalBody());
        row.Change(remap);
        LogCapture log;
        Arrive(remap);
        // Every dropped arrival sends nothing on either side and takes no slot.
        EXPECT_EQ(log.Count(row.Log), 1);
        EXPECT_EQ(Players()->GetPlayersInUse(), 0);
        EXPECT_EQ(Players()->OnlineCount(), 0);
        EXPECT_TRUE(m_Net.Sent.empty());
        EXPECT_TRUE(m_Libs.Sent.empty());
    }
}

TEST_F(LoginPackets, ChangeMapAsksAreKeptWholeInArrivalOrder) {
    auto ask = [](uint32_t playerID, const std::string& msg) {
        tagBMChangeMapAsk record;
        record.Type = tagBMChangeMapAsk::TYPE;
        record.PlayerID = playerID;
        record.MapID = 102;
        record.PosX = 5;
        record.PosY = 6;
        record.ChangeMapType = 2;
        record.CopyMapID = 3;
        record.Country = 4;
        record.TeamID = 70;
        record.TeamLV = 8;
        record.FamilyID = 90;
        record.SetMsg(msg);
        return std::string(record.GetBuffer(), static_cast<size_t>(record.GetLength()));
    };
    LogCapture log;
    Receive(kKindSystem, ask(1, "first"));
    Receive(kKindSystem, ask(2, "second").substr(0, 20)); // cut short: not kept
    Receive(kKindSystem, ask(3, "third"));

    // Only the two whole asks are kept, in arrival order, so indexes 0 and 1 hold players 1 and 3.
    ASSERT_EQ(m_Manager->GetBMChangeMapAskCount(), 2);
    const tagBMChangeMapAsk* first = m_Manager->GetBMChangeMapAskAt(0);
    const tagBMChangeMapAsk* third = m_Manager->GetBMChangeMapAskAt(1);
    EXPECT_EQ(first->PlayerID, 1u);
    EXPECT_EQ(first->Msg, "first");
    EXPECT_EQ(third->PlayerID, 3u);
    EXPECT_EQ(third->Msg, "third");
    EXPECT_EQ(third->MapID, 102u);
    EXPECT_EQ(third->PosX, 5u);
    EXPECT_EQ(third->PosY, 6u);
    EXPECT_EQ(third->ChangeMapType, 2);
    EXPECT_EQ(third->CopyMapID, 3);
    EXPECT_EQ(third->Country, 4);
    EXPECT_EQ(third->TeamID, 70u);
    EXPECT_EQ(third->TeamLV, 8);
    EXPECT_EQ(third->FamilyID, 90u);
    // Only the third ask's line is counted; it names that ask's player and country.
    EXPECT_EQ(log.Count("Change Map Ask PlayerID = 3, Country = 4"), 1);
}


// A login into an instance map enters the saved copy only while that copy is open and its instance
// lists the player; otherwise the player goes back to where it came from.
TEST_F(LoginPackets, InstanceLoginNeedsAnOpenCopyThatListsThePlayer) {
    const struct {
        const char* Name;
        uint8_t State;
        bool Listed;
        bool Enters;
    } rows[] = {
        {"open and listing", 1, true, true},
        {"open, listing somebody else", 1, false, false},
        {"listing, but idle", 0, true, false},
        {"listing, but closing when empty", 2, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Restart();
        // Type 4 is the family-war type in the arrival table.
        SetMapType(4);
        OpenCopy(1, 0, row.State);
        // The unlisted row lists player kPlayerID + 1 instead, so it differs from the first row in
        // the listing alone.
        Copy(1)->GetGameFB()->AddFBPlayer(row.Listed ? kPlayerID : kPlayerID + 1);
        Login(Body(PlayerRecord({.CopyMapID = 1, .FromMapID = kFromMapID}), EmptyLists()));
        if (row.Enters) {
            ExpectEntered(1);
            continue;
        }
        // Each row that does not enter is sent back to its from-map, as kind 2 with first byte 19,
        // the same as in the closed-copy test.
        ASSERT_EQ(m_Libs.Sent.size(), 1u);
        EXPECT_EQ(m_Libs.Sent[0].Kind, kKindBalance);
        EXPECT_EQ(static_cast<uint8_t>(m_Libs.Sent[0].Bytes[0]), 19);
        EXPECT_EQ(Players()->GetPlayersInUse(), 0);
    }
}

// A family-war arrival takes the first copy whose pairing has a family and names the player's family
// on either side; otherwise it takes a free copy, which the pairing does not change.
TEST_F(LoginPackets, FamilyWarArrivalFindsItsFamilysCopy) {
    const struct {
        const char* Name;
        uint32_t PlayerFamily;
        uint32_t Family1, VSFamily1, Family2, VSFamily2;
        int Copy;
    } rows[] = {
        {"its family first on copy 2", 7, 3, 4, 7, 9, 2},
        {"its family opposing on copy 1", 7, 3, 7, 7, 9, 1},
        {"a pairing without a family is none", 7, 0, 7, 5, 6, 0},
        {"a player without a family", 0, 0, 0, 0, 0, 0},
        {"no pairing names it", 8, 3, 4, 7, 9, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Restart();
        SetMapType(4);
        // Copies 1 and 2 get the row's pairings, and copy 0 keeps the pairing the fresh world gave
        // it.
        for (const auto& [copy, family, vs] : {std::tuple{1, row.Family1, row.VSFamily1}, std::tuple{2, row.Family2, row.VSFamily2}}) {
            FamilyVS* pairing = Copy(copy)->GetGameFB()->GetFamilyVS();
            pairing->SetFamilyID(family);
            pairing->SetVSFamilyID(vs);
        }
        const uint32_t family = row.PlayerFamily;
        tagMGPlayerRemap remap = Remap(Body(Record({}, [family](tagDBPlayer& r) { r.FamilyID = family; }), EmptyLists()));
        Arrive(remap);
        Player* player = Players()->FindPlayerByID(static_cast<int>(kPlayerID));
        ASSERT_NE(player, nullptr);
        // In row 2, copy 1 pairs 3 against 7, which names family 7 on the opposing side, so copy 1
        // wins before copy 2 is looked at. In row 3, copy 1 has family 0, so its 7 does not count
        // and the free copy 0 is taken.
        EXPECT_EQ(player->GetCopyMapID(), row.Copy);
        EXPECT_EQ(Copy(row.Copy)->GetMapCopyPlayerManager()->FindPlayerByID(static_cast<int>(kPlayerID)), player);
    }
}

// The GameServer's family-war set-up starts every copy's instance again and pairs the first copies;
// one naming more pairings than copies changes nothing; the instance-open answer starts copy 0 again.
TEST_F(LoginPackets, FamilyWarSetUpAndInstanceOpenAnswer) {
    Logic()->GetGameControlerManager()->BindDispatchers();
    // Builds the set-up record from (family, level, name, vs family, vs level, vs name) tuples,
    // one pairing per copy in order. Each name is copied up to one byte short of its field.
    const auto setUp = [](std::initializer_list<std::tuple<int32_t, uint8_t, const char*, int32_t, uint8_t, const char*>> pairs) {
        tagMInitFamilyWarFB record;
        for (const auto& [family, level, name, vs, vsLevel, vsName] : pairs) {
            tagMFamilyWarFB entry;
            entry.FamilyID = family;
            entry.FamilyLV = level;
            std::strncpy(entry.FamilyName, name, sizeof(entry.FamilyName) - 1);
            entry.VSFamilyID = vs;
            entry.VSFamilyLV = vsLevel;
            std::strncpy(entry.VSFamilyName, vsName, sizeof(entry.VSFamilyName) - 1);
            record.FamilyFB.push_back(entry);
        }
        const char* bytes = record.GetBuffer();
        return std::string(bytes, static_cast<size_t>(record.GetLength()));
    };
    // Copy 2 gets a step, a listed player and a static dict entry, so the test can show what the
    // set-up resets and what it keeps.
    GameFB* third = Copy(2)->GetGameFB();
    third->SetFBStep(4);
    third->AddFBPlayer(5);
    third->SetStaticGameFBDict("kept", 1);

    // There are two pairings for three copies. Copies 0 and 1 are paired and marked as first-open;
    // copy 2 is only reset.
    ReceiveServerPacket(setUp({{100, 3, "Wolves", 200, 4, "Bears"}, {300, 5, "Owls", 400, 6, "Foxes"}}));
    FamilyVS* second = Copy(1)->GetGameFB()->GetFamilyVS();
    EXPECT_EQ(second->GetFamilyID(), 300u);
    EXPECT_EQ(second->GetFamilyLV(), 5);
    EXPECT_EQ(second->GetFamilyName(), "Owls");
    EXPECT_EQ(second->GetVSFamilyID(), 400u);
    EXPECT_EQ(second->GetVSFamilyLV(), 6);
    EXPECT_EQ(second->GetVSFamilyName(), "Foxes");
    EXPECT_EQ(Copy(0)->GetGameFB()->GetFamilyVS()->GetVSFamilyName(), "Bears");
    EXPECT_EQ(Copy(0)->GetFBFirstOpen(), 1);
    EXPECT_EQ(Copy(1)->GetFBFirstOpen(), 1);
    EXPECT_EQ(Copy(2)->GetFBFirstOpen(), 0);
    EXPECT_EQ(third->GetFBStep(), 0) << "every copy's instance starts again";
    EXPECT_FALSE(third->HaveFBPlayer(5));
    EXPECT_EQ(third->GetStaticGameFBDictByKey("kept"), 1);

    LogCapture log;
    third->SetFBStep(4);
    // Four pairings for three copies is logged as an error. Nothing changes: copy 1 keeps Owls,
    // and copy 2 keeps step 4 and first-open 0.
    ReceiveServerPacket(setUp({{1, 1, "A", 2, 1, "B"}, {3, 1, "C", 4, 1, "D"}, {5, 1, "E", 6, 1, "F"},
                               {7, 1, "G", 8, 1, "H"}}));
    EXPECT_TRUE(log.Has(LogLevel::Error, "GameControlerManager::OnMInitFamilyWarFB FBCnt = 4 > GameWorldCount = 3"));
    EXPECT_EQ(second->GetFamilyName(), "Owls");
    EXPECT_EQ(third->GetFBStep(), 4);
    EXPECT_EQ(Copy(2)->GetFBFirstOpen(), 0);

    Copy(0)->SetFBFirstOpen(0);
    Copy(0)->GetGameFB()->SetFBStep(2);
    // For this three-byte server record, the test expects only copy 0's instance to start again,
    // with its pairing cleared and first-open set.
    ReceiveServerPacket(Out().U8(8).U8(5).U8(1).Bytes);
    EXPECT_EQ(Copy(0)->GetGameFB()->GetFBStep(), 0);
    EXPECT_EQ(Copy(0)->GetGameFB()->GetFamilyVS()->GetFamilyID(), 0u);
    EXPECT_EQ(Copy(0)->GetFBFirstOpen(), 1);
    EXPECT_EQ(third->GetFBStep(), 4) << "the answer is copy 0's alone";
}

// A login while a character of the same id, account or name is online: that session leaves with its
// save on the disconnect road first; a login of another character then goes on, one of the same
// character is refused (relogin, 5). A session whose save the link would not take stays, and the
// login is refused the same way.
TEST_F(LoginPackets, ASecondLoginSendsTheOnlineSessionsSaveBeforeItIsAnswered) {
    struct Case {
        const char* what;
        RecordFields second;
        bool linked;
        bool answered;
    };
    const Case cases[] = {
        {"the same character", {}, true, false},
        {"another character of the account", {.ID = 4243, .Name = "Heroine"}, true, true},
        {"a character of that name", {.ID = 4244, .AccID = "acc4244"}, true, true},
        {"a session that cannot send its save", {.ID = 4243, .Name = "Heroine"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Login(MinimalBody());
        Player* first = Players()->FindPlayerByID(static_cast<int>(kPlayerID));
        ASSERT_NE(first, nullptr);
        // With its GameServer index set to -1, the first session is the one whose save the link
        // does not take.
        if (!c.linked)
            first->SetIndexInGameServer(-1);
        m_Net.Sent.clear();
        LogCapture log;
        // The second login uses index 78, so its refusal can be told apart from the first
        // session's index 77.
        Receive(kKindLogin, LoginPayload(Saved(Body(PlayerRecord(c.second), EmptyLists())), 78));

        // In linked rows the first player has left the pool; in the unlinked row it is still
        // found.
        EXPECT_EQ(Players()->FindPlayerByID(static_cast<int>(kPlayerID)) == first, !c.linked)
            << "the first stays";
        EXPECT_EQ(Players()->FindPlayerByID(static_cast<int>(c.second.ID)) != nullptr, c.answered);
        std::vector<uint8_t> kinds;
        for (const auto& sent : m_Net.Sent)
            kinds.push_back(sent.Kind);
        std::vector<uint8_t> expected;
        if (c.linked)
            expected.push_back(kKindKick); // the save, on the disconnect road
        if (c.answered)
            expected.push_back(kKindLogin);
        EXPECT_EQ(kinds, expected);
        if (c.linked) {
            // The first session's save of its own id, before anything else.
            ASSERT_FALSE(m_Net.Sent.empty());
            EXPECT_EQ(m_Net.Sent[0].PlayerIndex, kLoginIndex);
            // The test expects the first session's own player ID at payload offset 9 of its save.
            EXPECT_EQ(m_Net.Sent[0].Payload.substr(9, 4), Out().U32(kPlayerID).Bytes);
        }
        if (c.answered) {
            EXPECT_TRUE(m_Libs.Sent.empty());
        } else {
            ASSERT_EQ(m_Libs.Sent.size(), 1u);
            EXPECT_EQ(m_Libs.Sent[0].PlayerIndex, 78);
            // The refusal goes to the second session's index 78 with reason 5.
            EXPECT_EQ(m_Libs.Sent[0].Bytes, Out().U8(1).U8(5).Bytes);
        }
        EXPECT_TRUE(log.Has(LogLevel::Warning,
                            "PlayerManager::MakeRoomForLogin PlayerID = " + std::to_string(c.second.ID) +
                                " logs in while PlayerID = 4242 (index 0) is online: it "
                                "leaves with its save"));
    }
}
