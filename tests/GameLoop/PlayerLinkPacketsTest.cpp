#include "GameLogic/GameWorld/Player/PetExpiation.h"
#include "GameLogic/GameWorld/Item/Expiation.h"
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "tests/GameLoop/LoopFixture.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// Packet kinds passed to SetType: 3 is the logout notice and 2 the DataServer's answers; kTick is
// the tick the environment stamps on each queued event, and EventNames checks it.
constexpr uint8_t kKindLogout = 3;
constexpr uint8_t kKindDataServer = 2;
constexpr uint32_t kTick = 4242;

// Each int keeps only its low byte, so a payload is written as byte values, for example 0x10, 0x27
// for the 16-bit value 10000.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// A notify code to the client with no parameter or with one integer.
// The DataServer's pet compensation answer: type 111, the carried record's length and the 405-byte
// record with its account, NPC type at 77 and presence value at 401.
std::string PetCompensation(uint32_t presence) {
    // The record is 405 zero bytes with the account "acc77" at offset 4, the two bytes 0xB9, 0x0B
    // at 77 (0x0BB9 = 3001, low byte first) and the presence byte at 401.
    std::string record(405, '\0');
    record.replace(4, 5, "acc77");
    record[77] = static_cast<char>(0xB9); // NPC type 3001
    record[78] = 0x0B;
    record[401] = static_cast<char>(presence);
    // The length follows the type byte as two bytes, low byte first: 405 & 0xFF = 0x95 and 405 >>
    // 8 = 1.
    return std::string{111, static_cast<char>(405 & 0xFF), static_cast<char>(405 >> 8)} + record;
}

// The key's length is one byte, so a key longer than 255 bytes would wrap; after the key comes 0
// for no parameter, or 1 and the value as four bytes low first, then a trailing 0, so &five gives
// 1, 5, 0, 0, 0, 0.
std::string NotifyBytes(const std::string& key, const int* value = nullptr) {
    std::string out = Bytes({2, 18, static_cast<int>(key.size())}) + key;
    if (value == nullptr)
        return out + Bytes({0});
    return out + Bytes({1, *value & 0xFF, (*value >> 8) & 0xFF, (*value >> 16) & 0xFF, *value >> 24, 0});
}

// The change-of-map answer: result, map 1001 (or 0), x 5, y 6, take-truck 1, reserved, copy 2, text.
// The DataServer's compensation answer: type 18, the count, then each compensation record.
struct CompensationRow {
    int32_t ItemTypeID;
    uint16_t Count;
    std::string UserData;
};
// The count is a single byte, so more than 255 rows would wrap; each record's bytes come from
// tagExpiation's own GetBuffer and GetLength.
std::string Compensations(const std::vector<CompensationRow>& rows) {
    std::string out = {18, static_cast<char>(rows.size())};
    for (const CompensationRow& row : rows) {
        tagExpiation record;
        record.ItemTypeID = row.ItemTypeID;
        record.Count = row.Count;
        record.SetUserData(row.UserData);
        const char* bytes = record.GetBuffer();
        out.append(bytes, static_cast<size_t>(record.GetLength()));
    }
    return out;
}

// The DataServer's new-guy card answer: type 113, a reserved byte, card "c7", used, user data "ud",
// card type 3 and the 20-byte valid time.
std::string CardAnswer() {
    // The whole answer is 1+1+1+2+1+4+2+1+20 = 33 bytes, so the 30-byte cut in the table ends
    // inside the valid time.
    ByteWriter w;
    w.U8(113).U8(0).U8(2).Text("c7").U8(1).U32(2).Text("ud").U8(3).Chars("2030-01-01", 20);
    return w.Bytes();
}

// Layout: type 6, result, map as 0xE9, 0x03 (0x03E9 = 1001) and two zero bytes, x 5 and y 6 as
// four bytes each, then 1, 0, 2 and the text's length byte: 18 bytes before the text. With "full"
// that makes 22, so substr(0, 20) keeps only two of the four text bytes.
std::string CanChangeMap(int result, bool withMap, const std::string& text) {
    return Bytes({6, result, withMap ? 0xE9 : 0, withMap ? 0x03 : 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 1, 0, 2,
                  static_cast<int>(text.size())}) +
           text;
}

