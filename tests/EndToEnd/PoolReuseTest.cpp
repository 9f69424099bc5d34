// A player who logs out leaves its pool entry to the next login: that player inherits no team place,
// no summon or truck a script handed to the one before, and a player whose truck id passes the int
// range makes and leaves its truck like any other.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

namespace {
using namespace e2e;

// Logs the player out with its save and waits for that save (whose record opens with its id).
bool LogOutWithSave(ServerHarness& server, int pool, uint32_t session, uint32_t playerID) {
    if (!SendToPlayer(server, pool, session, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})))
        return false;
    return server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 13 && e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 &&
                U32(e.Payload, 9) == playerID)
                return true;
        return false;
    });
}

// Logs in a player at that GameServer index and session and runs its login script.
int Arrive(ServerHarness& server, uint32_t index, uint32_t session, uint32_t id, const std::string& name,
           uint16_t x = 10) {
    const int pool = LogIn(server, index, session, SavedBody(id, name, std::string(), x));
    if (pool >= 0 && !SendToPlayer(server, pool, session, kKindBalance, Bytes({5})))
        return -1;
    return pool;
}
} // namespace

// Wren (801) and Hana (802) form a team; Wren summons a wolf and her truck and a script hands both to
// Hana. Hana logs out and Kai takes her pool entry: the team no longer answers her id, Kai receives
// none of Wren's team records, the wolf ended with Hana (before Wren's eyes) and the truck keeps Hana's
// id but no player, so Kai's client is shown nothing of hers. Wren's own logout then goes through.
TEST(PoolReuse, TheNextPlayerOfAPoolEntryInheritsNoTeamPlaceSummonOrTruck) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "party holder"));
    const int wren = Arrive(server, 3, 0x33, 801, "Wren");
    ASSERT_GE(wren, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("holder made ")) << server.OutputAndLog();
    const int hana = Arrive(server, 4, 0x44, 802, "Hana", 14);
    ASSERT_GE(hana, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("holder handed 802 802 802")) << server.OutputAndLog();
    EXPECT_TRUE(server.WaitForText("party seen 802 2 802")) << server.Output();
    // Hana, a member, is told Wren's VIP level.
    ASSERT_TRUE(server.WaitUntil([&] { return !RecordsTo(server, 4, 9, 23).empty(); })) << server.OutputAndLog();
    EXPECT_EQ(U32(RecordsTo(server, 4, 9, 23)[0], 2), 801u);
    const std::string made = server.Output().substr(server.Output().find("holder made "));
    const uint32_t summonID = static_cast<uint32_t>(std::stoul(made.substr(12)));

    ASSERT_TRUE(LogOutWithSave(server, hana, 0x44, 802)) << server.OutputAndLog();
    const int kai = Arrive(server, 5, 0x55, 803, "Kai", 12);
    ASSERT_EQ(kai, hana) << "Kai takes the pool entry Hana left";
    ASSERT_TRUE(server.WaitForText("holder next 803 ")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("party seen 803 ")) << server.OutputAndLog();
    {
        SCOPED_TRACE("team");
        EXPECT_NE(server.Output().find("party seen 803 1 None"), std::string::npos) << server.Output();
        EXPECT_TRUE(RecordsTo(server, 5, 9, 23).empty()) << "Kai never joined";
    }
    {
        SCOPED_TRACE("summon and truck");
        EXPECT_NE(server.Output().find("holder next 803 gone None 802"), std::string::npos) << server.Output();
        bool ended = false;
        for (const std::string& die : RecordsTo(server, 3, 6, 8))
            ended = ended || U32(die, 2) == summonID;
        EXPECT_TRUE(ended) << "Wren sees the wolf end with Hana";
        for (uint16_t viewer : {3, 5})
            for (const std::string& appear : RecordsTo(server, viewer, 4, 8))
                EXPECT_NE(U32(appear, 2), 803u) << "nothing is shown as Kai's";
    }
    EXPECT_TRUE(LogOutWithSave(server, wren, 0x33, 801)) << server.OutputAndLog();
}

