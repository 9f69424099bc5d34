/*
 * Checks the player's attribute accessors against a player logged in beside a watcher in its
 * sight. Each setter is called, its value is read back through the getter, and the packets it
 * queued are compared with packets built here byte by byte. The helpers at the top build those
 * expected packets for the client (the player alone or everyone in sight), the GameServer and the
 * DataServer. AttributeScene discards the login traffic so each check sees only what its own call
 * sent. Further tests cover suspended refreshes, refresh receivers, a player whose record is taken
 * away, and record-backed values such as map transfer data, phone VIP dates, permitted IPs, the
 * kill list, Clear and account bytes.
 */
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SentRecords.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>

// What no operation of the player hands out: the record pointer, the account record and the GM
// address list that the save blob fills.
struct PlayerTestAccess {
    // Returns a reference to the pointer itself, so RecordTakenAway can null it and later put the
    // same pointer back.
    static tagDBPlayer*& Record(Player& p) { return p.m_DBPlayer; }
    // Exposes the account record as raw bytes so a test can set single bytes at fixed offsets and
    // see which getters read them.
    static uint8_t* Account(Player& p) { return reinterpret_cast<uint8_t*>(&p.m_Account); }
    // The list IsPlayerInPermitIP searches; AddPermittedIP appends entries to it.
    static AList<tagDBGMIP>& GMIPList(Player& p) { return p.m_GMIPList; }
};

namespace {
using namespace sent_records;
// A packed record field may sit misaligned: checks take it by value, never by reference.
template <class T> T Copy(T value) {
    return value;
}

// Player id written into every expected client refresh; AttributeScene logs the player in under
// it.
constexpr int kID = 7;
// The player stands at pool index 0 (GameServer index 500), a watcher beside it at 501.
const std::vector<int> kSelf{500};
const std::vector<int> kSight{500, 501};

// Builds the 17-byte client property refresh expected for this player: two fixed head bytes, the
// 32-bit player id, a fixed byte, a 16-bit property code, then the value and its high part, which
// defaults to 0 for single-word properties.
std::string Refresh(int code, uint32_t value, uint32_t valueEx = 0) {
    return ByteWriter().U8(4).U8(24).U32(kID).U8(1).U16(code).U32(value).U32(valueEx).Bytes();
}

// Expected refresh delivered to the player's own link only; ToSight below builds the same bytes
// for the player and the watcher.
Sent ToSelf(int code, uint32_t value, uint32_t valueEx = 0) {
    return {pskClient, Refresh(code, value, valueEx), kSelf};
}
Sent ToSight(int code, uint32_t value, uint32_t valueEx = 0) {
    return {pskClient, Refresh(code, value, valueEx), kSight};
}
// Expected GameServer state message: fixed head bytes, an 8-bit code, the value and a zero word.
// Rows pass the same code as the matching client refresh, so that code must fit in one byte.
Sent ToGameServer(int code, uint32_t value) {
    return {pskGameServer, ByteWriter().U8(1).U8(2).U8(code).U32(value).U32(0).Bytes(), kSelf};
}
// Expected DataServer notice: a type byte with its own numbering, which differs from the refresh
// code (the level goes to sight as 8 but to the DataServer as 28), then the value.
Sent ToDataServer(int type, uint32_t value) {
    return {pskBalanceServer, ByteWriter().U8(type).U32(value).Bytes(), kSelf};
}

// A player logged in beside a watcher that sees it, with nothing sent yet.
struct AttributeScene {
    // Player 8 logs in two cells away, so it falls in the player's sight once RefreshSights runs.
    // Clearing after that drops all login and sight traffic, so the first check starts from an
    // empty outbox.
    AttributeScene() {
        P = Scene.Login(kID, 50, 50);
        Scene.Login(8, 52, 50);
        Scene.RefreshSights();
        Scene.Net.Sent.clear();
    }
    // Returns what was sent since the last call, grouped by TakeGrouped, and leaves the outbox
    // empty so each row sees only its own packets.
    std::vector<Sent> TakeSent() { return TakeGrouped(Scene.Net.Sent); }
    PlayerScene Scene;
    Player* P = nullptr;
};

// Restores the record a test took away, whatever the test's outcome.
struct RecordTakenAway {
    // Saves the record pointer and nulls it, so every accessor called inside the scope meets a
    // player without a record.
    explicit RecordTakenAway(Player& p) : Owner(p), Kept(PlayerTestAccess::Record(p)) {
        PlayerTestAccess::Record(p) = nullptr;
    }
    // Puts the record back on scope exit, also when a failed ASSERT ends the test early, so the
    // scene tears down with its record in place.
    ~RecordTakenAway() { PlayerTestAccess::Record(Owner) = Kept; }
    Player& Owner;
    tagDBPlayer* Kept;
};

// Appends a heap entry holding the given address, copied up to one byte short of the IP field.
void AddPermittedIP(Player& p, const char* ip) {
    auto* entry = new tagDBGMIP;
    std::strncpy(entry->IP, ip, sizeof(entry->IP) - 1);
    PlayerTestAccess::GMIPList(p).Add(entry);
}
} // namespace