// A player whose mailbox holds the mail "old" and who waits for the mail list.
void WithMail(Player* player) {
    // The mail "old" is already in the box, so a list or detail answer can be checked against it:
    // a list replaces it, and a detail loads it.
    player->GetPlayerMail()->AddMail("old");
    // The player must be waiting for a mail answer; the rows check whether the handler clears this
    // back to 0.
    player->SetWaitingForDBMailType(1);
}

// The DataServer's mail list: type 9, the count it says, then one 98-byte entry per id.
std::string MailList(int count, const std::vector<std::string>& ids) {
    // The count is written apart from the entries, so a row can claim more entries than it holds.
    // Each entry is 40+1+1+33+21+1+1 = 98 bytes.
    ByteWriter w;
    w.U8(9).U16(static_cast<uint32_t>(count));
    for (const std::string& id : ids)
        w.Chars(id, 40).U8(0).U8(1).Chars("sender", 33).Chars("title " + id, 21).U8(0).U8(2);
    return w.Bytes();
}

// A mail's details: type 10, the header block, then the item block saying `count` and holding `held`
// attachments of item types 5001, 5002, ... with GUIDs "guid0", "guid1", ... (one item each) and
// user data "ud0", "ud1", ...
std::string MailDetail(const std::string& id, uint32_t count, int held) {
    ByteWriter header;
    // The header's first field 5 and its 300 come back as the mail's sender id and money in the
    // "mail detail" row.
    header.U32(5).U32(77).Chars(id, 40).U8(0).Chars("sender", 33).Chars("title", 21).U32(300).U8(1).U8(0);
    // The content "hello" follows its two-byte length 5.
    header.U16(5).Text("hello").U8(0).U8(0);
    ByteWriter items;
    // The attachment count is written apart from `held`, so MailDetail("old", 3, 1) claims three
    // attachments and carries one.
    items.U32(count);
    for (int i = 0; i < held; ++i) {
        const std::string data = "ud" + std::to_string(i);
        items.Chars(id, 40).U8(static_cast<uint32_t>(i)).Chars("guid" + std::to_string(i), 40);
        items.U32(5001 + static_cast<uint32_t>(i));
        items.U16(1).U8(0).U8(0).U32(1000).U32(1000).U8(0).U8(0).U16(0).U32(0).Chars("", 33).Fill(18, 0);
        // Each attachment ends with its user data's four-byte length and the bytes, "ud0", "ud1"
        // and so on.
        items.U32(static_cast<uint32_t>(data.size())).Text(data);
    }
    ByteWriter w;
    // Each block is preceded by its size in bytes as U32, which bounds what the reader may take
    // from it.
    w.U8(10).U32(static_cast<uint32_t>(header.Size())).Text(header.Bytes());
    w.U32(static_cast<uint32_t>(items.Size())).Text(items.Bytes());
    return w.Bytes();
}

// One expected send: kind, send flag and payload, compared in order with what FakeNet recorded.
struct Sent {
    uint8_t Kind;
    uint8_t Flag;
    std::string Payload;
};

