// The player view's attribute methods as scripts call them: a view bound to a logged-in player, with a
// watcher beside it, run by the embedded interpreter. Each call is checked by what the player then
// holds and by what its link sent to whom.
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "Platform/Clock.h"
#include "ShareDefine/Utility.h"
#include "tests/Records/ByteWriter.h"
#include "tests/Script/PlayerViewFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptCases.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/PythonLeakSuppressions.h"

namespace {
using namespace sent_records;
// The logged-in player's id; every property refresh in these tests carries it, and the rows that
// change nothing held check it back through GetID.
constexpr int kID = 7;
// The player stands at pool index 0 (GameServer index 500), the watcher beside it at 501.
const std::vector<int> kSelf{500};
// A record sent to the player's sight reaches both the player and the watcher that SetUp logs in
// at 52,50, in this order of pool indexes.
const std::vector<int> kSight{500, 501};

// Builds the property refresh these tests expect: bytes 4 and 24, the player id in 32 bits, a 1,
// the code in 16 bits, then value and valueEx in 32 bits each. Because the code field is 16 bits,
// a code of 70000 is written as 70000 - 65536 = 4464.
std::string Refresh(int code, uint32_t value, uint32_t valueEx) {
    return ByteWriter().U8(4).U8(24).U32(kID).U8(1).U16(code).U32(value).U32(valueEx).Bytes();
}
// The refresh sent to the player alone; most setters send one value, so valueEx defaults to 0.
Sent ToSelf(int code, uint32_t value, uint32_t valueEx = 0) {
    return {pskClient, Refresh(code, value, valueEx), kSelf};
}
// The same refresh sent to the player and the watcher beside it.
Sent ToSight(int code, uint32_t value, uint32_t valueEx = 0) {
    return {pskClient, Refresh(code, value, valueEx), kSight};
}
// A record on the GameServer link, listed under the player's index: bytes 1 and 2, the type as one
// byte, then two 32-bit values, the second 0 unless given.
Sent ToGameServer(int type, uint32_t value, uint32_t value2 = 0) {
    return {pskGameServer, ByteWriter().U8(1).U8(2).U8(type).U32(value).U32(value2).Bytes(), kSelf};
}
// A record on the balance-server link: only the type byte and one 32-bit value.
Sent ToDataServer(int type, uint32_t value) {
    return {pskBalanceServer, ByteWriter().U8(type).U32(value).Bytes(), kSelf};
}

// Script code run in one namespace that holds `view`, the script's view of the player.
const char* const kPrelude = R"(
import IPY_GameObj
import _IPY_GameObj

def bind(handle):
    global view
    view = IPY_GameObj.IPY_Player()
    view.SetInstance(handle)
)";

// Each test starts with the player at 50,50 and a watcher at 52,50, with the script's `view`
// already bound to the player.
class PlayerAttributeView : public PlayerViewFixture {
protected:
    // The watcher logs in second, which puts it at index 501. The script opens after both logins
    // and before Bind, so `bind` from the prelude exists when the view is bound to P.
    void SetUp() override {
        P = Scene.Login(kID, 50, 50);
        Scene.Login(8, 52, 50);
        OpenScript(kPrelude);
        Bind(*P);
    }
    // SpeedChangeRestartsAMove fixes the clock; clearing it here keeps that fixed time from
    // reaching later tests.
    void TearDown() override {
        ClearClockOverride();
        PlayerViewFixture::TearDown();
    }

    // The player the view is bound to. The pool tests log it out and assert that the next login
    // hands out this same pointer.
    Player* P = nullptr;
};

// What one generated setter or getter does through the view: the script's call and result, the value
// the player then holds, and the records its link sent.
struct Row {
    // A script expression run through Run in the prelude's namespace.
    const char* Call;
    // A null here stands for ('ok', None): the loops put that text in before comparing.
    const char* Result; // the call's outcome, or null for ('ok', None)
    // Reads the value the row checks from the player after the call. It is widened to int64 so
    // signed and unsigned getters both compare with Value.
    std::function<int64_t(Player&)> Held;
    int64_t Value;
    // The records the call sends, in send order; empty means nothing may be sent.
    std::vector<Sent> Records;
};

using P_ = Player;

