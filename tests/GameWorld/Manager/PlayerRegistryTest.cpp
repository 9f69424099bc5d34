/*
 * Tests the PlayerManager that owns the world's player pool and its name, ID and account indexes,
 * together with each copy's player list and the manager's copies. The Login helper registers a
 * pool entry globally and then in a copy. The tests check admission against the configured limit,
 * pool growth, clashing logins, and the clean-up done when a player, a copy or the whole server
 * stops.
 */
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "Platform/FileSystem.h"
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/GameLoop/LoginWorldKit.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

namespace {
class Registry : public WorldFixture {
protected:
    PlayerManager* Players() { return m_Manager->GetPlayerManager(); }

    // A logged-in player standing in the copy with that index.
    Player* Login(int id, const std::string& name, const std::string& acc, int copy = 0) {
        // Takes a pool entry with session ID id + 1000. Registering it globally first and then in
        // its copy puts it in the name, ID and account indexes and in that copy's player list.
        Player* player = Players()->AddPlayer(static_cast<uint32_t>(id) + 1000);
        player->SetID(id);
        player->SetPlayerName(name);
        player->SetAccID(acc);
        player->SetCopyMapID(copy);
        Players()->RegistPlayer(player);
        Players()->RegistFBPlayer(player);
        return player;
    }
};
} // namespace

TEST_F(Registry, AdmissionStopsAtTheLimitLessTheMargin) {
    struct Case {
        const char* setting; // "" leaves the key out of the row
        int margin;          // 0 keeps the construction margin
        int admitted;
    };
    // Worked cases: a limit of 2000 less a margin of 5 admits 1995. With the margin left at its
    // construction value, 2000 admits 1970, so that margin is 30. A limit of 100 with a margin of
    // -3 admits 99, and the unreadable "lots" admits none and logs a warning.
    for (const Case& c : {Case{"2000", 5, 1995}, Case{"2000", 0, 1970}, Case{"100", -3, 99}, Case{"lots", 5, 0}}) {
        SCOPED_TRACE(c.setting);
        // Each case restarts the fixture so the pool, the settings and the margin start fresh.
        TearDown();
        SetUp();
        SelectSettings("edtMapPlayerCount\tOther", std::string(c.setting) + "\t1");
        if (c.margin != 0)
            Players()->SetLoginMargin(c.margin);
        LogCapture log;
        int admitted = 0;
        // The cap of 3000 ends the loop if admission never stops.
        while (Players()->IsPlayerCanLogin() && admitted < 3000) {
            ASSERT_NE(Players()->AddPlayer(1), nullptr);
            ++admitted;
        }
        EXPECT_EQ(admitted, c.admitted);
        EXPECT_EQ(Players()->GetPlayersInUse(), c.admitted);
        if (c.admitted == 0) {
            EXPECT_TRUE(log.Has(LogLevel::Warning, "edtMapPlayerCount value config error:lots"));
        }
    }
}

TEST_F(Registry, PoolGrowsInBatchesOfTwentyWithFixedIndexes) {
    for (int i = 0; i < 21; ++i) {
        Player* player = Players()->AddPlayer(static_cast<uint32_t>(i));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetSessionID(), static_cast<uint32_t>(i));
        EXPECT_EQ(Players()->GetPlayerByIndex(player->GetIndex()), player);
    }
    // 21 players need a second batch of 20, giving 40 entries with 19 free and indexes 0 to 39,
    // and each player is found again by its own index.
    EXPECT_EQ(Players()->GetPlayerCount(), 40);
    EXPECT_EQ(Players()->GetFreePlayerCount(), 19);
    EXPECT_EQ(Players()->GetPlayerByIndex(39)->GetIndex(), 39);
    EXPECT_EQ(Players()->GetPlayerByIndex(40), nullptr);
}