// Lior's id 300,000,000 times ten passes the int range: her truck is reported under the 32-bit id
// 3,000,000,000, her logout lets go of it there, and the next player finds it with her id and no owner.
TEST(PoolReuse, APlayerWhoseTruckIdPassesTheIntRangeMakesAndLeavesHerTruck) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "bigtruck"));
    const uint32_t lior = 300000000;
    const int pool = Arrive(server, 3, 0x33, lior, "Lior");
    ASSERT_GE(pool, 0) << server.Log();
    const int truckID = static_cast<int>(3000000000u);
    ASSERT_TRUE(server.WaitForText("bigtruck made 300000000 " + std::to_string(truckID) + " 300000000 " +
                                   std::to_string(truckID)))
        << server.OutputAndLog();
    // 3/1: owner 300,000,000 (0x11E1A300), country, truck 3,000,000,000 (0xB2D05E00), map 1001, "cart".
    const std::string appear = Bytes({3, 1, 0x00, 0xA3, 0xE1, 0x11, 0});
    ASSERT_TRUE(server.WaitUntil([&] { return !StartingWith(server, 6, appear).empty(); })) << server.OutputAndLog();
    EXPECT_EQ(StartingWith(server, 6, appear)[0].Payload.substr(8),
              Bytes({0x00, 0x5E, 0xD0, 0xB2, 0xE9, 3, 0, 0, 4, 0}) + "cart");

    ASSERT_TRUE(LogOutWithSave(server, pool, 0x33, lior)) << server.OutputAndLog();
    ASSERT_GE(Arrive(server, 4, 0x44, 804, "Odo"), 0) << server.Log();
    EXPECT_TRUE(server.WaitForText("bigtruck after 804 " + std::to_string(truckID) + " None 300000000"))
        << server.OutputAndLog();
}

namespace {
// One row per kind of view a script can take of a player's own things and of her summon, whose pool
// entry the next summon takes; the names are those the harness script prints
// (tests/data/harness/Script/HarnessKept.py, VIEW_ROWS).
constexpr const char* kKeptViews[] = {
    // the player itself and its account
    "IPY_Player", "IPY_GameObj", "IPY_Account",
    // packs, slots, items, result lines and compensations
    "IPY_RoleItemManager", "IPY_RolePack", "IPY_RoleItem", "IPY_RoleItem held", "IPY_SingleItem",
    "IPY_IdentifyManager", "IPY_IdentifyItem", "IPY_Expiation", "IPY_PetExpiation",
    // skills, buffs and damage
    "IPY_SkillManager", "IPY_Skill", "IPY_BuffStateManager", "IPY_Buff", "IPY_PlayerHurtList",
    "IPY_PlayerHurtValue",
    // quests, repeat events, GM operations, formations, titles, pets, the quiz
    "IPY_RoleMission", "IPY_RoleRepeatEvent", "IPY_GMOperManager", "IPY_GMOper", "IPY_BattleFormation",
    "IPY_BattleFormationData", "IPY_DienstgradManager", "IPY_Dienstgrad", "IPY_RolePetMgr", "IPY_RolePet",
    "IPY_PlayerExam",
    // trade, stall, friends and mail
    "IPY_TradeList", "IPY_PlayerShop", "IPY_PlayerShopItem", "IPY_Friend", "IPY_PlayerMailList",
    "IPY_PlayerMail", "IPY_MailItem",
    // a summon of hers, which ends with her; the next player's summon takes its pool entry
    "summon IPY_SummonNPC", "summon IPY_NPCAngry", "summon IPY_NPCAngrityValue", "summon IPY_SkillManager",
    "summon IPY_Skill", "summon IPY_BuffStateManager", "summon IPY_Buff", "summon IPY_PlayerHurtList",
};

// The logout save's body of that player, once it came (empty if not).
std::string LogoutSaveOf(ServerHarness& server, int pool, uint32_t session, uint32_t playerID) {
    if (!LogOutWithSave(server, pool, session, playerID))
        return std::string();
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
        if (e.SendFlag == 1 && e.Payload.size() > 13 && e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 &&
            U32(e.Payload, 9) == playerID)
            return e.Payload.substr(9);
    return std::string();
}
} // namespace