// The rows share one player and run in order, so a getter row reads what earlier rows stored. For
// example, the GetMaxHP row sees 1000 and 2 from SetMaxHP(1000, 2) above it. Rows also show
// narrowing: SetReincarnationLv(70000) stores 4464 but refreshes 70000, SetGMLevel(300) keeps 300
// - 256 = 44, and SetGold(-5) stores and sends 0.
TEST_F(PlayerAttributeView, GeneratedMethodsStoreAndRefresh) {
    const Row rows[] = {
        // Battle attributes.
        {"view.SetMaxHP(1000, 2)", nullptr, [](P_& p) { return p.GetMaxHP(); }, 1000, {ToSight(28, 1000, 2)}},
        {"(view.GetMaxHP(), view.GetMaxHPEx())", "('ok', (1000, 2))", [](P_& p) { return p.GetMaxHPEx(); }, 2,
         {}},
        {"view.SetMaxMP(300)", nullptr, [](P_& p) { return p.GetMaxMP(); }, 300, {ToSight(30, 300)}},
        {"view.GetMaxMP()", "('ok', 300)", [](P_& p) { return p.GetMaxMP(); }, 300, {}},
        {"view.SetDef(5)", nullptr, [](P_& p) { return p.GetDef(); }, 5, {ToSelf(42, 5)}},
        {"view.SetMinAtk(6)", nullptr, [](P_& p) { return p.GetMinAtk(); }, 6, {ToSelf(43, 6)}},
        {"view.SetMaxAtk(7)", nullptr, [](P_& p) { return p.GetMaxAtk(); }, 7, {ToSelf(44, 7)}},
        {"view.SetMAtkMin(8)", nullptr, [](P_& p) { return p.GetMAtkMin(); }, 8, {ToSelf(45, 8)}},
        {"view.SetMAtkMax(9)", nullptr, [](P_& p) { return p.GetMAtkMax(); }, 9, {ToSelf(46, 9)}},
        {"view.SetMDef(10)", nullptr, [](P_& p) { return p.GetMDef(); }, 10, {ToSelf(47, 10)}},
        {"view.SetHit(11)", nullptr, [](P_& p) { return p.GetHit(); }, 11, {ToSelf(48, 11)}},
        {"view.SetPoisionAtk(12)", nullptr, [](P_& p) { return p.GetPoisionAtk(); }, 12, {ToSelf(49, 12)}},
        {"view.SetFireAtk(13)", nullptr, [](P_& p) { return p.GetFireAtk(); }, 13, {ToSelf(50, 13)}},
        {"view.SetIceAtk(14)", nullptr, [](P_& p) { return p.GetIceAtk(); }, 14, {ToSelf(51, 14)}},
        {"view.SetThunderAtk(15)", nullptr, [](P_& p) { return p.GetThunderAtk(); }, 15, {ToSelf(52, 15)}},
        {"view.SetWindAtk(16)", nullptr, [](P_& p) { return p.GetWindAtk(); }, 16, {ToSelf(53, 16)}},
        {"view.SetPoisionDef(17)", nullptr, [](P_& p) { return p.GetPoisionDef(); }, 17, {ToSelf(54, 17)}},
        {"view.SetFireDef(18)", nullptr, [](P_& p) { return p.GetFireDef(); }, 18, {ToSelf(55, 18)}},
        {"view.SetIceDef(19)", nullptr, [](P_& p) { return p.GetIceDef(); }, 19, {ToSelf(56, 19)}},
        {"view.SetThunderDef(20)", nullptr, [](P_& p) { return p.GetThunderDef(); }, 20, {ToSelf(57, 20)}},
        {"view.SetWindDef(21)", nullptr, [](P_& p) { return p.GetWindDef(); }, 21, {ToSelf(58, 21)}},
        {"view.SetMiss(22)", nullptr, [](P_& p) { return p.GetMiss(); }, 22, {ToSelf(59, 22)}},
        {"view.SetSuperHit(-23)", nullptr, [](P_& p) { return p.GetSuperHit(); }, -23,
         {ToSelf(60, static_cast<uint32_t>(-23))}},
        {"[view.GetDef(), view.GetMinAtk(), view.GetMaxAtk(), view.GetMAtkMin(), view.GetMAtkMax(), "
         "view.GetMDef(), view.GetHit(), view.GetPoisionAtk(), view.GetFireAtk(), view.GetIceAtk(), "
         "view.GetThunderAtk(), view.GetWindAtk(), view.GetPoisionDef(), view.GetFireDef(), "
         "view.GetIceDef(), view.GetThunderDef(), view.GetWindDef(), view.GetMiss(), view.GetSuperHit()]",
         "('ok', [5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, -23])",
         [](P_& p) { return p.GetDef(); }, 5, {}},
        {"view.SetSTR(31)", nullptr, [](P_& p) { return p.GetSTR(); }, 31, {ToSelf(38, 31)}},
        {"view.SetPNE(32)", nullptr, [](P_& p) { return p.GetPNE(); }, 32, {ToSelf(39, 32)}},
        {"view.SetPHY(33)", nullptr, [](P_& p) { return p.GetPHY(); }, 33, {ToSelf(40, 33)}},
        {"view.SetCON(34)", nullptr, [](P_& p) { return p.GetCON(); }, 34, {ToSelf(41, 34)}},
        {"[view.GetSTR(), view.GetPNE(), view.GetPHY(), view.GetCON()]", "('ok', [31, 32, 33, 34])",
         [](P_& p) { return p.GetCON(); }, 34, {}},
        // The experience rates are only stored.
        {"view.SetFightPetExpRate(140)", nullptr, [](P_& p) { return p.GetFightPetExpRate(); }, 140, {}},
        {"view.SetFightExpRate(150)", nullptr, [](P_& p) { return p.GetFightExpRate(); }, 150, {}},
        {"view.SetGameEventExpRate(160)", nullptr, [](P_& p) { return p.GetGameEventExpRate(); }, 160, {}},
        {"[view.GetFightPetExpRate(), view.GetFightExpRate(), view.GetGameEventExpRate()]",
         "('ok', [140, 150, 160])", [](P_& p) { return p.GetFightExpRate(); }, 150, {}},
        {"view.SetSpeed(9)", nullptr, [](P_& p) { return p.GetSpeed(); }, 9, {ToSight(71, 9)}},
        {"view.GetSpeed()", "('ok', 9)", [](P_& p) { return p.GetSpeed(); }, 9, {}},

        // Record setters: the refresh carries the value given, the record and the servers the value
        // kept in the field's width.
        {"view.SetFace(12)", nullptr, [](P_& p) { return p.GetFace(); }, 12,
         {ToSelf(6, 12), ToGameServer(6, 12)}},
        {"view.SetSex(2)", nullptr, [](P_& p) { return p.GetSex(); }, 2, {ToSight(3, 2), ToGameServer(3, 2)}},
        {"view.ChangeAdult(257)", nullptr, [](P_& p) { return p.IsAdult(); }, 1, {}},
        {"view.SetJob(4)", nullptr, [](P_& p) { return p.GetJob(); }, 4, {ToSight(7, 4), ToGameServer(7, 4)}},
        {"view.SetReincarnationLv(70000)", nullptr, [](P_& p) { return p.GetReincarnationLv(); }, 4464,
         {ToSight(93, 70000), ToGameServer(93, 4464)}},
        {"view.SetLV(30)", nullptr, [](P_& p) { return p.GetLV(); }, 30,
         {ToSight(8, 30), ToGameServer(8, 30), ToDataServer(28, 30)}},
        {"view.SetLV(31, False)", nullptr, [](P_& p) { return p.GetLV(); }, 31, {ToSight(8, 31)}},
        {"view.SetLV(32, 0)", nullptr, [](P_& p) { return p.GetLV(); }, 32, {ToSight(8, 32)}},
        {"view.SetLVEx(70000)", nullptr, [](P_& p) { return p.GetLVEx(); }, 4464,
         {ToSight(142, 70000), ToGameServer(142, 4464)}},
        {"view.SetLV2(70000)", nullptr, [](P_& p) { return p.GetLV2(); }, 4464,
         {ToSight(143, 70000), ToGameServer(143, 4464)}},
        {"view.SetExpPoint(5)", nullptr, [](P_& p) { return p.GetExpPoint(); }, 5, {ToSelf(144, 5)}},
        {"view.SetTotalExp(9)", nullptr, [](P_& p) { return p.GetTotalExp(); }, 9, {ToSelf(9, 9)}},
        {"view.SetFamilyID(77)", nullptr, [](P_& p) { return p.GetFamilyID(); }, 77, {ToSight(10, 77)}},
        {"view.SetCountry(3)", nullptr, [](P_& p) { return p.GetCountry(); }, 3,
         {ToSight(11, 3), ToGameServer(11, 3), ToDataServer(25, 3)}},
        {"view.SetPKValue(70000)", nullptr, [](P_& p) { return p.GetPKValue(); }, 4464,
         {ToSelf(13, 70000)}},
        {"view.SetTeamHornor(5)", nullptr, [](P_& p) { return p.GetTeamHornor(); }, 5, {ToSelf(12, 5)}},
        {"view.SetFamilyHornor(6)", nullptr, [](P_& p) { return p.GetFamilyHornor(); }, 6,
         {ToSelf(14, 6), ToGameServer(14, 6)}},
        {"view.SetFamilyActiveValue(7)", nullptr, [](P_& p) { return p.GetFamilyActiveValue(); }, 7,
         {ToGameServer(15, 7), ToSelf(15, 7)}},
        {"view.SetCountryHornor(8)", nullptr, [](P_& p) { return p.GetCountryHornor(); }, 8,
         {ToSelf(16, 8)}},
        {"view.SetCountryLastWeekHornor(9)", nullptr, [](P_& p) { return p.GetCountryLastWeekHornor(); },
         9, {ToSelf(74, 9)}},
        {"view.SetMate(10)", nullptr, [](P_& p) { return p.GetMate(); }, 10, {ToSelf(17, 10)}},
        {"view.SetGold(50)", nullptr, [](P_& p) { return p.GetGold(); }, 50, {ToSelf(18, 50)}},
        {"view.SetGold(-5)", nullptr, [](P_& p) { return p.GetGold(); }, 0, {ToSelf(18, 0)}},
        {"view.SetGoldPaper(60)", nullptr, [](P_& p) { return p.GetDBPlayer()->GoldPaper; }, 60,
         {ToSelf(19, 60)}},
        {"view.SetGoldPaper(-5)", nullptr, [](P_& p) { return p.GetDBPlayer()->GoldPaper; }, 0,
         {ToSelf(19, 0)}},
        {"view.SetSilver(-5)", nullptr, [](P_& p) { return p.GetSilver(); }, 0, {ToSelf(20, 0)}},
        {"view.SetSilverPaper(70)", nullptr, [](P_& p) { return p.GetDBPlayer()->SilverPaper; }, 70,
         {ToSelf(21, 70)}},
        {"view.SetSilverPaper(-5)", nullptr, [](P_& p) { return p.GetDBPlayer()->SilverPaper; }, 0,
         {ToSelf(21, 0)}},
        {"view.SetFightPoint(11)", nullptr, [](P_& p) { return p.GetFightPoint(); }, 11, {ToSelf(22, 11)}},
        {"view.SetHappyPoint(12)", nullptr, [](P_& p) { return p.GetHappyPoint(); }, 12, {ToSelf(23, 12)}},
        {"view.SetState(2)", nullptr, [](P_& p) { return p.GetState(); }, 2,
         {ToSight(27, 2), ToGameServer(27, 2), ToDataServer(115, 2)}},
        {"view.SetHP(100, 2)", nullptr, [](P_& p) { return p.GetHPEx(); }, 2, {ToSight(29, 100, 2)}},
        {"(view.GetHP(), view.GetHPEx())", "('ok', (100, 2))", [](P_& p) { return p.GetHP(); }, 100, {}},
        {"view.SetHP(150, 0, False)", nullptr, [](P_& p) { return p.GetHP(); }, 150, {}},
        {"view.SetMP(40)", nullptr, [](P_& p) { return p.GetMP(); }, 40, {ToSight(31, 40)}},
        {"view.SetXP(41)", nullptr, [](P_& p) { return p.GetXP(); }, 41, {ToSelf(32, 41)}},
        {"view.SetFreePoint(3)", nullptr, [](P_& p) { return p.GetFreePoint(); }, 3, {ToSelf(36, 3)}},
        {"view.SetFreeSkillPoint(4)", nullptr, [](P_& p) { return p.GetFreeSkillPoint(); }, 4,
         {ToSelf(37, 4)}},
        {"view.SetAccState(300)", nullptr, [](P_& p) { return p.GetAccState(); }, 44, {}},
        {"view.SetGMLevel(300)", nullptr, [](P_& p) { return p.GetGMLevel(); }, 44, {ToSelf(80, 300)}},
        {"view.GetGMLevel()", "('ok', 44)", [](P_& p) { return p.GetGMLevel(); }, 44, {}},
        {"view.SetPlayerType(3)", nullptr, [](P_& p) { return p.GetPlayerType(); }, 3,
         {ToSight(90, 3), ToGameServer(90, 3)}},
        {"view.GameServer_SyncPlayerType()", nullptr, [](P_& p) { return p.GetPlayerType(); }, 3,
         {ToGameServer(90, 3)}},

        // Abnormal state and the change line are only kept.
        {"view.SetAbnormalState(-6)", nullptr, [](P_& p) { return p.GetAbnormalState(); }, -6, {}},
        {"view.GetAbnormalState()", "('ok', -6)", [](P_& p) { return p.GetAbnormalState(); }, -6, {}},
        {"view.SetPlayerChangeLine(3)", nullptr, [](P_& p) { return p.GetPlayerChangeLine(); }, 3, {}},
    };
    // One row at a time: each call's outcome, the value it left in the player, then the records it
    // sent.
    for (const Row& row : rows) {
        // Failures name the script call of the row.
        SCOPED_TRACE(row.Call);
        // Run answers the outcome as text, either the error class and message or 'ok' and the
        // value.
        EXPECT_EQ(Run(row.Call), row.Result ? row.Result : "('ok', None)");
        EXPECT_EQ(row.Held(*P), row.Value);
        // TakeSent empties the sent list, so each row sees only its own records. Order counts:
        // SetFamilyActiveValue expects its GameServer record before its own refresh.
        EXPECT_EQ(TakeSent(), row.Records);
    }
}