TEST_F(Registry, SecondLoginEvictsTheOlderOfTheSameNameIdOrAccount) {
    m_Manager->CreateGameWorlds(1);
    FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
    FakeNet net; // takes Ann's save, and the world removes her as it does at a logout
    ManagerObjEnv env(m_Manager.get());
    Player* a = Login(1, "Ann", "acc1");
    // Ann has a GameServer index, so her save can go and her eviction goes ahead.
    a->SetIndexInGameServer(11);
    Player* b = Login(2, "Bob", "acc2");
    int aIndex = a->GetIndex();
    // Cid takes Ann's account, so Ann is evicted: her pool entry is emptied and her name and ID
    // leave the indexes, while Bob and Cid stay online in that order and in copy 0.
    Player* again = Login(3, "Cid", "acc1"); // same account as Ann
    EXPECT_TRUE(Players()->GetPlayerByIndex(aIndex)->IsEmpty());
    EXPECT_EQ(Players()->FindPlayerByAccID("acc1"), again);
    EXPECT_EQ(Players()->FindPlayerByName("Ann"), nullptr);
    EXPECT_EQ(Players()->FindPlayerByID(1), nullptr);
    EXPECT_EQ(Players()->OnlineCount(), 2);
    EXPECT_EQ(Players()->OnlineAt(0), b);
    EXPECT_EQ(Players()->OnlineAt(1), again);
    MapCopyPlayerManager* copy = m_Manager->GetGameWorldByIndex(0)->GetMapCopyPlayerManager();
    EXPECT_EQ(copy->GetPlayerCount(), 2);
    EXPECT_EQ(copy->FindPlayerByName("Cid"), again);
    EXPECT_EQ(again->GetGameWorld(), m_Manager->GetGameWorldByIndex(0));

    // Renaming moves the name in the index; renaming from a name no longer indexed fails.
    EXPECT_TRUE(Players()->UpdatePlayerNameIndex("Bob", "Rob"));
    EXPECT_EQ(Players()->FindPlayerByName("Rob"), b);
    EXPECT_FALSE(Players()->UpdatePlayerNameIndex("Bob", "Zed"));
    EXPECT_FALSE(Players()->UpdatePlayerNameIndex("Rob", "Cid")); // taken: Bob leaves the name index
    EXPECT_EQ(Players()->FindPlayerByName("Rob"), nullptr);
}

// A holder of the name, id or account whose save the link would not take is never removed bare: it
// stays registered and in its copy, and the newcomer is not registered.
TEST_F(Registry, AHolderWhoseSaveCannotGoStaysAndTheNewcomerIsNotRegistered) {
    m_Manager->CreateGameWorlds(1);
    FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
    struct Case {
        const char* what;
        int id;
        const char* name;
        const char* acc;
    };
    // The newcomer clashes with Ann once by name, once by ID and once by account, and each clash
    // alone is enough to refuse it.
    for (const Case& c : {Case{"name", 3, "Ann", "acc3"}, Case{"id", 1, "Cid", "acc3"}, Case{"account", 3, "Cid", "acc1"}}) {
        SCOPED_TRACE(c.what);
        Player* ann = Login(1, "Ann", "acc1"); // no index in the GameServer: its save cannot go
        Player* newcomer = Players()->AddPlayer(2000);
        newcomer->SetID(c.id);
        newcomer->SetPlayerName(c.name);
        newcomer->SetAccID(c.acc);
        LogCapture log;
        // The refusal is logged once, naming the holder that stays and the newcomer that is not
        // registered.
        EXPECT_FALSE(Players()->RegistPlayer(newcomer));
        EXPECT_EQ(log.Count("PlayerManager::RegistPlayer PlayerID = 1 stays, its save could not go: PlayerID = " +
                            std::to_string(c.id) + " is not registered"),
                  1);
        EXPECT_EQ(Players()->FindPlayerByID(1), ann);
        EXPECT_EQ(Players()->FindPlayerByName("Ann"), ann);
        EXPECT_EQ(Players()->FindPlayerByAccID("acc1"), ann);
        EXPECT_EQ(Players()->OnlineCount(), 1);
        EXPECT_EQ(m_Manager->GetGameWorldByIndex(0)->GetMapCopyPlayerManager()->GetPlayerCount(), 1);
        // The newcomer goes back to the pool without taking Ann's entries with it.
        Players()->DeletePlayerByIndex(newcomer->GetIndex());
        EXPECT_EQ(Players()->FindPlayerByID(1), ann);
        EXPECT_EQ(Players()->FindPlayerByAccID("acc1"), ann);
        EXPECT_EQ(Players()->FindPlayerByName("Ann"), ann);
        EXPECT_EQ(Players()->GetPlayersInUse(), 1);
        // Ann leaves at the end of each round so the next round's Login can take her name, ID and
        // account again.
        Players()->DeletePlayerByIndex(ann->GetIndex());
        EXPECT_EQ(Players()->OnlineCount(), 0);
    }
}