// Every kind of setter: what it stores, what it sends to whom and in which order, and what it logs.
TEST(PlayerAttributes, SettersStoreAndSend) {
    // Longer than the setting field holds, so the setting row can check where SetSetting cuts it.
    const std::string setting150(150, 's');
    using Values = std::vector<uint32_t>;
    // One row per setter. Set calls it, Read collects the values it should have stored, and Sends
    // lists the expected packets in send order. Log, when set, names a line the call must write
    // exactly once.
    const struct {
        const char* Name;
        std::function<void(Player&)> Set;
        std::function<Values(Player&)> Read;
        Values Stored;
        std::vector<Sent> Sends;
        const char* Log = nullptr; // a warning or error line the call writes
    } rows[] = {
        // Record values to everyone in sight, with and without the GameServer and the DataServer.
        {"sex",
         [](Player& p) { p.SetSex(2); },
         [](Player& p) { return Values{p.GetSex()}; },
         {2},
         {ToSight(3, 2), ToGameServer(3, 2)}},
        {"job",
         [](Player& p) { p.SetJobA(4); },
         [](Player& p) { return Values{p.GetJob()}; },
         {4},
         {ToSight(7, 4), ToGameServer(7, 4)}},
        {"level told to the servers",
         [](Player& p) { p.SetLV(12, true); },
         [](Player& p) { return Values{p.GetLV()}; },
         {12},
         {ToSight(8, 12), ToGameServer(8, 12), ToDataServer(28, 12)}},
        {"level kept from the servers",
         [](Player& p) { p.SetLV(10, false); },
         [](Player& p) { return Values{p.GetLV()}; },
         {10},
         {ToSight(8, 10)}},
        {"country",
         [](Player& p) { p.SetCountry(2); },
         [](Player& p) { return Values{p.GetCountry()}; },
         {2},
         {ToSight(11, 2), ToGameServer(11, 2), ToDataServer(25, 2)}},
        {"state",
         [](Player& p) { p.SetState(3); },
         [](Player& p) { return Values{p.GetState()}; },
         {3},
         {ToSight(27, 3), ToGameServer(27, 3), ToDataServer(115, 3)}},
        {"family",
         [](Player& p) { p.SetFamilyID(33); },
         [](Player& p) { return Values{p.GetFamilyID()}; },
         {33},
         {ToSight(10, 33)}},
        {"official rank",
         [](Player& p) { p.SetOfficialRank(4); },
         [](Player& p) { return Values{p.GetOfficialRank()}; },
         {4},
         {ToSight(109, 4), ToGameServer(109, 4)}},
        {"model mark",
         [](Player& p) { p.SetModelMark(0xFFFFFFFF); },
         [](Player& p) { return Values{p.GetModelMark()}; },
         {0xFFFFFFFF},
         {ToSight(119, 0xFFFFFFFF)}},
        {"equip show switch",
         [](Player& p) { p.SetEquipShowSwitch(1); },
         [](Player& p) { return Values{p.GetEquipShowSwitch()}; },
         {1},
         {ToSight(100, 1)}},
        {"infamy",
         [](Player& p) { p.SetInfamyValue(13); },
         [](Player& p) { return Values{p.GetInfamyValue()}; },
         {13},
         {ToSight(108, 13)}},
        // Narrow fields: the refresh carries the value given, the GameServer the value kept.
        {"reincarnation level cut to 16 bits",
         [](Player& p) { p.SetReincarnationLv(70000); },
         [](Player& p) { return Values{p.GetReincarnationLv()}; },
         {4464},
         {ToSight(93, 70000), ToGameServer(93, 4464)}},
        {"LV2 cut to 16 bits",
         [](Player& p) { p.SetLV2(65537); },
         [](Player& p) { return Values{p.GetLV2()}; },
         {1},
         {ToSight(143, 65537), ToGameServer(143, 1)}},
        {"LVEx",
         [](Player& p) { p.SetLVEx(3); },
         [](Player& p) { return Values{p.GetLVEx()}; },
         {3},
         {ToSight(142, 3), ToGameServer(142, 3)}},
        {"PK value cut to 16 bits",
         [](Player& p) { p.SetPKValue(70000); },
         [](Player& p) { return Values{p.GetPKValue()}; },
         {4464},
         {ToSelf(13, 70000)}},
        {"GM level cut to 8 bits",
         [](Player& p) { p.SetGMLevel(300); },
         [](Player& p) { return Values{p.GetGMLevel()}; },
         {44},
         {ToSelf(80, 300)}},
        {"faction keeps its low byte",
         [](Player& p) { p.SetFaction(0x1234); },
         [](Player& p) {
             // Reads the raw record byte as well as the getter. SetFaction(0x1234) stores 0x34 and
             // its refresh carries the stored 0x34, unlike the 16-bit rows above, whose refresh
             // carries the value given.
             return Values{p.GetDBPlayer()->Faction, p.GetFaction()};
         },
         {0x34, 0x34},
         {ToSight(107, 0x34)}},
        // Record values to the player alone, with and without the GameServer.
        {"experience points",
         [](Player& p) { p.SetExpPoint(500); },
         [](Player& p) { return Values{p.GetExpPoint()}; },
         {500},
         {ToSelf(144, 500)}},
        {"total experience",
         [](Player& p) { p.SetTotalExp(600); },
         [](Player& p) { return Values{p.GetTotalExp()}; },
         {600},
         {ToSelf(9, 600)}},
        {"mate",
         [](Player& p) { p.SetMate(9); },
         [](Player& p) { return Values{p.GetMate()}; },
         {9},
         {ToSelf(17, 9)}},
        {"country last-week honour",
         [](Player& p) { p.SetCountryLastWeekHornor(8); },
         [](Player& p) { return Values{p.GetCountryLastWeekHornor()}; },
         {8},
         {ToSelf(74, 8)}},
        {"free skill points",
         [](Player& p) { p.SetFreeSkillPoint(4); },
         [](Player& p) { return Values{p.GetFreeSkillPoint()}; },
         {4},
         {ToSelf(37, 4)}},
        {"base CON",
         [](Player& p) { p.SetBaseCON(15); },
         [](Player& p) { return Values{p.GetBaseCON()}; },
         {15},
         {ToSelf(97, 15)}},
        {"luck",
         [](Player& p) { p.SetLuckValue(12); },
         [](Player& p) { return Values{p.GetLuckValue()}; },
         {12},
         {ToSelf(101, 12)}},
        {"family honour",
         [](Player& p) { p.SetFamilyHornor(5); },
         [](Player& p) { return Values{p.GetFamilyHornor()}; },
         {5},
         {ToSelf(14, 5), ToGameServer(14, 5)}},
        {"family active value tells the GameServer first",
         [](Player& p) { p.SetFamilyActiveValue(6); },
         [](Player& p) { return Values{p.GetFamilyActiveValue()}; },
         {6},
         {ToGameServer(15, 6), ToSelf(15, 6)}},
        {"face",
         [](Player& p) { p.SetFace(8); },
         [](Player& p) { return Values{p.GetFace()}; },
         {8},
         {ToSelf(6, 8), ToGameServer(6, 8)}},
        {"face picture goes as code 5",
         [](Player& p) { p.SetFacePic(9); },
         [](Player& p) { return Values{p.GetFacePic()}; },
         {9},
         {ToSelf(5, 9), ToGameServer(5, 9)}},
        {"close-friend label",
         [](Player& p) { p.SetIsCloseFriendLabel(1); },
         [](Player& p) { return Values{p.GetIsCloseFriendLabel()}; },
         {1},
         {ToSelf(111, 1), ToGameServer(111, 1)}},
        {"VIP level",
         [](Player& p) { p.SetVIPLv(6); },
         [](Player& p) { return Values{p.GetVIPLv()}; },
         {6},
         {ToSelf(113, 6), ToGameServer(113, 6)}},
        {"operate info",
         [](Player& p) { p.SetOperateInfo(21); },
         [](Player& p) { return Values{p.GetOperateInfo()}; },
         {21},
         {ToSelf(145, 21), ToGameServer(145, 21)}},
        {"coin totals: both refreshes, then both GameServer states",
         [](Player& p) { p.SetChangeCoinPointTotal(10, 20); },
         [](Player& p) {
             return Values{p.GetChangeCoinPointTotal(), p.GetPrizeCoinPointTotal()};
         },
         {10, 20},
         {ToSelf(112, 10), ToSelf(120, 20), ToGameServer(112, 10), ToGameServer(120, 20)}},
        // Negative values.
        {"gold below 0",
         [](Player& p) { p.SetGold(-5); },
         [](Player& p) { return Values{p.GetGold()}; },
         {0},
         {ToSelf(18, 0)}},
        {"silver below 0",
         [](Player& p) { p.SetSilver(-1); },
         [](Player& p) { return Values{p.GetSilver()}; },
         {0},
         {ToSelf(20, 0)}},
        {"MP below 0",
         [](Player& p) { p.SetMP(-3); },
         [](Player& p) { return Values{p.GetMP()}; },
         {0},
         {ToSight(31, 0)}},
        {"XP below 0",
         [](Player& p) { p.SetXP(-2); },
         [](Player& p) { return Values{p.GetXP()}; },
         {0},
         {ToSelf(32, 0)}},
        {"HP below 0",
         [](Player& p) { p.SetHP(-1, 0, true); },
         [](Player& p) {
             // SetHP(-1, 0, true) clamps the low part to 0 and logs once; the refresh still goes
             // to everyone in sight with both parts at 0.
             return Values{p.GetHP(), p.GetHPEx()};
         },
         {0, 0},
         {ToSight(29, 0, 0)},
         "###Player::SetHP Error, HP = -1"},
        {"HP high part below 0",
         [](Player& p) { p.SetHP(5, -2, true); },
         [](Player& p) {
             // Only the negative high part is clamped: HP 5 stays, HPEx -2 becomes 0, and the
             // error is logged under SetHPEx.
             return Values{p.GetHP(), p.GetHPEx()};
         },
         {5, 0},
         {ToSight(29, 5, 0)},
         "###Player::SetHPEx Error, HP = -2"},
        {"HP without notice",
         [](Player& p) { p.SetHP(8, 1, false); },
         [](Player& p) {
             // With the notice flag false, both parts are stored as given and nothing is sent.
             return Values{p.GetHP(), p.GetHPEx()};
         },
         {8, 1},
         {}},
        // Receivers chosen by the script.
        {"ExAttr3 alone and to the GameServer",
         [](Player& p) { p.SetExAttr3(7, false, true); },
         [](Player& p) { return Values{p.GetExAttr3()}; },
         {7},
         {ToSelf(104, 7), ToGameServer(104, 7)}},
        {"ExAttr1 to the sight",
         [](Player& p) { p.SetExAttr1(9, true, false); },
         [](Player& p) { return Values{p.GetExAttr1()}; },
         {9},
         {ToSight(102, 9)}},
        {"ExAttr14 to both",
         [](Player& p) { p.SetExAttr14(2, true, true); },
         [](Player& p) { return Values{p.GetExAttr14()}; },
         {2},
         {ToSight(124, 2), ToGameServer(124, 2)}},
        {"salary without notice",
         [](Player& p) { p.SetReceivedSalary(5, false); },
         [](Player& p) { return Values{p.GetReceivedSalary()}; },
         {5},
         {}},
        {"salary with notice",
         [](Player& p) { p.SetReceivedSalary(6, true); },
         [](Player& p) { return Values{p.GetReceivedSalary()}; },
         {6},
         {ToSelf(98, 6)}},
        {"energy, told to the client by its own record",
         [](Player& p) { p.SetEnergy(70000); },
         [](Player& p) { return Values{p.GetEnergy()}; },
         {70000},
         {{pskClient, ByteWriter().U8(3).U8(45).U32(70000).Bytes(), kSelf}}},
        // Values outside the record.
        {"defence",
         [](Player& p) { p.SetDef(11); },
         [](Player& p) { return Values{uint32_t(p.GetDef())}; },
         {11},
         {ToSelf(42, 11)}},
        {"wind defence",
         [](Player& p) { p.SetWindDef(3); },
         [](Player& p) { return Values{uint32_t(p.GetWindDef())}; },
         {3},
         {ToSelf(58, 3)}},
        {"super hit",
         [](Player& p) { p.SetSuperHit(12); },
         [](Player& p) { return Values{uint32_t(p.GetSuperHit())}; },
         {12},
         {ToSelf(60, 12)}},
        {"max HP with its high part",
         [](Player& p) { p.SetMaxHP(100, 2); },
         [](Player& p) {
             // The high part travels in the refresh's second word: 100 and 2 go out together as
             // code 28 to everyone in sight.
             return Values{uint32_t(p.GetMaxHP()), uint32_t(p.GetMaxHPEx())};
         },
         {100, 2},
         {ToSight(28, 100, 2)}},
        {"max MP",
         [](Player& p) { p.SetMaxMP(50); },
         [](Player& p) { return Values{uint32_t(p.GetMaxMP())}; },
         {50},
         {ToSight(30, 50)}},
        {"super hit rate",
         [](Player& p) { p.SetSuperHitRate(7); },
         [](Player& p) { return Values{uint32_t(p.GetSuperHitRate())}; },
         {7},
         {ToSelf(72, 7)}},
        {"HP restore percent",
         [](Player& p) { p.SetHPRestorePer(9); },
         [](Player& p) { return Values{uint32_t(p.GetHPRestorePer())}; },
         {9},
         {ToSelf(141, 9)}},
        {"current STR",
         [](Player& p) { p.SetSTR(14); },
         [](Player& p) { return Values{uint32_t(p.GetSTR())}; },
         {14},
         {ToSelf(38, 14)}},
        {"current CON",
         [](Player& p) { p.SetCON(3); },
         [](Player& p) { return Values{uint32_t(p.GetCON())}; },
         {3},
         {ToSelf(41, 3)}},
        {"player type",
         [](Player& p) { p.SetPlayerType(3); },
         [](Player& p) { return Values{uint32_t(p.GetPlayerType())}; },
         {3},
         {ToSight(90, 3), ToGameServer(90, 3)}},
        // Setters that send nothing.
        {"ExAttr15",
         [](Player& p) { p.SetExAttr15(5); },
         [](Player& p) { return Values{p.GetExAttr15()}; },
         {5},
         {}},
        {"account state, room, privity",
         [](Player& p) {
             // Three setters in one row; none of them sends anything.
             p.SetAccState(2);
             p.SetVsRoomId(4);
             p.SetTeamPrivity(5);
         },
         [](Player& p) {
             return Values{p.GetAccState(), p.GetVsRoomId(), p.GetTeamPrivity()};
         },
         {2, 4, 5},
         {}},
        {"VIP level for phone",
         [](Player& p) { p.SetVIPLvForPhone(3); },
         [](Player& p) { return Values{p.GetVIPLvForPhone()}; },
         {3},
         {}},
        {"setting keeps 99 characters and its terminator",
         [&](Player& p) { p.SetSetting(setting150); },
         [&](Player& p) {
             // A 150-character setting keeps its first 99 characters, and byte 99 of the record
             // holds the terminator, so 1 and 0 are expected.
             return Values{uint32_t(p.GetSetting() == setting150.substr(0, 99)),
                           uint32_t(p.GetDBPlayer()->Setting[99])};
         },
         {1, 0},
         {}},
        {"IP and login time",
         [](Player& p) {
             p.SetIP("10.1.2.3");
             p.SetLoginTime("2024-3-5 7:8:9");
         },
         [](Player& p) {
             // The login time text is stored as given, so its length stays the 14 characters
             // passed in.
             return Values{uint32_t(p.GetIP() == "10.1.2.3"), uint32_t(p.GetLoginTime().size())};
         },
         {1, 14},
         {}},
        {"base player type is obsolete",
         [](Player& p) { p.SetBasePlayerType(5); },
         [](Player& p) { return Values{p.GetBasePlayerType()}; },
         {0},
         {},
         "Player::SetBasePlayerType function obsolete!"},
        {"adult",
         [](Player& p) { p.ChangeAdult(1); },
         [](Player& p) { return Values{uint32_t(p.IsAdult())}; },
         {1},
         {}},
    };
    // A single scene serves every row. Rows therefore run in table order against the state earlier
    // rows left; for example, the level rows set 12 and then 10.
    AttributeScene scene;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // A fresh capture for each row, so the once-only count below covers just that row's call.
        LogCapture log;
        row.Set(*scene.P);
        EXPECT_EQ(row.Read(*scene.P), row.Stored);
        // Compares whole packet lists, so the receivers, the payloads and the order of sends are
        // all checked.
        EXPECT_EQ(scene.TakeSent(), row.Sends);
        if (row.Log != nullptr) {
            EXPECT_EQ(log.Count(row.Log), 1);
        }
    }
}