// The raw senders pass the script's values, cut to their fields; the fixed record goes to the player.
TEST_F(PlayerAttributeView, RawRefreshSenders) {
    // The fourth argument of SendPropertyRefresh chooses sight or self. With it True, a False
    // fifth argument leaves out the player, so the record reaches only the watcher at 501. The
    // sender cuts code 70000 to 4464 and sends -1 as 0xFFFFFFFF. SendGameServerRefreshState cuts
    // its type 300 to 44 in a single byte.
    const struct {
        const char* Call;
        std::vector<Sent> Records;
    } rows[] = {
        {"view.SendPropertyRefresh(28, 1000, 0, False)", {ToSelf(28, 1000)}},
        {"view.SendPropertyRefresh(28, 1000, 5, True)", {ToSight(28, 1000, 5)}},
        {"view.SendPropertyRefresh(28, 1000, 0, True, False)",
         {{pskClient, Refresh(28, 1000, 0), {501}}}},
        {"view.SendPropertyRefresh(70000, -1, 2, False, True)", {ToSelf(4464, 0xFFFFFFFFu, 2)}},
        {"view.SendGameServerRefreshState(300, 5, -1)", {ToGameServer(44, 5, 0xFFFFFFFFu)}},
        {"view.Sync_DoubleExpTime(1, 2, -3)",
         {{pskClient, ByteWriter().U8(3).U8(43).U32(1).U32(2).U32(0xFFFFFFFDu).Bytes(), kSelf}}},
    };
    // Every raw sender answers None; only its records differ.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Call);
        EXPECT_EQ(Run(row.Call), "('ok', None)");
        EXPECT_EQ(TakeSent(), row.Records);
    }
}

// While the scripts suspend the player's refresh, setters store and still tell the servers; nothing
// suppressed is sent later.
TEST_F(PlayerAttributeView, SuspendedRefreshStoresAndTellsOnlyTheServers) {
    // From here until EndRefreshState, the client refreshes are held back. SetState still sends
    // its GameServer and balance-server records, while SetMaxHP and the explicit refresh send
    // nothing.
    P->BeginRefreshState();
    EXPECT_EQ(Run("view.SetState(5)"), "('ok', None)");
    EXPECT_EQ(Run("view.SetMaxHP(900, 1)"), "('ok', None)");
    EXPECT_EQ(Run("view.SendPropertyRefresh(28, 1, 0, True)"), "('ok', None)");
    // Exactly the two server records of SetState; nothing for the client.
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{ToGameServer(27, 5), ToDataServer(115, 5)}));
    // Storing goes on while the refresh is suspended.
    EXPECT_EQ(P->GetState(), 5u);
    EXPECT_EQ(P->GetMaxHP(), 900);
    // Ending the suspension sends none of what was held back.
    P->EndRefreshState();
    EXPECT_EQ(TakeSent(), std::vector<Sent>{});
    // After the suspension a setter sends to the sight again.
    EXPECT_EQ(Run("view.SetMaxMP(2)"), "('ok', None)");
    EXPECT_EQ(TakeSent(), std::vector<Sent>{ToSight(30, 2)});
}