TEST_F(Registry, LastPlayerLeavingACopyToCloseFreesOrOnlyClearsIt) {
    for (int autoSize : {0, 1}) {
        SCOPED_TRACE(autoSize);
        TearDown();
        SetUp();
        // The second map-info value is the loop's autoSize: 1 frees the emptied copy back to the
        // queue, while 0 only closes and clears it.
        FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{2, autoSize};
        SelectSettings("edtDataStreamSaveInterval", "60");
        const std::string backup = m_Dir.Path() + "/backup" + std::to_string(autoSize);
        // Each round backs up to its own directory, so the file check below sees only this round's
        // backup.
        GetGameLogic(m_Manager)->InitGameControlers(backup);
        m_Manager->CreateGameWorlds(2);
        GameWorld* fb = m_Manager->GetEmptyMap();
        ASSERT_EQ(fb, m_Manager->GetGameWorldByIndex(0));
        fb->SetOpenState(2);
        fb->SetPropertyID(5);
        Player* p = Login(7, "Eve", "acc7", 0);
        LogCapture log;
        // Copy 0 holds Eve, so the next hand-out is copy 1.
        EXPECT_EQ(m_Manager->GetEmptyMap(), m_Manager->GetGameWorldByIndex(1));
        // Eve was the last player in copy 0, so the copy is emptied with its open state and
        // property ID reset and a backup is written. With autoSize 1 copy 0 rejoins the queue;
        // with 0 it does not.
        Players()->DeletePlayerByIndex(p->GetIndex());
        EXPECT_TRUE(fb->IsEmpty());
        EXPECT_EQ(fb->GetOpenState(), 0);
        EXPECT_EQ(fb->GetPropertyID(), 0u);
        EXPECT_EQ(m_Manager->GetFreeGameWorldCount(), autoSize ? 1 : 0);
        EXPECT_EQ(log.Count(", Free FB"), autoSize);
        EXPECT_EQ(log.Count(", On Close FB"), 1 - autoSize);
        EXPECT_EQ(log.Count("RealTimeBackup OK!"), 1); // the last player left
        EXPECT_TRUE(PathFileExists(backup));
        EXPECT_EQ(Players()->GetPlayersInUse(), 0);
    }
}

// A copy a player stands in is never handed out as empty; it keeps its place in the free queue and
// is handed out once the player has left.
TEST_F(Registry, CopyWithPlayersIsPassedOverAndKeepsItsPlaceInTheFreeQueue) {
    FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
    m_Manager->CreateGameWorlds(2);
    Player* ann = Login(1, "Ann", "acc1", 0);
    LogCapture log;
    EXPECT_EQ(m_Manager->GetEmptyMap(), m_Manager->GetGameWorldByIndex(1));
    // Copy 1 is out and copy 0 holds Ann, so the answer is null, yet copy 0 still counts as free.
    EXPECT_EQ(m_Manager->GetEmptyMap(), nullptr);
    EXPECT_EQ(m_Manager->GetFreeGameWorldCount(), 1);
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_NE(line.Level, LogLevel::Error) << line.Text;
    Players()->DeletePlayerByIndex(ann->GetIndex());
    EXPECT_EQ(m_Manager->GetEmptyMap(), m_Manager->GetGameWorldByIndex(0));
}