TEST(PlayerAttributes, SuspendedRefreshesAreDroppedNotDeferred) {
    AttributeScene scene;
    // While refreshes are suspended, client property refreshes are discarded, but the stored value
    // still changes.
    scene.P->BeginRefreshState();
    scene.P->SetGold(100);
    EXPECT_EQ(scene.P->GetGold(), 100u);
    EXPECT_TRUE(scene.TakeSent().empty());
    // The GameServer state is no property refresh and still goes.
    scene.P->SetSex(1);
    // SetSex normally also refreshes everyone in sight; during the suspension only its GameServer
    // state remains.
    EXPECT_EQ(scene.TakeSent(), (std::vector<Sent>{ToGameServer(3, 1)}));
    // Ending the suspension sends nothing for the gold set in between: that refresh is lost, not
    // queued.
    scene.P->EndRefreshState();
    EXPECT_TRUE(scene.TakeSent().empty());
    // After the suspension the same setter refreshes the player again: 101 goes out under code 18.
    scene.P->SetGold(101);
    EXPECT_EQ(scene.TakeSent(), (std::vector<Sent>{ToSelf(18, 101)}));
}

TEST(PlayerAttributes, SendPropertyRefreshReceivers) {
    const struct {
        bool ToSight, IncludeSelf;
        std::vector<int> To;
    } rows[] = {{false, false, kSelf}, {false, true, kSelf}, {true, true, kSight}, {true, false, {501}}};
    AttributeScene scene;
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.ToSight << row.IncludeSelf);
        // Distinct value and high-part words show that each lands unchanged in its own slot.
        scene.P->SendPropertyRefresh(89, 0x01020304, 0x0A0B0C0D, row.ToSight, row.IncludeSelf);
        EXPECT_EQ(scene.TakeSent(),
                  (std::vector<Sent>{{pskClient, Refresh(89, 0x01020304, 0x0A0B0C0D), row.To}}));
    }
}