// A negative HP part is logged and kept out of the record; the refresh says what was stored.
TEST_F(PlayerAttributeView, NegativeHPIsLoggedAndStoredAsZero) {
    // Captures the log for this test only, so the warning is checked alone.
    LogCapture log;
    // The HP part is -1; the extra part is 0.
    EXPECT_EQ(Run("view.SetHP(-1, 0)"), "('ok', None)");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "###Player::SetHP Error, HP = -1"));
    EXPECT_EQ(P->GetHP(), 0u);
    // The refresh carries the stored 0, not the -1 the script gave.
    EXPECT_EQ(TakeSent(), std::vector<Sent>{ToSight(29, 0, 0)});
}

// Both forbidden lists keep their types sorted and unique; unknown types and positions answer -1 and
// change nothing.
TEST_F(PlayerAttributeView, ForbiddenTypeLists) {
    // The same rows run against both list names, each as its own copy of the literal.
    for (const std::string list : {"ForbiddenItemTypeList", "ForbiddenSkillTypeList"}) {
        SCOPED_TRACE(list);
        // The method prefix, for example "view.ForbiddenItemTypeList_".
        const std::string m = "view." + list + "_";
        // Appending 30, 10, 20, 10 leaves [10, 20, 30]. At and IndexOf answer -1 outside the list,
        // and Delete(5) keeps the count at 3. Deleting 20 leaves [10, 30]. The binding refuses
        // 2**31 and a text before the list is touched, so the count stays 2.
        const struct {
            std::string Call;
            std::string Result;
        } rows[] = {
            {"[" + m + "Append(t) for t in (30, 10, 20, 10)]", "('ok', [None, None, None, None])"},
            {m + "Count()", "('ok', 3)"},
            {"[" + m + "At(i) for i in (0, 1, 2, 3, -1)]", "('ok', [10, 20, 30, -1, -1])"},
            {"[" + m + "IndexOf(t) for t in (10, 20, 30, 5)]", "('ok', [0, 1, 2, -1])"},
            {m + "Delete(5)", "('ok', None)"},
            {m + "Count()", "('ok', 3)"},
            {m + "Delete(20)", "('ok', None)"},
            {"[" + m + "At(i) for i in range(" + m + "Count())]", "('ok', [10, 30])"},
            {m + "At(2 ** 31)", "('OverflowError', \"in method 'IPY_Player_" + list +
                                      "_At', argument 2 of type 'int'\")"},
            {m + "Append('x')", "('TypeError', \"in method 'IPY_Player_" + list +
                                      "_Append', argument 2 of type 'int'\")"},
            {m + "Count()", "('ok', 2)"},
            {m + "Clear()", "('ok', None)"},
            {"(" + m + "Count(), " + m + "At(0))", "('ok', (0, -1))"},
        };
        // The rows build on one another, so they must run in this order.
        for (const auto& row : rows) {
            SCOPED_TRACE(row.Call);
            EXPECT_EQ(Run(row.Call), row.Result);
        }
    }
    // The two lists are apart.
    EXPECT_EQ(Run("view.ForbiddenItemTypeList_Append(4)"), "('ok', None)");
    EXPECT_EQ(Run("(view.ForbiddenItemTypeList_Count(), view.ForbiddenSkillTypeList_Count())"),
              "('ok', (1, 0))");
    // List changes send nothing.
    EXPECT_EQ(TakeSent(), std::vector<Sent>{});
}

// Bad arguments are refused by the binding before the player changes; overloads pick by count.
TEST_F(PlayerAttributeView, RefusedArgumentsChangeNothing) {
    // Gold starts at 5, so every refused call below can be checked against it; TakeSent drops this
    // call's refresh.
    ASSERT_EQ(Run("view.SetGold(5)"), "('ok', None)");
    TakeSent();
    // The binding answers these by type, range and argument count. SetMaxHP needs valueEx, and the
    // SetLV and SetHP overloads are chosen by how many arguments come.
    const struct {
        const char* Call;
        const char* Result;
    } rows[] = {
        {"view.SetGold('x')", "('TypeError', \"in method 'IPY_Player_SetGold', argument 2 of type 'int'\")"},
        {"view.SetGold(2 ** 31)",
         "('OverflowError', \"in method 'IPY_Player_SetGold', argument 2 of type 'int'\")"},
        {"view.SetGold(None)", "('TypeError', \"in method 'IPY_Player_SetGold', argument 2 of type 'int'\")"},
        {"view.SetMaxHP(1)", "('TypeError', \"IPY_Player.SetMaxHP() missing 1 required positional argument: "
                             "'valueEx'\")"},
        {"_IPY_GameObj.IPY_Player_SetMaxHP(view, 1)",
         "('TypeError', 'IPY_Player_SetMaxHP expected 3 arguments, got 2')"},
        {"view.SetLV('x')",
         "('NotImplementedError', \"Wrong number or type of arguments for overloaded function "
                            "'IPY_Player_SetLV'.\\n  Possible C/C++ prototypes are:\\n"
                            "    IPY_Player::SetLV(int,bool)\\n    IPY_Player::SetLV(int)\\n\")"},
        {"_IPY_GameObj.IPY_Player_SetHP(view, 1)",
         "('NotImplementedError', \"Wrong number or type of arguments for overloaded function "
                          "'IPY_Player_SetHP'.\\n  Possible C/C++ prototypes are:\\n"
                          "    IPY_Player::SetHP(int,int,bool)\\n    IPY_Player::SetHP(int,int)\\n\")"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Call);
        EXPECT_EQ(Run(row.Call), row.Result);
    }
    // None of the refused calls changed the gold.
    EXPECT_EQ(P->GetGold(), 5u);
    // The refused SetHP with two arguments left HP at the 0 it starts with.
    EXPECT_EQ(P->GetHP(), 0u);
    // A refused call sends nothing.
    EXPECT_EQ(TakeSent(), std::vector<Sent>{});
}