TEST_F(Registry, UnknownCopyFallsBackToAnExistingOne) {
    FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
    m_Manager->CreateGameWorlds(3);
    // Copy 9 does not exist among 3, so the player is placed in one that does and registered in
    // that copy's list.
    Player* p = Login(1, "Ann", "acc1", 9);
    EXPECT_GE(p->GetCopyMapID(), 0);
    EXPECT_LT(p->GetCopyMapID(), 3);
    EXPECT_TRUE(p->GetFBRegistered());
    EXPECT_EQ(m_Manager->GetGameWorldByIndex(p->GetCopyMapID())->GetMapCopyPlayerManager()->FindPlayerByID(1), p);
}

TEST_F(Registry, StartCompletionKeepsPlayersThatAreInUse) {
    FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
    m_Manager->CreateGameWorlds(1);
    Player* early = Login(4, "Dan", "acc4"); // arrived by change of map before start-up completed
    // When start-up completes, a player already in use keeps its pool index, its ID index entry
    // and its place in its copy.
    m_Manager->OnMapServerStartOK();
    EXPECT_EQ(Players()->GetPlayerByIndex(early->GetIndex()), early);
    EXPECT_EQ(Players()->FindPlayerByID(4), early);
    EXPECT_EQ(m_Manager->GetGameWorldByIndex(0)->GetMapCopyPlayerManager()->FindPlayerByID(4), early);

    Players()->DeletePlayerByIndex(early->GetIndex());
    // With no player in use, a second completion leaves the pool with no entries and nobody
    // online.
    m_Manager->OnMapServerStartOK();
    EXPECT_EQ(Players()->GetPlayerCount(), 0);
    EXPECT_EQ(Players()->OnlineCount(), 0);
    EXPECT_EQ(FakeWorldBindings::Get().InitScripts, std::vector<std::string>{"ReloadQuests"}); // once only
}

TEST_F(Registry, StopReturnsEveryTakenPlayerToThePool) {
    FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
    m_Manager->CreateGameWorlds(1);
    Login(1, "Ann", "acc1");
    Players()->AddPlayer(55); // taken, not yet logged in
    // Clear returns both the logged-in player and the entry only taken from the pool, so every
    // entry is free again.
    m_Manager->Clear();
    EXPECT_EQ(Players()->GetPlayersInUse(), 0);
    EXPECT_EQ(Players()->GetFreePlayerCount(), Players()->GetPlayerCount());
    EXPECT_EQ(Players()->OnlineCount(), 0);
}

TEST_F(Registry, ADayAgesTheLoadedMailsOfEveryPlayerInUse) {
    m_Manager->CreateGameWorlds(1);
    FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
    Player* ann = Login(1, "Ann", "acc1");
    Player* bob = Login(2, "Bob", "acc2");
    const struct {
        Player* Owner;
        const char* ID;
        bool Loaded;
        int ExistTime;
        int Aged;
    } rows[] = {
        {ann, "a", true, 3, 4},
        {ann, "b", false, 3, 3}, // only listed: its age is the DataServer's
        {bob, "c", true, 255, 0}, // the byte wraps
    };
    for (const auto& row : rows) {
        PlayerMail* mail = row.Owner->GetPlayerMail()->AddMail(row.ID);
        mail->SetIsLoaded(row.Loaded);
        mail->SetExistTime(static_cast<uint8_t>(row.ExistTime));
    }
    // Only loaded mails age, by one each: 3 becomes 4 and 255 wraps to 0 in its byte, while the
    // unloaded 3 stays 3.
    Players()->ProcessAllPlayerMailOnDay();
    for (const auto& row : rows)
        EXPECT_EQ(row.Owner->GetPlayerMail()->FindMail(row.ID)->GetExistTime(), row.Aged) << row.ID;
}

