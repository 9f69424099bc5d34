/*
 * Tests the close query, the saving of all online players, and the time-of-day parser of the
 * server settings. Most tests run on WorldFixture's manager and log players in through its
 * PlayerManager. SaveAllPlayerData takes a callback that produces each player's save text, writes
 * one file per player into a save folder under the executable folder, and reports counts and log
 * lines. SaveFileNamePart is checked on its own, since it builds the name part of those files.
 */
#include "GameLogic/Server/ServerClose.h"
#include "GameLogic/Server/ServerSettings.h"
#include "Platform/FileSystem.h"
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/support/LogCapture.h"

#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {
class ServerClose : public WorldFixture {
protected:
    // Adds the player under key id plus 1000, sets its ID, name and account, and registers it so
    // that it counts as online.
    Player* Login(int id, const std::string& name) {
        PlayerManager* players = m_Manager->GetPlayerManager();
        Player* player = players->AddPlayer(static_cast<uint32_t>(id) + 1000);
        player->SetID(id);
        player->SetPlayerName(name);
        player->SetAccID("acc" + std::to_string(id));
        players->RegistPlayer(player);
        return player;
    }
};
} // namespace

TEST_F(ServerClose, CloseIsRefusedOnlyWithAPlayerOnlineOnALiveLink) {
    struct Case {
        bool linkUp;
        bool player;
        bool closeFlag;
        bool mayClose;
    };
    for (Case c : std::vector<Case>{{false, false, false, true},
                                    {true, false, true, true},
                                    {false, true, true, true},
                                    {true, true, false, false},
                                    {true, true, true, false}}) {
        // SetUp and TearDown are called by hand for each case, so every case starts with a fresh
        // manager. Per the table, a close is refused only when the link is up and a player is
        // online, whatever the close flag.
        SetUp();
        if (c.player)
            Login(7, "Eve");
        m_Manager->SetCloseFlag(c.closeFlag);
        EXPECT_EQ(CloseQuery(*m_Manager, c.linkUp), c.mayClose) << c.linkUp << c.player;
        // A refused close of the map manager is dropped: it must ask again.
        EXPECT_EQ(m_Manager->GetCloseFlag(), c.closeFlag && c.mayClose) << c.linkUp << c.player;
        TearDown();
    }
}

TEST_F(ServerClose, SaveAllWritesEveryPlayerAndGoesOnPastAFileItCannotWrite) {
    Login(1, "Ann");
    Login(2, "../../evil");
    Login(3, "Bob");
    Login(4, "\xd5\xc5\xc8\xfd"); // a Chinese name, logged as UTF-8
    const std::string exeDir = m_Dir.Path() + "/";
    const std::string folder = exeDir + "save/MapA_1_Save/";
    // A folder in the way of Ann's file makes it unwritable.
    ASSERT_TRUE(ForceDirectories(folder + "1_Ann.mdat"));
    LogCapture log;
    int notSaved = -1;
    // An empty string from the callback means there is nothing to save: the player is skipped with
    // a warning, and no empty file is written.
    const int written = SaveAllPlayerData(
        *m_Manager, exeDir, "MapA_1",
        [](Player& p) {
            // Player 4 has nothing to save.
            return p.GetID() == 4 ? std::string() : "data of " + std::to_string(p.GetID());
        },
        &notSaved);
    // Of four players, 2 and 3 are written, 1 fails on the folder and 4 is skipped, so two are
    // counted as not saved.
    EXPECT_EQ(written, 2);
    EXPECT_EQ(notSaved, 2);
    // The line tells why the file could not be put in place.
    EXPECT_EQ(log.Count("1_Ann.mdat (Is a directory)"), 1) << log.Count("Saving Player id = 1 failed");
    EXPECT_TRUE(log.Has(LogLevel::Notice, "Start Saving Player Data To save/MapA_1_Save, count = 4"));
    EXPECT_EQ(log.Count("Saving Player id = 1 failed: "), 1);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Saving Player id = 4, name = \xe5\xbc\xa0\xe4\xb8\x89 skipped: no save data"));
    // Two players were not saved: the save-all must not say it went well.
    EXPECT_EQ(log.Count("Saving Players OK!"), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Saving Players: 2 saved, 2 not saved"));
    std::string content;
    // Slashes in the name become underscores, so the file for that name stays inside the save
    // folder.
    ASSERT_TRUE(ReadWholeFile(folder + "2_.._.._evil.mdat", content));
    EXPECT_EQ(content, "data of 2");
    ASSERT_TRUE(ReadWholeFile(folder + "3_Bob.mdat", content));
    EXPECT_EQ(content, "data of 3");
    EXPECT_FALSE(PathFileExists(folder + "4_\xd5\xc5\xc8\xfd.mdat")); // no empty file passes for a save
    struct stat info {};
    ASSERT_EQ(stat((folder + "3_Bob.mdat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u); // save data holds the warehouse password

    log.Reset();
    // With an empty map name and no callback, nothing is saved and nothing is logged.
    EXPECT_EQ(SaveAllPlayerData(*m_Manager, exeDir, "", nullptr), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ServerClose, SaveAllOfEveryPlayerWrittenSaysOK) {
    Login(3, "Bob");
    LogCapture log;
    // With every online player written, the summary line is the OK message.
    EXPECT_EQ(SaveAllPlayerData(*m_Manager, m_Dir.Path() + "/", "MapA_1", [](Player&) { return std::string("x"); }),
              1);
    EXPECT_TRUE(log.Has(LogLevel::Notice, "Saving Players OK!"));
}

TEST(SaveFileNamePartTest, BytesThatLeaveTheFolderBecomeUnderscores) {
    struct Case {
        std::string name;
        std::string part;
    };
    // Slashes, backslashes, a name made only of dots, and control bytes including DEL each become
    // one underscore per byte; high bytes pass through unchanged.
    for (const Case& c : std::vector<Case>{{"Ann", "Ann"},
                                           {"a/b\\c", "a_b_c"},
                                           {"..", "__"},
                                           {".", "_"},
                                           {std::string("x\ny\x7f", 4), "x_y_"},
                                           {"\xd5\xc5\xc8\xfd", "\xd5\xc5\xc8\xfd"}})
        EXPECT_EQ(SaveFileNamePart(c.name), c.part) << c.name;
}

TEST(ServerSettings, DailySaveTimeOfDay) {
    struct Case {
        const char* Text;
        std::optional<int> Seconds;
    };
    // The hour must be 0 to 23, and the minutes and optional seconds 0 to 59, joined by colons, so
    // 23:59:59 gives 23*3600 + 59*60 + 59 = 86399. A missing part, an extra part, letters or a
    // field out of range yield nullopt.
    const Case cases[] = {
        {"1:00:00", 3600},           {"1:00", 3600},        {"23:59:59", 86399},     {"0:0", 0},
        {"25:00", std::nullopt},     {"1:60", std::nullopt}, {"1", std::nullopt},     {"", std::nullopt},
        {"1:00:00:00", std::nullopt}, {"1:", std::nullopt},  {"a:00", std::nullopt}, {"100:00", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTimeOfDay(c.Text), c.Seconds) << c.Text;
}
