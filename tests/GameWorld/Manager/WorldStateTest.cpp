/*
 * Tests the world manager's own state. Covered are the map-server state changes on init and on
 * disconnect, the error when no manager is current, the per-country records, the event, drop,
 * country-count and dictionary collections, and the checks on the pack configuration file. Each
 * test gets a fresh manager from WorldFixture under the name WorldState.
 */
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/support/LogCapture.h"

#include "Platform/Exception.h"

#include <filesystem>

using WorldState = WorldFixture;

// Only states 1 and 2 move to 3 when init is set. Every other state stays as it was, and the init
// flag reads back true each time.
TEST_F(WorldState, InitOKMovesOnlyAStartedServerToState3) {
    for (int state : {0, 1, 2, 3, 4, 5, 6}) {
        m_Manager->SetMapServerState(state);
        m_Manager->SetInitOK(true);
        EXPECT_EQ(m_Manager->GetMapServerState(), state == 1 || state == 2 ? 3 : state) << state;
        EXPECT_TRUE(m_Manager->GetInitOK());
    }
}

// Both calls raise the backup flag. With the close flag set, the answer is 1000, the state is kept
// and nothing is logged. Without it, the answer is -1, the state becomes 6 and a warning is
// logged.
TEST_F(WorldState, DisconnectRaisesTheBackupFlagAndAnswersAPendingClose) {
    LogCapture log;
    m_Manager->SetMapServerState(3);
    m_Manager->SetCloseFlag(true);
    EXPECT_EQ(m_Manager->OnGameServerDisconnect(), 1000);
    EXPECT_EQ(m_Manager->GetMapServerState(), 3);
    EXPECT_TRUE(m_Manager->GetNeedSavePlayerBackupFile());
    EXPECT_TRUE(log.Lines().empty());

    // The flag is lowered first so the second call's raising of it can be seen.
    m_Manager->SetNeedSavePlayerBackupFile(false);
    m_Manager->SetCloseFlag(false);
    EXPECT_EQ(m_Manager->OnGameServerDisconnect(), -1);
    EXPECT_EQ(m_Manager->GetMapServerState(), 6);
    EXPECT_TRUE(m_Manager->GetNeedSavePlayerBackupFile());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Disconnect From GameServer!"));
}

// GetGameWorldManager throws when the universe has no current manager. FAIL is reached only if no
// exception comes.
TEST_F(WorldState, NoCurrentManagerRaises) {
    GetGameWorldUniverse()->SetCurGameWorldManager(nullptr);
    try {
        GetGameWorldManager();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "curGameWorldManager NULL!");
    }
}

// Getters on a country that was never set answer empty or zero. Setting only the revenue leaves
// the king id and gate state at 0. Setting country info on country 4 gives it a revenue of 10000.
TEST_F(WorldState, KingsAreMadeBySettersOnly) {
    EXPECT_EQ(m_Manager->GetKingName(3), "");
    EXPECT_EQ(m_Manager->GetRevenue(3), 0);
    EXPECT_EQ(m_Manager->GetCountryInfo(3, "k"), 0);
    m_Manager->SetRevenue(3, 50);
    EXPECT_EQ(m_Manager->GetRevenue(3), 50);
    EXPECT_EQ(m_Manager->GetKingID(3), 0);
    EXPECT_EQ(m_Manager->GetGateState(3), 0);
    m_Manager->SetCountryInfo(4, "k", 8);
    EXPECT_EQ(m_Manager->GetCountryInfo(4, "k"), 8);
    EXPECT_EQ(m_Manager->GetRevenue(4), 10000);
    m_Manager->SetKingName(4, "Ko");
    EXPECT_EQ(m_Manager->GetKingName(4), "Ko");
}