// A player that leaves the world takes nothing of itself along to its pool entry's next occupant: it
// leaves every team of every copy, the summons scripts handed to it end wherever they stand, and the
// trucks handed to it forget it (keeping the owner id they took). What others hold stays theirs.
TEST_F(Registry, ALeavingPlayerLeavesEveryTeamAndEndsWhatItWasHanded) {
    FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
    m_Manager->CreateGameWorlds(2);
    GameWorld* here = m_Manager->GetGameWorldByIndex(0);
    GameWorld* there = m_Manager->GetGameWorldByIndex(1);
    Player* ann = Login(1, "Ann", "acc1");
    Player* bob = Login(2, "Bob", "acc2");
    const int bobSlot = bob->GetIndex();
    // Bob is in teams of both copies, and Ann and Bob each hold a summon and a truck, Ann's in
    // copy 0 and Bob's in copy 1.
    Team* party = here->GetTeamManager()->CreateTeam(7);
    Team* raid = there->GetTeamManager()->CreateTeam(8);
    party->AddMember(ann);
    party->AddMember(bob);
    raid->AddMember(bob);
    SummonNPC* handed = there->GetNPCManager()->AddPlayerSummonNPC();
    SummonNPC* annsOwn = here->GetNPCManager()->AddPlayerSummonNPC();
    ASSERT_TRUE(handed != nullptr && annsOwn != nullptr);
    handed->SetOwner(bob);
    annsOwn->SetOwner(ann);
    Truck* annsTruck = here->GetNPCManager()->AddPlayerTruck(1);
    Truck* handedTruck = there->GetNPCManager()->AddPlayerTruck(1);
    ASSERT_TRUE(annsTruck != nullptr && handedTruck != nullptr);
    annsTruck->SetOwner(ann);
    handedTruck->SetOwner(bob);

    // When Bob leaves he drops out of the party and the raid, and the summon he held ends and
    // leaves its copy's count. His truck keeps owner ID 2 but loses its owner and stays findable
    // in its copy.
    Players()->DeletePlayerByIndex(bobSlot);
    EXPECT_EQ(party->GetMemberCount(), 1);
    EXPECT_EQ(party->FindMember(2), nullptr);
    EXPECT_EQ(raid->GetMemberCount(), 0);
    EXPECT_TRUE(handed->IsEmpty());
    EXPECT_EQ(handed->GetOwner(), nullptr);
    EXPECT_EQ(there->GetNPCManager()->GetSummonNPCCount(), 0);
    EXPECT_EQ(handedTruck->GetOwner(), nullptr);
    EXPECT_EQ(handedTruck->GetOwnerID(), 2);
    EXPECT_EQ(there->GetNPCManager()->FindTruckByID(10), handedTruck);
    // Ann's own summon and truck are untouched.
    EXPECT_EQ(annsOwn->GetOwner(), ann);
    EXPECT_FALSE(annsOwn->IsEmpty());
    EXPECT_EQ(annsTruck->GetOwner(), ann);

    // The next login takes Bob's pool entry and is nobody's member or holder.
    Player* cid = Login(3, "Cid", "acc3");
    // The freed pool entry is reused, so any member or owner pointer still held to it would now
    // reach Cid; the checks below show none remains.
    ASSERT_EQ(cid->GetIndex(), bobSlot);
    EXPECT_EQ(party->FindMember(2), nullptr);
    EXPECT_EQ(party->FindMember(3), nullptr);
    EXPECT_EQ(party->GetMember(0), ann);
    // Bob's old team slot 1 stays empty rather than being filled by the newcomer.
    EXPECT_EQ(party->GetMember(1), nullptr);
    EXPECT_EQ(handedTruck->GetOwner(), nullptr);

    // Ann leaving empties the party, ends her summon and clears her truck's owner, which keeps
    // owner ID 1.
    Players()->DeletePlayerByIndex(ann->GetIndex());
    EXPECT_EQ(party->GetMemberCount(), 0);
    EXPECT_TRUE(annsOwn->IsEmpty());
    EXPECT_EQ(annsTruck->GetOwner(), nullptr);
    EXPECT_EQ(annsTruck->GetOwnerID(), 1);
}