// Kee (821) comes with an item, an account prize and a pet compensation; the script takes a view of
// every kind of thing she owns, her summon's included. She leaves and Nia takes her pool entry (and
// Nia's summon her summon's): every kept view then fails its check (the logged check and
// RuntimeError(0)), and none of the writes tried through them reaches Nia: her client is sent no
// item record and her save holds no item.
TEST(PoolReuse, EveryViewOfALeftPlayersBelongingsFailsAndNothingReachesTheNextPlayer) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "keptviews"));
    const int kee =
        LogIn(server, 3, 0x33, SavedBody(821, "Kee", ListsWithItems(ItemRecord(821, 3001, 2, 0, "{}"), 1)));
    ASSERT_GE(kee, 0) << server.Log();
    // Two staffs (4001) from the account prize and a pet compensation (NPC type 3001 at 77, present
    // at 401), before the scripts take the player in.
    ASSERT_TRUE(SendToPlayer(server, kee, 0x33, kKindBalance,
                             Bytes({14, 0xA1, 0x0F, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1})));
    std::string pet(405, '\0');
    pet.replace(77, 2, Bytes({0xB9, 0x0B}));
    pet[401] = 1;
    ASSERT_TRUE(SendToPlayer(server, kee, 0x33, kKindBalance, Bytes({111, 405 & 0xFF, 405 >> 8}) + pet));
    ASSERT_TRUE(SendToPlayer(server, kee, 0x33, kKindBalance, Bytes({5})));
    const size_t rows = std::size(kKeptViews);
    ASSERT_TRUE(server.WaitForText("kept made ")) << server.OutputAndLog();
    ASSERT_NE(server.Output().find("kept made " + std::to_string(rows) + "\n"), std::string::npos)
        << server.Output();
    ASSERT_FALSE(LogoutSaveOf(server, kee, 0x33, 821).empty()) << server.OutputAndLog();
    ASSERT_EQ(server.Count("assert fail: (m_"), 0u) << server.Log();

    const int nia = Arrive(server, 4, 0x44, 822, "Nia");
    ASSERT_EQ(nia, kee) << "Nia takes the pool entry Kee left";
    ASSERT_TRUE(server.WaitForText("kept tried 822 ")) << server.OutputAndLog();
    const std::string out = server.Output();
    for (const char* view : kKeptViews) {
        SCOPED_TRACE(view);
        EXPECT_NE(out.find(std::string("kept ") + view + " RuntimeError (0,)\n"), std::string::npos) << out;
    }
    EXPECT_EQ(out.find(" answered "), std::string::npos) << out;
    EXPECT_NE(out.find("kept tried 822 1\n"), std::string::npos) << out;
    // Each use logged its failed check: the object view's own and, up to the logger's 20 lines of
    // one text a minute, the others' (the further ones are held back and counted by the logger).
    EXPECT_TRUE(server.WaitForText("assert fail: (m_BaseInstance)")) << server.Log();
    EXPECT_TRUE(server.WaitForCount("assert fail: (m_Instance)", 20)) << server.Log();

    // Her save comes after everything sent to her client before it.
    const std::string saved = LogoutSaveOf(server, nia, 0x44, 822);
    ASSERT_FALSE(saved.empty()) << server.OutputAndLog();
    for (uint8_t sub = 0; sub < 255; ++sub)
        EXPECT_TRUE(RecordsTo(server, 4, 7, sub).empty()) << "item record 7/" << int(sub) << " to Nia";
    EXPECT_EQ(U32(saved, kRecordLength), 0u) << "Nia's save holds no item";
    EXPECT_EQ(saved.find("GUID-3001"), std::string::npos);
    EXPECT_EQ(saved.find("kept"), std::string::npos);
}

namespace {
// One row per thing a script can change on a player, its summon or its pet, with what the keeper
// shows after the change and what a fresh holder of the pool entry shows; the names are those the
// harness script prints (tests/data/harness/Script/HarnessKept.py, STATE_ROWS).
struct LeftState {
    const char* Row;
    const char* Changed;
    const char* Fresh;
};
constexpr LeftState kLeftStates[] = {
    {"packs", "7", "6"},
    {"pack slots", "5", "30"},
    {"forbidden skill types", "1", "0"},
    {"summon forbidden skill types", "1", "0"},
    {"pet hatred", "3 [821:50]", "0 []"},
};
} // namespace

// Kee (821) adds a pack with an item in it and resizes another, forbids a skill type to herself and
// to her summon, and makes her pet hate her. She leaves; Nia takes her pool entry, and Nia's summon
// and pet those of Kee's: each of them shows what a fresh one shows.
TEST(PoolReuse, WhatAScriptChangedOnALeftPlayerItsSummonAndItsPetStartsAfreshForTheNext) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "poolstate"));
    const int kee = Arrive(server, 3, 0x33, 821, "Kee");
    ASSERT_GE(kee, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("poolstate done 821")) << server.OutputAndLog();
    for (const LeftState& state : kLeftStates) {
        SCOPED_TRACE(state.Row);
        EXPECT_NE(server.Output().find(std::string("poolstate 821 ") + state.Row + " = " + state.Changed + "\n"),
                  std::string::npos)
            << server.Output();
    }
    ASSERT_TRUE(LogOutWithSave(server, kee, 0x33, 821)) << server.OutputAndLog();

    const int nia = Arrive(server, 4, 0x44, 822, "Nia");
    ASSERT_EQ(nia, kee) << "Nia takes the pool entry Kee left";
    ASSERT_TRUE(server.WaitForText("poolstate done 822")) << server.OutputAndLog();
    const std::string out = server.Output();
    const auto entries = [&](const std::string& id) {
        const size_t at = out.find("poolstate entries " + id + " ");
        return at == std::string::npos ? std::string() : out.substr(at + 22, out.find('\n', at) - at - 22);
    };
    ASSERT_FALSE(entries("821").empty()) << out;
    EXPECT_EQ(entries("822"), entries("821")) << "Nia's summon and pet take the entries of Kee's";
    for (const LeftState& state : kLeftStates) {
        SCOPED_TRACE(state.Row);
        EXPECT_NE(out.find(std::string("poolstate 822 ") + state.Row + " = " + state.Fresh + "\n"), std::string::npos)
            << out;
    }
    EXPECT_FALSE(LogoutSaveOf(server, nia, 0x44, 822).empty()) << server.OutputAndLog();
}