// Events come back in ascending order with duplicates dropped: adding 9, 2, 9 gives a count of 2
// with 2 first. Indexes out of range give 0. A repeated forbidden-drop pair is stored once, and a
// second delete answers false. Setting a country count twice keeps one entry with the last value.
// An unknown dictionary key reads 0, and setting a key again overwrites it.
TEST_F(WorldState, EventsDropsCountriesAndDictionary) {
    m_Manager->AddActiveEvent(9);
    m_Manager->AddActiveEvent(2);
    m_Manager->AddActiveEvent(9);
    EXPECT_EQ(m_Manager->GetActiveEventCount(), 2);
    EXPECT_EQ(m_Manager->GetActiveEventByIndex(0), 2u);
    EXPECT_EQ(m_Manager->GetActiveEventByIndex(-1), 0u);
    EXPECT_EQ(m_Manager->GetActiveEventByIndex(2), 0u);
    EXPECT_TRUE(m_Manager->DelActiveEvent(9));
    EXPECT_FALSE(m_Manager->IsEventActive(9));

    m_Manager->AddForbiddenDrop(5, 1);
    m_Manager->AddForbiddenDrop(5, 1);
    EXPECT_EQ(m_Manager->GetForbiddenDropCount(), 1);
    EXPECT_TRUE(m_Manager->IsForbiddenDrop(5, 1));
    EXPECT_FALSE(m_Manager->IsForbiddenDrop(5, 2));
    EXPECT_TRUE(m_Manager->DelForbiddenDrop(5, 1));
    EXPECT_FALSE(m_Manager->DelForbiddenDrop(5, 1));

    m_Manager->SetPlayerByCountryCount(2, 10);
    m_Manager->SetPlayerByCountryCount(2, 11);
    ASSERT_NE(m_Manager->FindPlayerByCountryCount(2), nullptr);
    EXPECT_EQ(m_Manager->FindPlayerByCountryCount(2)->Count, 11);
    EXPECT_EQ(m_Manager->GetPlayerByCountryCountCount(), 1);

    EXPECT_EQ(m_Manager->GetGameWorldDictByKey("x"), 0);
    m_Manager->SetGameWorldDict("x", 4);
    m_Manager->SetGameWorldDict("x", 5);
    EXPECT_EQ(m_Manager->GetGameWorldDictByKey("x"), 5);
}

TEST_F(WorldState, PackConfigurationChecksTheCountAndTheTotal) {
    struct Case {
        // Each case gives the file text, the expected answer and a warning that must appear.
        const char* file; // nullptr: no file
        bool ok;
        const char* warning;
    };
    // The cases put the total limit at 2000: 1000+500+500 passes, one more fails, and a single
    // 2000 passes.
    const char* total = "GameWorldManager::InitPackConfig() PackTotalCount > Def_PackTotalMaxCount, Please Check the Config for PackCount";
    // The same warning covers a count of 0, a missing section and a count that is not a number.
    const char* zero = "GameWorldManager::InitPackConfig()  PackTypeCnt ==0 ,Please Check the Config for PackCount";
    const Case cases[] = {
        {"[RolePackConfig]\nPackTypeCnt=3\nPackCnt00=1000\nPackCnt01=500\nPackCnt02=500\n", true, nullptr},
        {"[RolePackConfig]\nPackTypeCnt=3\nPackCnt00=1000\nPackCnt01=500\nPackCnt02=501\n", false, total},
        {"[RolePackConfig]\nPackTypeCnt=0\n", false, zero},
        {"[Other]\nPackTypeCnt=3\n", false, zero},
        {"[RolePackConfig]\nPackTypeCnt=two\n", false, zero},
        {"[RolePackConfig]\nPackTypeCnt=256\nPackCnt255=2000\n", true, nullptr},
        {"[RolePackConfig]\nPackTypeCnt=257\n", false,
         "GameWorldManager::InitPackConfig() PackTypeCnt = 257 is outside 1 to 256, the pack types a saved item can "
         "name, Please Check the Config for PackCount"},
        {"[RolePackConfig]\nPackTypeCnt=-5\n", false,
         "GameWorldManager::InitPackConfig() PackTypeCnt = -5 is outside 1 to 256, the pack types a saved item can "
         "name, Please Check the Config for PackCount"},
        {"[RolePackConfig]\nPackTypeCnt=3\nPackCnt00=10\nPackCnt01=-10\nPackCnt02=2000\n", false,
         "GameWorldManager::InitPackConfig() PackCnt01 = -10 is below 0, Please Check the Config for PackCount"},
        {nullptr, false, nullptr},
    };
    // TearDown and SetUp give each case a fresh manager. The remove makes the no-file case really
    // have no file.
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        std::filesystem::remove(m_Dir.Path() + "/MapServerConfig.ini");
        if (c.file)
            m_Dir.Write("MapServerConfig.ini", c.file);
        LogCapture log;
        EXPECT_EQ(m_Manager->InitPackConfig(), c.ok) << (c.file ? c.file : "no file");
        if (c.warning) {
            EXPECT_TRUE(log.Has(LogLevel::Warning, c.warning));
        }
        if (!c.file) {
            EXPECT_TRUE(log.Has(LogLevel::Warning, "GameWorldManager::InitPackConfig()  Can't Find File :" + m_Dir.Path() +
                                                       "/MapServerConfig.ini"));
        }
    }
    // The last case read no file, so the pack configuration holds no PackCnt00.
    EXPECT_EQ(m_Manager->GetPackConfig()->ReadString("PackCnt00"), "");
}

// A bad pack count makes BindLibraries throw, and the fake bindings record exit code 1.
TEST_F(WorldState, ABadPackConfigurationEndsTheProcessWithCode1) {
    m_Dir.Write("MapServerConfig.ini", "[RolePackConfig]\nPackTypeCnt=0\n");
    EXPECT_THROW(m_Manager->BindLibraries(), std::runtime_error);
    EXPECT_EQ(FakeWorldBindings::Get().ExitCode, 1);
}