TEST(PlayerRecordAccess, WithoutARecordGettersAnswerNothingAndSettersStoreNothing) {
    PlayerScene scene;
    Player* p = scene.Login(kID, 50, 50);
    // Kept so that, after the record is restored, the test can check that none of the setters
    // wrote into it.
    tagDBPlayer* record = p->GetDBPlayer();
    LogCapture log;
    {
        RecordTakenAway away(*p);
        // Without a record, position getters answer -1, numeric getters answer 0 and text getters
        // answer empty.
        EXPECT_EQ(p->GetPosX(), -1);
        EXPECT_EQ(p->GetPosY(), -1);
        EXPECT_EQ(p->GetLV(), 0u);
        EXPECT_EQ(p->GetFaction(), 0u);
        EXPECT_EQ(p->GetIP(), "");
        EXPECT_EQ(p->GetSetting(), "");
        EXPECT_EQ(p->GetPhoneVIPStartTime(), "");
        EXPECT_FALSE(p->IsPlayerInPermitIP());
        p->SetGold(5);
        p->SetLV(3, true);
        p->SetFaction(3);
        p->SetExAttr3(7, true, true);
        p->SetHP(-1, 0, true);
        p->SetChangeCoinPointTotal(1, 2);
        p->SetSetting("x");
        p->SetAccState(1);
        p->SetPhoneVIPLastTime(90);
        // The setter's error reports player id 0, although the player logged in as 7.
        EXPECT_TRUE(log.Has(LogLevel::Error, "Player::SetGold player id = 0 m_PlayerData == NULL"));
    }
    // After restoration every field the setters aimed at is still 0, so none of them stored
    // anything.
    EXPECT_EQ(Copy(record->Gold), 0u);
    EXPECT_EQ(Copy(record->LV), 0u);
    EXPECT_EQ(Copy(record->Faction), 0u);
    EXPECT_EQ(Copy(record->ExAttr3), 0u);
    EXPECT_EQ(Copy(record->AccState), 0);
    EXPECT_EQ(record->Setting[0], 0);
    EXPECT_EQ(Copy(record->PhoneVIPEndTime), 0.0);
    // SetHP returns before its negative-value check, so its HP error line is never written.
    EXPECT_EQ(log.Count("SetHP"), 0);
    EXPECT_TRUE(scene.Net.Sent.empty());
}