// A player handed out again by the pool starts with its experience rates at 100 and no forbidden item
// or skill types of the previous player; a view bound before the logout fails its check.
TEST_F(PlayerAttributeView, PoolReuse) {
    // Gives every pooled value a non-default value before the logout, so the reset can be seen.
    ASSERT_EQ(Run("(view.SetFightExpRate(150), view.SetFightPetExpRate(1), view.SetGameEventExpRate(2), "
                  "view.SetSTR(5), view.SetSpeed(6), view.ForbiddenItemTypeList_Append(4), "
                  "view.ForbiddenSkillTypeList_Append(6))"),
              "('ok', (None, None, None, None, None, None, None))");
    // The logout returns the object to the pool, and the login with id 9 hands it out again.
    Scene.Logout(P);
    Player* again = Scene.Login(9, 50, 50);
    ASSERT_EQ(again, P) << "the pool hands the same object out again";
    {
        // The view still holds the old binding. Using it raises RuntimeError (0,) and logs the
        // instance check.
        LogCapture log;
        EXPECT_EQ(Run("view.GetFightExpRate()"), "('RuntimeError', (0,))");
        EXPECT_TRUE(log.Has(LogLevel::Error, "assert fail: (m_Instance)"));
    }
    // A new binding to the reused player works again.
    Bind(*again);
    // The rates are back at 100, STR and speed at 0, and both forbidden lists empty; At(0) answers
    // -1.
    EXPECT_EQ(Run("[view.GetFightExpRate(), view.GetFightPetExpRate(), view.GetGameEventExpRate(), "
                  "view.GetSTR(), view.GetSpeed(), view.ForbiddenItemTypeList_Count(), "
                  "view.ForbiddenSkillTypeList_At(0)]"),
              "('ok', [100, 100, 100, 0, 0, 0, -1])");
}

// The change of speed restarts a move in progress from where the player stands toward the same
// destination.
TEST_F(PlayerAttributeView, SpeedChangeRestartsAMove) {
    // Speed 100 and move type 1 start from a known state; the clock is fixed at 1000 for the
    // move's start.
    P->SetSpeed(100);
    P->SetCurMoveType(1);
    SetClockOverride(1000);
    ASSERT_TRUE(P->Move(60, 50));
    // 300 ticks after the start, the player stands at 53 on its way from 50 to 60.
    P->UpdatePos(1300);
    ASSERT_EQ(P->GetPosX(), 53);
    // The clock now says 1300, which becomes the new start tick of the restarted move.
    SetClockOverride(1300);
    // Drops the move's own records, so only what SetSpeed sends is checked.
    TakeSent();
    // After the speed change the move goes on: its start is now 53 at tick 1300, and its goal is
    // still 60,50.
    EXPECT_EQ(Run("view.SetSpeed(40)"), "('ok', None)");
    EXPECT_TRUE(P->IsMoving());
    EXPECT_EQ(P->GetStartPosX(), 53);
    EXPECT_EQ(P->GetMoveStartTick(), 1300u);
    EXPECT_EQ(P->GetDestPosX(), 60);
    EXPECT_EQ(P->GetDestPosY(), 50);
    // The speed change may send more than one record; only the last one, the speed refresh to the
    // sight, is checked.
    const std::vector<Sent> sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), ToSight(71, 40));
}
} // namespace

// A notify code with the script's parameter list, and with none, goes to the player alone.
TEST_F(PlayerAttributeView, NotifyCodeCarriesTheScriptsParameters) {
    // The lambda builds a parameter list with one number and one text, then answers NotifyCode's
    // result. The list type comes from the IPY_GameWorld1 module.
    EXPECT_EQ(Run("(lambda p: (p.AddInt(7), p.AddStr('ab'), view.NotifyCode('Key', p))[2])"
                  "(__import__('IPY_GameWorld1').IPY_NotifyCodeList())"),
              "('ok', None)");
    // None as the list sends the code with no parameters.
    EXPECT_EQ(Run("view.NotifyCode('K', None)"), "('ok', None)");
    // The record is 2 and 18, the key with a one-byte length, then a count of 2. Each parameter
    // follows as a 32-bit number and a text with a one-byte length: 7 with an empty text, then 0
    // with "ab".
    const std::string withParams =
        ByteWriter().U8(2).U8(18).U8(3).Bytes() + "Key" + ByteWriter().U8(2).U32(7).U8(0).U32(0).U8(2).Bytes() + "ab";
    // Without a list, the count after the key is 0.
    const std::string without = ByteWriter().U8(2).U8(18).U8(1).Bytes() + "K" + ByteWriter().U8(0).Bytes();
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{pskClient, withParams, kSelf}, {pskClient, without, kSelf}}));
}

// The player's quiz through its view: the question as the client reads it, the one-byte fields and
// the option list's bounds, and a clear that keeps the view.
TEST_F(PlayerAttributeView, QuizStateAndItsQuestionRecord) {
    // GetPlayerExam answers the same wrapped object each time, as the equal `this` addresses show.
    EXPECT_EQ(Run("int(view.GetPlayerExam().this) == int(view.GetPlayerExam().this)"), "('ok', True)");
    // The subject index is one byte: 257 is kept as 1.
    EXPECT_EQ(Run("(lambda e: (e.SetSubjectIndex(257), e.GetSubjectIndex())[1])(view.GetPlayerExam())"),
              "('ok', 1)");
    // Sync_PlayerSubject sends the question. GetSendSubjectTick still reads 0 afterwards.
    ASSERT_EQ(Run("(lambda e: (e.SetSubjectIndex(3), e.SetSubject('abcdefghij'), e.AddOption('a'), "
                  "e.AddOption('bc'), view.Sync_PlayerSubject(), e.GetSendSubjectTick())[5])(view.GetPlayerExam())"),
              "('ok', 0)");
    // The question record is 19 and 2, the index 3, the subject with its one-byte length 10, the
    // option count 2, and each option with a one-byte length.
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{pskClient,
                                              ByteWriter().U8(19).U8(2).U8(3).U8(10).Bytes() + "abcdefghij" +
                                                  ByteWriter().U8(2).U8(1).Bytes() + "a" + ByteWriter().U8(2).Bytes() +
                                                  "bc",
                                              kSelf}}));
    {
        // Indexes -1 and 2 fall outside the two options: each answers an empty text and logs a
        // warning with the index.
        LogCapture log;
        EXPECT_EQ(Run("[view.GetPlayerExam().GetOption(i) for i in (-1, 0, 1, 2)]"), "('ok', ['', 'a', 'bc', ''])");
        EXPECT_TRUE(log.Has(LogLevel::Warning, "PlayerExam::GetOption index = -1 out of bound!"));
        EXPECT_TRUE(log.Has(LogLevel::Warning, "PlayerExam::GetOption index = 2 out of bound!"));
    }
    // ClearOption empties the options but keeps the subject.
    EXPECT_EQ(Run("(lambda e: (e.ClearOption(), e.GetOptionCount(), e.GetSubject())[1:])(view.GetPlayerExam())"),
              "('ok', (0, 'abcdefghij'))");
    {
        // The count byte says at most 255: the 256th option is refused, not sent as a count of 0.
        LogCapture log;
        // 256 adds leave 255 options; the last one is refused and logged.
        EXPECT_EQ(Run("(lambda e: ([e.AddOption('o') for i in range(256)], e.GetOptionCount())[1])"
                      "(view.GetPlayerExam())"),
                  "('ok', 255)");
        EXPECT_TRUE(log.Has(LogLevel::Warning,
                            "PlayerExam::AddOption the question already holds 255 options; 'o' is not added"));
    }
    // Clear resets the mark, the library name, the double-mark flag, the subject, the options and
    // the index.
    EXPECT_EQ(Run("(lambda e: (e.SetMark(9), e.SetExamLibName('lib'), e.SetIsUseDoubleMark(1), e.Clear(), "
                  "[e.GetMark(), e.GetExamLibName(), e.GetIsUseDoubleMark(), e.GetSubject(), e.GetOptionCount(), "
                  "e.GetSubjectIndex()])[4])(view.GetPlayerExam())"),
              "('ok', [0, '', 0, '', 0, 0])");
    // The quiz's view lives with the player's quiz; the player's clear lets it go.
    Scene.Logout(P);
}