// A registered player with id 77 at pool index 0, linked to a network stand-in; the game-object
// environment records the script events and hands removals to the world's player manager.
class PlayerLinkPackets : public LoopFixture {
protected:
    // The session id 1000 given to AddPlayer is the one Receive puts on each packet; 500 is the
    // player index that every recorded send must carry.
    void SetUp() override {
        LoopFixture::SetUp();
        m_Env = std::make_unique<KitEnv>();
        m_Env->Tick = kTick;
        // Deletions reach the world's player manager, which is why the logout without a save
        // leaves no player in use.
        m_Env->OnDeletePlayer = [this](int index) { Players()->DeletePlayerByIndex(index); };
        m_Player = Players()->AddPlayer(1000);
        m_Player->SetID(77);
        m_Player->SetPlayerName("Hero");
        m_Player->SetAccID("acc");
        m_Player->SetIndexInGameServer(500);
        Players()->RegistPlayer(m_Player);
    }
    void TearDown() override {
        // The player is deleted by its pool index while the environment and the world still exist,
        // before the base teardown runs.
        Players()->DeletePlayerByIndex(m_Player->GetIndex());
        m_Env.reset();
        LoopFixture::TearDown();
    }
    // A fresh world and player for the next case.
    void Restart() {
        // m_Net is a member that SetUp does not recreate, so its recorded sends are cleared here
        // between rows.
        TearDown();
        m_Net.Sent.clear();
        SetUp();
    }
    PlayerManager* Players() { return m_Manager->GetPlayerManager(); }
    // Builds a packet for session 1000 with the given kind, reads the payload into it as its data
    // and hands it with the fixture's player to OnRecvSpecialPacket.
    void Receive(uint8_t kind, const std::string& payload) {
        MMORPG::MMORPGPacket packet;
        packet.SetSessionID(1000);
        packet.SetType(kind);
        packet.ReadData(payload.data(), static_cast<int>(payload.size()));
        Logic()->GetGameControlerManager()->OnRecvSpecialPacket(m_Player, packet);
    }
    // Every queued event must be for pool index 0 and tick kTick; only the names are returned, in
    // queue order, for the row to compare.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const KitEnv::QueuedEvent& e : m_Env->PlayerEvents) {
            EXPECT_EQ(e.PlayerIndex, 0);
            EXPECT_EQ(e.Tick, kTick);
            names.push_back(e.Name);
        }
        return names;
    }

    FakeNet m_Net;
    std::unique_ptr<KitEnv> m_Env;
    Player* m_Player = nullptr;
};
} // namespace