TEST(PlayerRecordAccess, MapTransferUserDataTakesAtMost20480Bytes) {
    Player p;
    // Exactly 20480 bytes are accepted. The zero at index 3 is kept, so the data is stored and
    // returned by length, not as a C string.
    std::string full(20480, 'd');
    full[3] = '\0';
    EXPECT_TRUE(p.SetMapTransferUserData(full.data(), static_cast<int>(full.size())));
    EXPECT_EQ(p.GetMapTransferUserData(), full);
    EXPECT_EQ(p.GetMapTransferUserDataLen(), 20480u);

    // One byte over the limit, or a negative length, is refused and leaves the earlier data and
    // length in place.
    const std::string over(20481, 'o');
    EXPECT_FALSE(p.SetMapTransferUserData(over.data(), static_cast<int>(over.size())));
    EXPECT_FALSE(p.SetMapTransferUserData(over.data(), -1));
    EXPECT_EQ(p.GetMapTransferUserData(), full);
    EXPECT_EQ(p.GetMapTransferUserDataLen(), 20480u);

    // A shorter buffer replaces both the stored data and the stored length.
    EXPECT_TRUE(p.SetMapTransferUserData("ab", 2));
    EXPECT_EQ(p.GetMapTransferUserData(), "ab");
    EXPECT_EQ(p.GetMapTransferUserDataLen(), 2u);
}