// The quiz and the account views belong to the player of their moment: once the pooled player is
// cleared for another login they fail their check like the player's own view.
TEST_F(PlayerAttributeView, QuizAndAccountViewsGoStaleWithTheirPlayer) {
    // Keeps both views as globals, so later Run calls can reach them after the player is reused.
    // The slice drops update's None.
    ASSERT_EQ(Run("(globals().update(exam=view.GetPlayerExam(), account=view.GetAccountData()), "
                  "account.GetOperator(), account.GetAreaID(), exam.GetMark())[1:]"),
              "('ok', ('', 0, 0))");
    // The same pooled object goes to player 9, so both kept views now name a player of the past.
    Scene.Logout(P);
    ASSERT_EQ(Scene.Login(9, 50, 50), P);
    LogCapture log;
    // Both stale views fail their check in the same way as the player's view.
    EXPECT_EQ(Run("exam.GetMark()"), "('RuntimeError', (0,))");
    EXPECT_EQ(Run("account.GetOperator()"), "('RuntimeError', (0,))");
    EXPECT_TRUE(log.Has(LogLevel::Error, "assert fail: (m_Instance)"));
    // Takes both views out of the namespace; the empty slice makes the answer the same whatever
    // pop returned.
    EXPECT_EQ(Run("(globals().pop('exam'), globals().pop('account'))[0:0]"), "('ok', ())");
}

// The movement, combat and team values the scripts keep: what each call stores and which record
// goes to whom.
TEST_F(PlayerAttributeView, StateValuesAndTheirRecords) {
    // The equipment record is 4 and 19, the player id, the item 9, four one-byte values, a 32-bit
    // text length and the text. The call's 257 is written as 1, one byte.
    const std::string equip = ByteWriter().U8(4).U8(19).U32(kID).U32(9).U8(1).U8(2).U8(3).U8(4).U32(2).Bytes() + "ab";
    // With an empty text, the length is 0 and nothing follows it.
    const std::string bareEquip = ByteWriter().U8(4).U8(19).U32(kID).U32(9).U8(1).U8(2).U8(3).U8(4).U32(0).Bytes();
    // The rows share one player and run in order. A second SetItemCD replaces the first start
    // time. SetAutoAtk(257, 70000) keeps type 1 and skill 4464, and SetAttackMode(258) keeps 2.
    // Rows that only send records check the unchanged player id.
    const Row rows[] = {
        {"view.SetItemCD(5, 100)", nullptr, [](P_& p) { return p.GetItemCDStartTime(5); }, 100, {}},
        {"view.SetItemCD(5, 300)", nullptr, [](P_& p) { return p.GetItemCDStartTime(5); }, 300, {}},
        {"(view.GetItemCDStartTime(5), view.GetItemCDStartTime(6))", "('ok', (300, 0))",
         [](P_& p) { return p.GetItemCDStartTime(6); }, 0, {}},
        {"view.SetAutoAtk(257, 70000)", nullptr, [](P_& p) { return p.GetAutoSkillID(); }, 4464, {}},
        {"(view.GetAutoAtkType(), view.ClearAutoAtk(), view.GetAutoSkillID())", "('ok', (1, None, 0))",
         [](P_& p) { return p.GetAutoAtkType(); }, 0, {}},
        {"(view.SetUseSkillTagID(4), view.SetUseSkillPosX(5), view.ClearUseSkillRec(), "
         "view.GetUseSkillTagID(), view.GetUseSkillPosX())[3:]",
         "('ok', (0, 0))", [](P_& p) { return p.GetUseSkillPosY(); }, 0, {}},
        {"view.SetHPRestoreSetting(70000)", nullptr, [](P_& p) { return p.GetHPRestoreSetting(); }, 4464,
         {ToSelf(33, 70000)}},
        {"view.SetMPRestoreSetting(8)", nullptr, [](P_& p) { return p.GetMPRestoreSetting(); }, 8,
         {ToSelf(34, 8)}},
        {"view.SetPlayerNameColor(3)", nullptr, [](P_& p) { return p.GetPlayerNameColor(); }, 3,
         {ToSight(69, 3)}},
        {"view.SetPickupDist(6)", nullptr, [](P_& p) { return p.GetPickupDist(); }, 6, {ToSelf(73, 6)}},
        {"view.SetAttackMode(258)", nullptr, [](P_& p) { return p.GetAttackMode(); }, 2, {}},
        {"view.ChangeEquip(9, 257, 2, 3, 4, 'ab')", nullptr, [](P_& p) { return p.GetID(); }, kID,
         {{pskClient, equip, kSight}}},
        {"view.ChangeEquip(9, 1, 2, 3, 4, '')", nullptr, [](P_& p) { return p.GetID(); }, kID,
         {{pskClient, bareEquip, kSight}}},
        {"view.Sync_UnEquipItem(9)", nullptr, [](P_& p) { return p.GetID(); }, kID,
         {{pskClient, ByteWriter().U8(4).U8(21).U32(kID).U32(9).U8(30).Bytes(), kSight}}},
        {"view.Sync_ItemCount(70000)", nullptr, [](P_& p) { return p.GetID(); }, kID,
         {{pskClient, ByteWriter().U8(3).U8(19).U16(4464).Bytes(), kSelf}}},
        // The team values from a script are stored quietly.
        {"view.SetTeamID(12)", nullptr, [](P_& p) { return p.GetTeamID(); }, 12, {}},
        {"view.SetTeamLV(2)", nullptr, [](P_& p) { return p.GetTeamLV(); }, 2, {}},
        {"view.SetOfflineMinutes(90)", nullptr, [](P_& p) { return p.GetOfflineMinutes(); }, 90, {}},
        {"view.Syn_OfflineTimeRefresh(7)", nullptr, [](P_& p) { return p.GetOfflineMinutes(); }, 90,
         {{pskClient, ByteWriter().U8(3).U8(41).U32(7).U32(90).Bytes(), kSelf}}},
        {"view.Syn_OfflineTimeQueryResult()", nullptr, [](P_& p) { return p.GetOfflineMinutes(); }, 90,
         {{pskClient, ByteWriter().U8(3).U8(42).U32(90).Bytes(), kSelf}}},
        {"view.UpdatePlayerNameResult(True)", nullptr, [](P_& p) { return p.GetID(); }, kID,
         {{pskGameServer, ByteWriter().U8(1).U8(23).U8(1).Bytes(), kSelf}}},
        // A logoff time keeps 29 characters, so the field still ends in a zero.
        {"(view.SetLogoffTime('x' * 40), view.GetLogoffTime())[1]", "('ok', 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxx')",
         [](P_& p) { return static_cast<int64_t>(p.GetLogoffTime().size()); }, 29, {}},
        {"view.SetRebornMapID(70000)", nullptr, [](P_& p) { return p.GetRebornMapID(); }, 4464, {}},
        {"view.SetSkillAtkRate(5)", nullptr, [](P_& p) { return p.GetSkillAtkRate(); }, 5, {ToSelf(125, 5)}},
        {"view.SetIgnoreDefRate(6)", nullptr, [](P_& p) { return p.GetIgnoreDefRate(); }, 6, {ToSelf(135, 6)}},
        {"view.SetBattleValEx3(7)", nullptr, [](P_& p) { return p.GetBattleValEx3(); }, 7, {ToSelf(138, 7)}},
        {"view.SetBattleValEx1(8, True)", nullptr, [](P_& p) { return p.GetBattleValEx1(); }, 8,
         {ToSight(136, 8)}},
        {"(view.GetSkillAtkRate(), view.GetBattleValEx1())", "('ok', (5, 8))",
         [](P_& p) { return p.GetBattleValEx5(); }, 0, {}},
    };
    // Same checks as the generated-method rows: the outcome, the held value, then only this row's
    // records.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Call);
        EXPECT_EQ(Run(row.Call), row.Result ? row.Result : "('ok', None)");
        EXPECT_EQ(row.Held(*P), row.Value);
        EXPECT_EQ(TakeSent(), row.Records);
    }
    // A refused move tells the player where it stands and where it wanted to go, then stops it.
    P->SetSpeed(100);
    // At speed 100 the move toward 60,50 is under way when the refusal comes.
    ASSERT_TRUE(P->Move(60, 50));
    TakeSent();
    // The record is 5 and 5, the position 50,50 where the player still stands, then the requested
    // 61,52, each in 16 bits.
    EXPECT_EQ(Run("view.Sync_MoveFail(61, 52)"), "('ok', None)");
    EXPECT_FALSE(P->IsMoving());
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{pskClient, ByteWriter().U8(5).U8(5).U16(50).U16(50).U16(61).U16(52).Bytes(),
                                               kSelf}}));
    // The pooled player's next occupant starts without the cool-downs and the automatic attack.
    Scene.Logout(P);
    // The reused player starts with no item cool-down and a skill attack rate of 0.
    ASSERT_EQ(Scene.Login(9, 50, 50), P);
    EXPECT_EQ(P->GetItemCDStartTime(5), 0u);
    EXPECT_EQ(P->GetSkillAtkRate(), 0);
}