TEST_F(PlayerLinkPackets, ByKindAndType) {
    // A named int, so that NotifyBytes can take its address for the rows that expect the value 5.
    const int five = 5;
    const struct {
        const char* Name;
        uint8_t Kind;
        std::string Payload;
        std::function<void(Player*)> Setup;
        std::vector<Sent> Sends;
        std::vector<std::string> Events;
        const char* Log; // a fragment of one line, or null
        std::function<void(Player*)> Check;
    } rows[] = {
        {"logout with save", kKindLogout, Bytes({3, 77, 0, 0, 0, 1}), nullptr, {}, {"PlayerDisconnect"},
         "保存此玩家的信息 : SessionId = 1000, PlayerId = 77, PlayerIndex = 0",
         [](Player* p) { EXPECT_EQ(p->GetID(), 77); }},
        {"logout without save", kKindLogout, Bytes({3, 77, 0, 0, 0, 0}), nullptr,
         {{kKindDataServer, 1, Bytes({11})}}, {}, "不保存信息 : SessionId = 1000, PlayerId = 77, PlayerIndex = 0",
         [this](Player* p) {
             // Without a save, the logout empties the player's slot, unregisters id 77 and leaves
             // no player in use; the row also expects one send of kind 2 with flag 1 and the
             // payload 11.
             EXPECT_TRUE(p->IsEmpty());
             EXPECT_EQ(Players()->FindPlayerByID(77), nullptr);
             EXPECT_EQ(Players()->GetPlayersInUse(), 0);
         }},
        {"logout notice too short", kKindLogout, Bytes({3, 77, 0, 0, 0}), nullptr, {}, {}, nullptr,
         [](Player* p) { EXPECT_EQ(p->GetID(), 77); }},
        {"battle query, at peace", kKindDataServer, Bytes({4}), nullptr,
         {{kKindDataServer, 0, Bytes({3, 0})}}, {}, "查询玩家是否在打怪中", nullptr},
        {"battle query, fighting", kKindDataServer, Bytes({4}), [](Player* p) { p->SetBattleState(1); },
         {{kKindDataServer, 0, Bytes({3, 1})}}, {}, nullptr, nullptr},
        {"start of initialisation", kKindDataServer, Bytes({5}), nullptr, {}, {"PlayerLogin"},
         "77 StartInit()", nullptr},
        {"change of map allowed", kKindDataServer, CanChangeMap(3, true, ""), nullptr, {},
         {"PlayerCanResetWorldPos"}, "77 PlayerCanResetWorldPos()",
         [](Player* p) {
             // 1001 comes from the bytes 0xE9, 0x03; 3 is the result byte and 2 the copy byte that
             // CanChangeMap writes.
             EXPECT_EQ(p->GetChangeMapAnswer().MapID, 1001u);
             EXPECT_EQ(p->GetChangeMapAnswer().ChangeMapErrorCode, 3);
             EXPECT_EQ(p->GetChangeMapAnswer().DestCopyMapID, 2);
         }},
        // The player is told; this world has no map information, so the release only logs.
        {"change of map refused", kKindDataServer, CanChangeMap(1, true, "full"), nullptr,
         {{1, 0, NotifyBytes("ObjectMapNonentity")}}, {"PlayerChangeMapFailCallback"},
         "Player::Notify_TargetMapServerCanotEnter mapid = not found!",
         [](Player* p) {
             // Result 1 is the refusal, and the text "full" is kept as the answer's message.
             EXPECT_EQ(p->GetChangeMapAnswer().ChangeMapErrorCode, 1);
             EXPECT_EQ(p->GetChangeMapAnswer().Msg, "full");
         }},
        {"change-of-map answer without a map", kKindDataServer, CanChangeMap(3, false, ""), nullptr, {}, {},
         "GameControlerManager::OnRecvSpecialPacket MapID = 0",
         [](Player* p) { EXPECT_EQ(p->GetChangeMapAnswer().MapID, 0u); }},
        {"change-of-map answer cut short", kKindDataServer, CanChangeMap(3, true, "full").substr(0, 20),
         nullptr, {}, {}, nullptr, [](Player* p) { EXPECT_EQ(p->GetChangeMapAnswer().MapID, 0u); }},
        // The coin goes to the player alone as property 87: object 77, type 1, value 10000.
        {"coin", kKindDataServer, Bytes({11, 0x10, 0x27, 0, 0}), nullptr,
         {{1, 0, Bytes({4, 24, 77, 0, 0, 0, 1, 87, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0})}}, {}, nullptr,
         [](Player* p) { EXPECT_EQ(p->GetCoin(), 10000); }},
        {"coin cut short", kKindDataServer, Bytes({11, 0x10, 0x27}), nullptr, {}, {}, nullptr,
         [](Player* p) { EXPECT_EQ(p->GetCoin(), 0); }},
        {"billboard level", kKindDataServer, Bytes({13, 9, 0, 0, 0}), nullptr, {}, {}, nullptr, nullptr},
        {"item prize check", kKindDataServer, Bytes({16, 5, 0, 0, 0}), nullptr,
         {{1, 0, NotifyBytes("Tw_VirtualCowrie_NoDraw02", &five)}}, {}, nullptr, nullptr},
        {"item prize check, nothing", kKindDataServer, Bytes({16, 0, 0, 0, 0}), nullptr, {}, {}, nullptr,
         nullptr},
        {"compensation count", kKindDataServer, Bytes({17, 5, 0, 0, 0}), nullptr,
         {{1, 0, NotifyBytes("System_Recoup_Item", &five)}}, {}, nullptr, nullptr},
        {"pet compensation count", kKindDataServer, Bytes({112, 5, 0, 0, 0}), nullptr,
         {{1, 0, NotifyBytes("GeRen_zqv58_650657", &five)}}, {}, nullptr, nullptr},
        {"account prize lost", kKindDataServer, Bytes({14, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}),
         [](Player* p) { p->SetPrizeAsked(true); }, {{1, 0, NotifyBytes("Receive_Award_Lost")}}, {},
         "if(Type == gmAccIDSendPrize), if(curPack.ItemID == 0), curPlayerID = 77, ItemID = 0",
         [](Player* p) { EXPECT_FALSE(p->GetPrizeAsked()); }},
        {"account prize of an item", kKindDataServer, Bytes({14, 9, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 1}),
         [](Player* p) { p->SetPrizeAsked(true); }, {}, {}, "玩家通过奖励接口获得物品准备接收 ID = 9",
         [](Player* p) {
             // The payload reads as item 9, then the count bytes 2, 0, 1, 0 (65538), then four
             // zero bytes, then 1 as IsBind. A nonzero third field, such as 5 in the next row,
             // also sends the Tw_VirtualCowrie_NoDraw notice with that value.
             EXPECT_FALSE(p->GetPrizeAsked());
             ASSERT_EQ(p->GetExpiationCount(), 1);
             Expiation* prize = p->GetExpiationAt(0);
             EXPECT_EQ(prize->GetExpiationType(), Expiation::TypePrize);
             EXPECT_EQ(prize->GetRecord().ItemTypeID, 9);
             EXPECT_EQ(prize->GetRecord().Count, 2); // the low 16 bits
             EXPECT_EQ(prize->GetRecord().IsBind, 1);
             EXPECT_EQ(prize->GetAccID(), p->GetAccID());
             // Only one expiation is held, so the index past it returns null.
             EXPECT_EQ(p->GetExpiationAt(1), nullptr);
         }},
        {"account prize with a notice", kKindDataServer, Bytes({14, 9, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0}),
         nullptr, {{1, 0, NotifyBytes("Tw_VirtualCowrie_NoDraw", &five)}}, {}, nullptr,
         [](Player* p) { EXPECT_EQ(p->GetExpiationCount(), 1); }},
        {"two compensations", kKindDataServer, Compensations({{3001, 4, "{}"}, {4001, 1, "{'3':['1']}"}}),
         nullptr, {}, {}, "GetExpiation  ItemTypeID = 4001,Count = 1",
         [](Player* p) {
             // Both records are kept in their order, with the second one's user data as written,
             // and Clear empties the list.
             ASSERT_EQ(p->GetExpiationCount(), 2);
             EXPECT_EQ(p->GetExpiationAt(0)->GetExpiationType(), Expiation::TypeCompensation);
             EXPECT_EQ(p->GetExpiationAt(0)->GetRecord().ItemTypeID, 3001);
             EXPECT_EQ(p->GetExpiationAt(1)->GetUserData(), "{'3':['1']}");
             p->Clear();
             EXPECT_EQ(p->GetExpiationCount(), 0);
         }},
        {"no compensations", kKindDataServer, Bytes({18, 0}), nullptr,
         {{1, 0, NotifyBytes("System_Recoup_NoItem")}}, {}, nullptr, nullptr},
        {"pet compensation cut short", kKindDataServer, Bytes({111, 4, 0, 1, 2, 3, 4}), nullptr,
         {{1, 0, NotifyBytes("GeRen_zqv58_774478")}}, {}, nullptr,
         [](Player* p) { EXPECT_EQ(p->GetPetExpiationCount(), 0); }},
        {"no pet compensation", kKindDataServer, PetCompensation(0), nullptr,
         {{1, 0, NotifyBytes("GeRen_zqv58_774478")}}, {}, nullptr,
         [](Player* p) { EXPECT_EQ(p->GetPetExpiationCount(), 0); }},
        {"a pet compensation", kKindDataServer, PetCompensation(1), nullptr, {}, {},
         "AccID = acc77 GetExpiation date = 1899-12-30 0:0:0",
         [](Player* p) {
             // Presence 1 at offset 401 makes one pet expiation, whose NPC id 3001 and account
             // "acc77" come from the record's offsets 77 and 4.
             ASSERT_EQ(p->GetPetExpiationCount(), 1);
             EXPECT_EQ(p->GetPetExpiationAt(0)->GetNPCID(), 3001);
             EXPECT_EQ(p->GetPetExpiationAt(0)->GetAccID(), "acc77");
         }},
        {"empty mail list", kKindDataServer, Bytes({9, 0, 0}), WithMail, {}, {"DataServer_MailList"}, nullptr,
         [](Player* p) {
             // An empty list still replaces the mailbox: "old" is gone, no mail is current and the
             // wait is cleared.
             EXPECT_EQ(p->GetPlayerMail()->Count(), 0);
             EXPECT_EQ(p->GetCurrentMailFromDataServer(), nullptr);
             EXPECT_EQ(p->GetWaitingForDBMailType(), 0);
         }},
        {"mail list of two", kKindDataServer, MailList(2, {"m2", "m1"}), WithMail, {},
         {"DataServer_MailList"}, nullptr,
         [](Player* p) {
             PlayerMailList* box = p->GetPlayerMail();
             ASSERT_EQ(box->Count(), 2);
             // The two entries arrived as m2 then m1, and the box holds m1 at 0 and m2 at 1.
             EXPECT_EQ(box->At(0)->GetMailID(), "m1");
             EXPECT_EQ(box->At(1)->GetTitle(), "title m2");
             EXPECT_EQ(box->FindMail("old"), nullptr);
             EXPECT_EQ(p->GetWaitingForDBMailType(), 0);
         }},
        {"mail list counting past its data", kKindDataServer, MailList(3, {"m2", "m1"}), WithMail, {}, {},
         "player id = 77 mail list refused", [](Player* p) {
             // Count 3 with only two entries is refused as a whole: the box still holds only "old"
             // and the player still waits.
             ASSERT_EQ(p->GetPlayerMail()->Count(), 1);
             EXPECT_NE(p->GetPlayerMail()->FindMail("old"), nullptr);
             EXPECT_EQ(p->GetWaitingForDBMailType(), 1);
         }},
        {"mail detail", kKindDataServer, MailDetail("old", 2, 2), WithMail, {}, {"DataServer_MailDetail"},
         nullptr,
         [](Player* p) {
             // The detail answer names "old", so it loads the mail that WithMail put in the box,
             // and that mail becomes the player's current one.
             PlayerMail* mail = p->GetPlayerMail()->FindMail("old");
             EXPECT_EQ(p->GetCurrentMailFromDataServer(), mail);
             EXPECT_TRUE(mail->GetIsLoaded());
             EXPECT_EQ(mail->GetContent(), "hello");
             EXPECT_EQ(mail->GetMoney(), 300u);
             EXPECT_EQ(mail->GetSenderID(), 5u);
             ASSERT_EQ(mail->GetMailItemCount(), 2);
             // Attachment 1 is the second one written: item 5001 + 1, user data "ud1" and GUID
             // "guid1".
             EXPECT_EQ(mail->GetMailItem(1)->GetItemID(), 5002u);
             EXPECT_EQ(mail->GetMailItem(1)->GetUserData(), "ud1");
             EXPECT_EQ(mail->GetMailItem(1)->GetItemGUID(), "guid1");
             EXPECT_EQ(p->GetWaitingForDBMailType(), 0);
         }},
        {"mail detail with fewer items than it counts", kKindDataServer, MailDetail("old", 3, 1), WithMail,
         {},
         {"DataServer_MailDetail"}, "mail old: 1 attachments fit their block",
         [](Player* p) { EXPECT_EQ(p->GetPlayerMail()->FindMail("old")->GetMailItemCount(), 1); }},
        {"mail detail of a mail not listed", kKindDataServer, MailDetail("gone", 0, 0), WithMail, {}, {},
         "Can Not Find Player Mail. PlayerID = 77, mailID = gone",
         [](Player* p) {
             // A detail for an unlisted id sets no current mail and loads nothing, so "old" stays
             // unloaded.
             EXPECT_EQ(p->GetCurrentMailFromDataServer(), nullptr);
             EXPECT_FALSE(p->GetPlayerMail()->FindMail("old")->GetIsLoaded());
         }},
        {"new-guy card answer", kKindDataServer, CardAnswer(), nullptr, {}, {"DataServer_QueryNewGuyCardState"},
         nullptr,
         [](Player* p) {
             EXPECT_EQ(p->GetQueryNewGuyCardState(), 2);
             EXPECT_EQ(p->GetNewGuyCardID(), "c7");
             EXPECT_TRUE(p->GetNewGuyCardIsUsed());
             EXPECT_EQ(p->GetNewGuyCardUserData(), "ud");
             EXPECT_EQ(p->GetNewGuyCardCardType(), 3);
             EXPECT_EQ(p->GetNewGuyCardValidTime(), "2030-01-01");
         }},
        {"new-guy card answer cut short", kKindDataServer, CardAnswer().substr(0, 30), nullptr, {}, {}, nullptr,
         [](Player* p) {
             // The 30-byte cut leaves the player's card state and id as they were before the
             // answer.
             EXPECT_EQ(p->GetQueryNewGuyCardState(), 0);
             EXPECT_EQ(p->GetNewGuyCardID(), "");
         }},
        {"merge data", kKindDataServer, Bytes({116, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 'a', 0xFF}), nullptr, {},
         {"DM_MergePlayerData"}, nullptr,
         [](Player* p) { EXPECT_EQ(p->GetMergePlayerData(), std::string("\0a\xFF", 3)); }},
        {"merge data counting past its bytes", kKindDataServer, Bytes({116, 0, 0, 0, 0, 0, 9, 0, 0, 0, 'a'}),
         nullptr, {}, {}, "merged player data refused: it does not read",
         [](Player* p) { EXPECT_EQ(p->GetMergePlayerData(), ""); }},
        {"recharge push", kKindDataServer,
         Bytes({115, 0, 5, 'U', 'T', '-', '0', '1', 2, 'i', 'n', 0x58, 0x02, 0, 0, 1, 'x'}),
         [](Player*) { GetRechargeOrderBook().Clear(); }, {},
         {"DB_PushRecharge"}, nullptr,
         [](Player* p) {
             // The payload carries 115, 0, the five-byte id "UT-01" after its length, "in" after
             // its length 2, the amount 0x58, 0x02, 0, 0 (0x0258 = 600) and "x" after its length
             // 1.
             EXPECT_EQ(p->GetOrderID(), "UT-01");
             EXPECT_EQ(p->GetOrderInfo(), "in");
             EXPECT_EQ(p->GetOrderAmount(), 600);
             EXPECT_EQ(p->GetExtras(), "x");
         }},
        {"recharge push cut short", kKindDataServer, Bytes({115, 0, 5, 'U', 'T'}), nullptr, {}, {},
         "recharge push refused: it does not read", [](Player* p) { EXPECT_EQ(p->GetOrderID(), ""); }},
        {"save result", kKindDataServer, Bytes({80, 1, 1}), nullptr, {}, {},
         "DbSaveServer is not oepn, dgUpDate should to send to loginserver！", nullptr},
        {"map registration answer", kKindDataServer, Bytes({1}), nullptr, {}, {},
         "GameControlerManager::OnRecvSpecialPacket unexpected pack Type == gmMapInitOk", nullptr},
        {"player init", kKindDataServer, Bytes({2}), nullptr, {}, {}, nullptr, nullptr},
        {"logout type on another kind", kKindDataServer, Bytes({3, 77, 0, 0, 0, 0}), nullptr, {}, {}, nullptr,
         [](Player* p) { EXPECT_EQ(p->GetID(), 77); }},
        {"coin change result", kKindDataServer, Bytes({12, 1}), nullptr, {}, {}, nullptr, nullptr},
        {"unknown type", kKindDataServer, Bytes({200, 1, 2}), nullptr, {}, {}, nullptr, nullptr},
        {"empty payload", kKindDataServer, std::string(), nullptr, {}, {}, "empty packet of kind 2", nullptr},
    };
    // Every row starts from Restart, and its Setup runs before LogCapture begins, so lines logged
    // during setup are not counted.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Restart();
        if (row.Setup)
            row.Setup(m_Player);
        LogCapture log;
        Receive(row.Kind, row.Payload);
        // ASSERT stops the row before the loop can index past the sends that were actually
        // recorded.
        ASSERT_EQ(m_Net.Sent.size(), row.Sends.size());
        for (size_t i = 0; i < row.Sends.size(); ++i) {
            EXPECT_EQ(m_Net.Sent[i].Kind, row.Sends[i].Kind) << i;
            EXPECT_EQ(m_Net.Sent[i].SendFlag, row.Sends[i].Flag) << i;
            EXPECT_EQ(m_Net.Sent[i].PlayerIndex, 500) << i;
            EXPECT_EQ(m_Net.Sent[i].Payload, row.Sends[i].Payload) << i;
        }
        EXPECT_EQ(EventNames(), row.Events);
        if (row.Log) {
            // The fragment must occur in exactly one captured line, not at least once.
            EXPECT_EQ(log.Count(row.Log), 1);
        }
        if (!row.Log && row.Events.empty() && row.Sends.empty()) {
            // Quiet rows say nothing at the warning level or above.
            for (const LogCapture::Line& line : log.Lines())
                EXPECT_LT(static_cast<int>(line.Level), static_cast<int>(LogLevel::Warning)) << line.Text;
        }
        // The row's own state checks run last, against the same player the packet was received
        // for.
        if (row.Check)
            row.Check(m_Player);
    }
}