TEST(PlayerRecordAccess, PhoneVIPTextsAreMadeOnceFromTheDates) {
    Player p;
    // The start is written straight into the record; SetPhoneVIPLastTime adds 90 minutes to it, so
    // a 10:00 start gives an 11:30 end.
    p.GetDBPlayer()->PhoneVIPStartTime = EncodeDateTime({2024, 3, 5, 10, 0, 0, 0});
    p.SetPhoneVIPLastTime(90);
    EXPECT_DOUBLE_EQ(Copy(p.GetDBPlayer()->PhoneVIPEndTime), EncodeDateTime({2024, 3, 5, 11, 30, 0, 0}));
    // The texts carry no leading zeros on month, day, hour, minute or second.
    EXPECT_EQ(p.GetPhoneVIPEndTime(), "2024-3-5 11:30:0");
    EXPECT_EQ(p.GetPhoneVIPStartTime(), "2024-3-5 10:0:0");

    // A new start does not remake the start text already made.
    const TDateTime before = Now();
    // Stamps the record with the current time, which the two Now() calls around it bracket.
    p.SetPhoneVIPStartTime();
    const TDateTime after = Now();
    EXPECT_GE(Copy(p.GetDBPlayer()->PhoneVIPStartTime), before);
    EXPECT_LE(Copy(p.GetDBPlayer()->PhoneVIPStartTime), after);
    // The start text is still the earlier one, not remade from the new stamp.
    EXPECT_EQ(p.GetPhoneVIPStartTime(), "2024-3-5 10:0:0");

    // A later end remakes the end text at once.
    p.GetDBPlayer()->PhoneVIPStartTime = EncodeDateTime({2024, 12, 31, 23, 0, 0, 0});
    // 120 minutes from 23:00 on the year's last day crosses into the next year, so day, month and
    // year all roll over.
    p.SetPhoneVIPLastTime(120);
    EXPECT_EQ(p.GetPhoneVIPEndTime(), "2025-1-1 1:0:0");

    p.Clear();
    // Clear resets both texts to the text of date 0.
    EXPECT_EQ(p.GetPhoneVIPStartTime(), DateTimeText(0));
    EXPECT_EQ(p.GetPhoneVIPEndTime(), DateTimeText(0));
}