// The attack and skill records everyone in sight sees, and the target the player acts on: a player
// target is found again in the copy, so one that left is no target.
TEST_F(PlayerAttributeView, AttacksAndTheActionTarget) {
    // The attack takes its tick from the scene's environment.
    Scene.Env.Tick = 4000;
    EXPECT_EQ(Run("view.BaseAttack(1, 2, 3, 4, 5, 6, 7, 8)"), "('ok', None)");
    // The attack record goes to the whole sight. After 6 and 2 and the player id, the arguments
    // are written in the record's own order and widths, not in the order of the call.
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{pskClient,
                                              ByteWriter().U8(6).U8(2).U32(kID).U8(1).U8(3).U32(1).U8(2).U8(4).U32(5)
                                                  .U32(6).U32(7).U32(8).Bytes(),
                                              kSight}}));
    // The attack sets the action to 2, and both the attack tick and the last battle tick to 4000.
    EXPECT_EQ(Run("(view.GetPlayerAction(), view.GetPlayerAttackTick(), view.GetLastBattleTick())"),
              "('ok', (2, 4000, 4000))");
    Scene.Env.Tick = 4500;
    // The skill id is written in 16 bits, so 70001 goes out as 70001 & 0xFFFF = 4465.
    EXPECT_EQ(Run("view.View_UseSkill(70001)"), "('ok', None)");
    EXPECT_EQ(TakeSent(),
              (std::vector<Sent>{{pskClient, ByteWriter().U8(6).U8(3).U32(kID).U16(70001 & 0xFFFF).Bytes(), kSight}}));
    // Using a skill moves only the attack tick to 4500; the last battle tick stays at 4000.
    EXPECT_EQ(Run("(view.GetPlayerAction(), view.GetPlayerAttackTick(), view.GetLastBattleTick())"),
              "('ok', (2, 4500, 4000))");

    // The second online player is the watcher, id 8.
    Player* other = Scene.Online[1];
    ASSERT_EQ(other->GetID(), 8);
    P->SetActionObj(other);
    EXPECT_EQ(P->GetActionObj(), other);
    EXPECT_EQ(P->GetActionPlayer(), other);
    EXPECT_EQ(Run("(view.GetActionPlayer().GetPlayerID(), view.GetActionObj().GetID())"), "('ok', (8, 8))");
    // Once the target logs out, the player's action object is found empty.
    Scene.Logout(other);
    EXPECT_EQ(P->GetActionObj(), nullptr);
    EXPECT_EQ(Run("(view.GetActionPlayer(), view.GetActionObj())"), "('ok', (None, None))");
    // Setting None as the target is accepted and leaves no target.
    EXPECT_EQ(Run("(view.SetActionObj(None), view.GetActionObj())"), "('ok', (None, None))");
}

// The player controller's throttle: a player that needs processing is due at every pass, an idle one
// once its interval has passed since it was last due.
TEST_F(PlayerAttributeView, IdlePlayersAreDueOncePerInterval) {
    // Last due at 6000, the player is not due at 11000, exactly 5000 later, and is due at 11001.
    // The flagged passes are due too, and 11004 is only 1 after the pass at 11003.
    const struct {
        int NeedProcess;
        uint32_t Tick;
        bool Due;
    } rows[] = {
        {0, 6000, true},  // more than 5000 since the start
        {0, 9000, false}, // within the interval
        {0, 11000, false}, // exactly the interval is not more
        {0, 11001, true},
        {1, 11002, true}, // asked for processing
        {1, 11003, true},
        {0, 11004, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Tick);
        // The flag is set anew for each row, so each row's answer depends on its own flag and on
        // the last pass that was due.
        P->SetIsNeedProcess(row.NeedProcess);
        EXPECT_EQ(P->IsProcessDue(row.Tick, 5000), row.Due);
    }
    Scene.Logout(P);
    // After the logout the pool entry holds no player, and even 90000 is not due.
    EXPECT_FALSE(P->IsProcessDue(90000, 5000)) << "an empty pool entry is never due";
}