// Ivo's login script changes his action, which queues his action event, then logs him out and makes
// a mirror of him, which takes his pool entry before the event runs. Only the mirror's own action
// event reaches the mirror: the one queued for Ivo runs on nobody else.
TEST(PoolReuse, AnEventQueuedForAPlayerWhoLeftNeverRunsOnTheNextPlayerOfHisPoolEntry) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "staleevent"));
    const int ivo = Arrive(server, 3, 0x33, 831, "Ivo");
    ASSERT_GE(ivo, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("staleevent mirror ")) << server.OutputAndLog();
    const std::string out = server.Output();
    const std::string made = out.substr(out.find("staleevent mirror "));
    const std::string pool = std::to_string(ivo);
    ASSERT_EQ(made.compare(18, pool.size() * 2 + 2, pool + " " + pool + " "), 0) << "the mirror takes Ivo's entry\n"
                                                                              << out;
    const std::string mirrorID = made.substr(20 + pool.size() * 2, made.find('\n') - 20 - pool.size() * 2);
    ASSERT_TRUE(server.WaitForText("staleevent ran ")) << server.OutputAndLog();
    EXPECT_EQ(server.Count("staleevent ran "), 1u) << server.Output();
    EXPECT_NE(server.Output().find("staleevent ran " + pool + " " + mirrorID + "\n"), std::string::npos)
        << server.Output();
}

namespace {
// A client's machine note evaluating one expression on its player (HarnessOrders.py).
TestEnvelope Note(int pool, uint32_t session, uint32_t number, const std::string& expression) {
    TestEnvelope e;
    e.SessionID = session;
    e.PlayerIndex = static_cast<uint16_t>(pool);
    e.Kind = kKindClient;
    e.Payload = Bytes({1, 32}) + Le(number, 4) + Le(static_cast<uint32_t>(expression.size()), 2) + expression;
    return e;
}
} // namespace

// Ivo's client sends two script packets in one burst, so both wait in the script queue together. The
// first one's script logs him out and makes a mirror of him, which takes his pool entry; the second
// one, still queued, is his and never runs on the mirror. Una's later packet runs as ever.
TEST(PoolReuse, AQueuedClientPacketOfAPlayerWhoLeftNeverRunsOnTheNextPlayerOfHisPoolEntry) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    const int ivo = Arrive(server, 3, 0x33, 831, "Ivo");
    ASSERT_GE(ivo, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("PlayerLogin " + std::to_string(ivo) + " ")) << server.OutputAndLog();
    const int una = Arrive(server, 4, 0x44, 832, "Una", 14);
    ASSERT_GE(una, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("PlayerLogin " + std::to_string(una) + " ")) << server.OutputAndLog();
    ASSERT_TRUE(server.GameServer().SendBurst({Note(ivo, 0x33, 901, "__import__('HarnessLeaving').staleask(p)"),
                                               Note(ivo, 0x33, 902, "p.GetPlayerID()")}));
    ASSERT_TRUE(server.WaitForText("staleask mirror ")) << server.OutputAndLog();
    const std::string out = server.Output();
    const std::string pool = std::to_string(ivo);
    ASSERT_EQ(out.compare(out.find("staleask mirror ") + 16, pool.size() * 2 + 2, pool + " " + pool + " "), 0)
        << "the mirror takes Ivo's entry\n"
        << out;
    // Una's packet comes in a later frame, after whatever of Ivo's was queued.
    EXPECT_EQ(RunOnPlayer(server, una, 0x44, 4, 903, "p.GetPlayerID()"), "832");
    EXPECT_EQ(server.Output().find("orders 902 "), std::string::npos) << server.Output();
}