TEST(PlayerRecordAccess, PermittedIPsAreComparedTrimmed) {
    const struct {
        const char* Name;
        std::vector<const char*> List;
        const char* Own;
        bool Permitted;
    } rows[] = {
        {"blanks around the entry", {" 10.0.0.7 \t"}, "10.0.0.7", true},
        {"blanks around the player's address", {"10.0.0.8", "10.0.0.7"}, "\t10.0.0.7 ", true},
        {"empty list", {}, "10.0.0.7", false},
        {"longer address", {"10.0.0.70"}, "10.0.0.7", false},
        {"inner blank", {"10.0. 0.7"}, "10.0.0.7", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Player p;
        for (const char* ip : row.List)
            AddPermittedIP(p, ip);
        p.SetIP(row.Own);
        EXPECT_EQ(p.IsPlayerInPermitIP(), row.Permitted);
    }
}

TEST(PlayerRecordAccess, KillListCountsPerVictimUntilCleared) {
    Player p;
    // Kills are counted per victim id: two kills of 5 and one of 3 are kept apart.
    EXPECT_EQ(p.GetPlayerKillPlayerCountInTime(5), 0);
    p.AddPlayerKillListInTime(5);
    p.AddPlayerKillListInTime(3);
    p.AddPlayerKillListInTime(5);
    EXPECT_EQ(p.GetPlayerKillPlayerCountInTime(5), 2);
    EXPECT_EQ(p.GetPlayerKillPlayerCountInTime(3), 1);
    // Both ClearPlayerKillListInTime and Clear empty the counts.
    p.ClearPlayerKillListInTime();
    EXPECT_EQ(p.GetPlayerKillPlayerCountInTime(5), 0);
    p.AddPlayerKillListInTime(5);
    p.Clear();
    EXPECT_EQ(p.GetPlayerKillPlayerCountInTime(5), 0);
}

TEST(PlayerRecordAccess, DataServerEventLine) {
    PlayerScene scene;
    scene.Env.RealMapID = 70000; // cut to 16 bits: 4464
    Player* p = scene.Login(kID, 50, 50);
    const TDateTime before = Now();
    // Event id 300, two 32-bit values, a text and a final byte.
    p->DataServer_Rec(300, 1, 0xFFFFFFFF, "abc", 9);
    const TDateTime after = Now();
    ASSERT_EQ(scene.Net.Sent.size(), 1u);
    const SentEnvelope& sent = scene.Net.Sent[0];
    EXPECT_EQ(sent.Kind, pskBalanceServer);
    // 31 bytes: type byte 20, 16-bit event id, 8-byte time, 16-bit map id, player id, the two
    // values, a 16-bit text length, 3 text bytes and the final byte.
    ASSERT_EQ(sent.Payload.size(), 31u);
    std::string withoutTime = sent.Payload;
    // The time bytes at offsets 3 to 10 differ on every run, so they are zeroed before the exact
    // compare and checked on their own below.
    withoutTime.replace(3, 8, 8, '\0');
    EXPECT_EQ(withoutTime, ByteWriter()
                               .U8(20)
                               .U16(300)
                               .Fill(8, '\0')
                               .U16(4464)
                               .U32(kID)
                               .U32(1)
                               .U32(0xFFFFFFFF)
                               .U16(3)
                               .Text("abc")
                               .U8(9)
                               .Bytes());
    double time = 0;
    // The 8 bytes at offset 3 are read as a double and must fall between the times taken around
    // the call.
    std::memcpy(&time, sent.Payload.data() + 3, sizeof(time));
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
}

TEST(PlayerRecordAccess, CurrentFBPropertyGoesToTheCopyTheRecordNames) {
    PlayerScene scene;
    // With three copies, copy 2 takes the property, while copy 5 falls outside and is ignored.
    scene.Env.CopyCount = 3;
    Player* p = scene.Login(kID, 50, 50);
    // The property goes to the copy the player's record names, so SetCopyMapID must be called
    // first.
    p->SetCopyMapID(2);
    p->SetCurrentFBProperty(777);
    EXPECT_EQ(scene.Env.CopyProperties, (std::map<int, uint32_t>{{2, 777}}));
    // A copy the map does not have takes nothing.
    p->SetCopyMapID(5);
    p->SetCurrentFBProperty(9);
    EXPECT_EQ(scene.Env.CopyProperties.size(), 1u);
}

TEST(PlayerRecordAccess, ClearResetsTheUnsavedFlagsAndTheScriptValues) {
    PlayerScene scene;
    Player* p = scene.Login(kID, 50, 50);
    // Each of these is set away from its zero value so that Clear's reset is visible.
    p->SetIsConfronting(true);
    p->SetGMForbidenFight(true);
    p->SetGMForbidenTalk(true);
    p->SetFightAssistantSystemStart(true);
    p->SetGameServerInitOK(3);
    p->SetFaceDir(4);
    p->SetPerExp(5);
    p->SetIsInMapCopy(true);
    p->SetFamilyMoney(6);
    p->SetAttackTargetPos(7, 8);
    EXPECT_TRUE(p->GetFBRegistered());
    p->Clear();
    EXPECT_FALSE(p->GetIsConfronting());
    EXPECT_FALSE(p->GetGMForbidenFight());
    EXPECT_FALSE(p->GetGMForbidenTalk());
    EXPECT_FALSE(p->GetFightAssistantSystemStart());
    EXPECT_EQ(p->GetGameServerInitOK(), 0);
    EXPECT_EQ(p->GetFaceDir(), 0);
    EXPECT_EQ(p->GetPerExp(), 0);
    EXPECT_FALSE(p->GetIsInMapCopy());
    // The next occupant of the pool entry starts without them.
    EXPECT_EQ(p->GetFamilyMoney(), 0);
    EXPECT_EQ(p->GetAttackTargetPosX(), 0);
    EXPECT_EQ(p->GetAttackTargetPosY(), 0);
}

TEST(PlayerRecordAccess, AccountBytesAreReadAtTheirOffsets) {
    Player p;
    // Byte 135 of the account feeds IsAdult and byte 157 feeds GetTelLockState.
    PlayerTestAccess::Account(p)[135] = 1;
    PlayerTestAccess::Account(p)[157] = 2;
    EXPECT_EQ(p.IsAdult(), 1);
    EXPECT_EQ(p.GetTelLockState(), 2);
    // ChangeAdult writes only its own byte; byte 157 keeps its 2.
    p.ChangeAdult(0);
    EXPECT_EQ(PlayerTestAccess::Account(p)[135], 0);
    EXPECT_EQ(PlayerTestAccess::Account(p)[157], 2);
}