// Where the player came from and where an instance revives it are kept for the scripts; the
// GameServer hears of the player's maps, its load state and its team's entry into an instance.
TEST_F(PlayerAttributeView, MapLineAndInstanceValues) {
    // The revive map and position, the power level and the line the player came from are stored
    // and read back unchanged.
    EXPECT_EQ(Run("(view.SetFBRebornMapID(7), view.SetFBRebornPosX(8), view.SetFBRebornPosY(9), "
                  "view.SetPowerLV(3), view.SetFromLineID(2), view.GetFBRebornMapID(), view.GetFBRebornPosX(), "
                  "view.GetFBRebornPosY(), view.GetPowerLV(), view.GetFromLineID())[5:]"),
              "('ok', (7, 8, 9, 3, 2))");
    // An unset origin reads as where the player stands, and keeps that once read.
    EXPECT_EQ(Run("(view.GetFromPosX(), view.GetFromPosY())"), "('ok', (50, 50))");
    // Moving the player after the first read does not change the origin: GetFromPosX still answers
    // 50.
    P->SetPos(53, 50);
    EXPECT_EQ(Run("(view.SetFromMapID(1002), view.GetFromMapID(), view.GetFromPosX())[1:]"), "('ok', (1002, 50))");
    // None of these values is sent.
    EXPECT_EQ(TakeSent(), std::vector<Sent>{});

    // The map id in the player's saved record is set apart from the live map, so the record of
    // type 79 can be told from the others.
    P->GetDBPlayer()->MapID = 1001;
    EXPECT_EQ(Run("(view.Sync_GameServer_MapID(), view.GameServer_SetLoadMapState(257), "
                  "view.GameServer_TeamEnterFB(4))"),
              "('ok', (None, None, None))");
    // The three calls send five records together.
    const std::vector<Sent> sent = TakeSent();
    ASSERT_EQ(sent.size(), 5u);
    // Only the leading bytes of the first two records are checked: type 24 with the live map id,
    // then type 77.
    EXPECT_EQ(sent[0].Payload.substr(0, 7), ByteWriter().U8(1).U8(2).U8(24).U32(P->GetMapID()).Bytes());
    EXPECT_EQ(sent[1].Payload.substr(0, 3), ByteWriter().U8(1).U8(2).U8(77).Bytes());
    // The record of type 79 carries the saved map id 1001.
    EXPECT_EQ(sent[2], ToGameServer(79, 1001));
    // The load state of 257 is sent as a single byte, 1.
    EXPECT_EQ(sent[3], (Sent{pskGameServer, ByteWriter().U8(1).U8(3).U8(1).Bytes(), kSelf}));
    EXPECT_EQ(sent[4], (Sent{pskGameServer, ByteWriter().U8(8).U8(1).U8(4).Bytes(), kSelf}));
    // The instance values do not outlast the logout: the next player starts at 0.
    Scene.Logout(P);
    ASSERT_EQ(Scene.Login(9, 50, 50), P);
    EXPECT_EQ(P->GetFBRebornMapID(), 0);
    EXPECT_EQ(P->GetPowerLV(), 0);
}

// The truck link as the scripts write and read it; the player's clear empties it. A player without a
// truck on its map answers None, and None takes the truck away.
TEST_F(PlayerAttributeView, TheTruckLinkThroughTheView) {
    // The truck values are read back as they were set, with a state of 300 kept whole. With no
    // truck on the map, GetTruck answers None before and after SetTruck(None).
    EXPECT_EQ(Run("(view.SetHorseLV(3), view.SetTruckRemainTime(6000), view.SetTruckState(300), "
                  "view.SetTruckMoney(500), view.SetTruckMoneyType(2), view.SetTruckCalcStartTime(77), "
                  "view.SetTruckEventID(9), view.SetTruckID(7))[7:] + (view.GetTruckID(), view.GetHorseLV(), "
                  "view.GetTruckRemainTime(), view.GetTruckState(), view.GetTruckMoney(), "
                  "view.GetTruckMoneyType(), view.GetTruckCalcStartTime(), view.GetTruckEventID(), "
                  "view.GetTruck(), view.SetTruck(None), view.GetTruck())"),
              "('ok', (None, 7, 3, 6000, 300, 500, 2, 77, 9, None, None, None))");
    // Checks only the first four bytes of the truck's saved data.
    EXPECT_EQ(P->GetRoleTruck()->GetSaveData().substr(0, 4), std::string("\x01\0\0\0", 4));
    // The player's clear empties the truck link: id, horse level and start time are 0 for the next
    // player.
    Scene.Logout(P);
    ASSERT_EQ(Scene.Login(9, 50, 50), P);
    EXPECT_EQ(P->GetRoleTruck()->GetTruckID(), 0);
    EXPECT_EQ(P->GetRoleTruck()->GetHorseLV(), 0);
    EXPECT_EQ(P->GetRoleTruck()->GetTruckCalcStartTime(), 0);
}

// The kept change-map answer and arrival remap as the scripts read them, the mirror operations on an
// ordinary player, and the skill in use handed back as the same opaque object until it is cleared.
TEST_F(PlayerAttributeView, ChangeMapValuesMirrorsAndTheSkillInUse) {
    // A fresh player has no change-map answer, no remap and no skill in use.
    EXPECT_EQ(Run("(view.GetChangeMapErrorCode(), view.GetChangeMapTakeTruck(), view.GetLastMapPlayerVehicle(), "
                  "view.GetLastMapPlayerRidehorseState(), view.GetRealPlayerID(), view.GetUseSkill())"),
              "('ok', (0, 0, 0, 0, 0, None))");
    // The answer and the remap are given to the player directly, not through the view.
    tagBMCanChangeMap answer;
    answer.ChangeMapErrorCode = 3;
    answer.ChangeMapTakeTruck = 1;
    P->SetChangeMapAnswer(answer);
    tagMGPlayerRemap remap;
    remap.LastMapPlayerVehicle = 2;
    remap.LastMapPlayerRidehorseState = 4;
    P->SetChangeMapData(remap);
    // The take-truck value is one byte: 256 + 5 is kept as 5, while the other values are those
    // given above.
    EXPECT_EQ(Run("(view.SetChangeMapTakeTruck(256 + 5), view.GetChangeMapErrorCode(), view.GetChangeMapTakeTruck(), "
                  "view.GetLastMapPlayerVehicle(), view.GetLastMapPlayerRidehorseState())[1:]"),
              "('ok', (3, 5, 2, 4))");
    // DeleteMirror on an ordinary player leaves it in place; its id still reads 7.
    EXPECT_EQ(Run("(view.DeleteMirror(), view.GetPlayerID())"), "('ok', (None, " + std::to_string(kID) + "))");

    // An address that the test only compares; the view hands the skill back as an opaque object.
    static int skillTemplate = 0;
    auto* skill = reinterpret_cast<IPY_VornSkill*>(&skillTemplate);
    P->SetUseSkill(skill);
    // SetUseSkill(None) clears the skill, so GetUseSkill answers None.
    EXPECT_EQ(Run("(view.SetUseSkill(None), view.GetUseSkill())"), "('ok', (None, None))");
    P->SetUseSkill(skill);
    // The object GetUseSkill hands out, given back, names the same skill.
    EXPECT_EQ(Run("view.SetUseSkill(view.GetUseSkill())"), "('ok', None)");
    EXPECT_EQ(P->GetUseSkill(), skill);
    // ClearUseSkillRec also forgets the skill in use.
    EXPECT_EQ(Run("(view.ClearUseSkillRec(), view.GetUseSkill())"), "('ok', (None, None))");
    EXPECT_EQ(P->GetUseSkill(), nullptr);

    // The next player on the reused object starts without the change-map answer and the remap.
    Scene.Logout(P);
    ASSERT_EQ(Scene.Login(9, 50, 50), P);
    EXPECT_EQ(P->GetChangeMapErrorCode(), 0);
    EXPECT_EQ(P->GetLastMapPlayerVehicle(), 0);
}
