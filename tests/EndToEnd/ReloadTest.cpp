// The GameServer's reload of the shared game data (system packet 19) through the running server. The
// tables are the run folder's files: a new version reads them again, and an item a player holds reads
// what a new item of its type reads; the version the process holds reads nothing. Tables or data that
// do not read are said in one line, the loaded tables stay, and the server stays healthy. A client's
// machine note (1/32) evaluates one expression on the player's view (HarnessOrders.py).
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace e2e;

constexpr uint32_t kHolderID = 741;
constexpr uint32_t kSession = 0x74;
constexpr uint16_t kIndex = 4;
const std::string kStateReport = Bytes({8, 7, 0, 0xE9, 0x03, 0, 0}); // the state of map 1001

// The herbs row of the sample item table as it ships, and the same row renamed and raised to level 4.
const std::string kHerbs = "Healing Herb\t1001\t\t0\t3001\t1\t";
const std::string kMendingHerbs = "Mending Herb\t1001\t\t0\t3001\t4\t";

// Name and level of the held herbs (slot 0 of the item pack) and of herbs made now.
const std::string kReadHerbs =
    "(lambda held, made: (held.GetName(), held.GetLV(), made.GetName(), made.GetLV(), made.Clear()))"
    "(p.GetItemManager().GetPack(2).GetAt(0).GetItem(), __import__('IPY_SingleItem').IPY_ItemFactory()"
    ".CreateItem(3001))";

// The reload packet: the type, five unused bytes and the zlib stream of the version and table bytes.
std::string ReloadPacket(uint32_t version) {
    std::string stream;
    const std::string data = Le(version, 4) + "item, store and shop bytes";
    EXPECT_TRUE(DataSaveWriter::Compress(data.data(), data.size(), stream));
    return Bytes({19, 0, 0, 0, 0, 0}) + stream;
}

class ReloadServer {
public:
    ServerHarness Server;
    int Pool = -1;

    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(Server));
        const std::string herbs = ItemRecord(kHolderID, 3001, 2, 0, "{}");
        Pool = LogIn(Server, kIndex, kSession, SavedBody(kHolderID, "Rue", ListsWithItems(herbs, 1)));
        ASSERT_GE(Pool, 0) << Server.Log();
        ASSERT_TRUE(Welcome(Server, Pool, kSession)) << Server.OutputAndLog();
    }

    std::string ItemTable() const { return ReadFile(Server.Folder() + "/GameData/Item.txt"); }
    void WriteItemTable(const std::string& table) { Server.Write("GameData/Item.txt", table); }

    // Sends the reload and waits for its n-th closing line: done, or refused.
    void Reload(const std::string& packet, const std::string& closing, size_t n) {
        ASSERT_TRUE(Server.GameServer().SendServerRecord(packet));
        ASSERT_TRUE(Server.WaitForCount(closing, n)) << Server.OutputAndLog();
    }

    // Evaluates the expression on the player's view and answers the script's line.
    std::string Run(const std::string& expression) {
        return RunOnPlayer(Server, Pool, kSession, kIndex, m_NextCase++, expression);
    }

    size_t ErrorLines() const { return CountText(Server.Log(), "ERROR\t"); }
    bool ReportedErrorState() { return !StartingWith(Server, 6, kStateReport + Bytes({5})).empty(); }

private:
    uint32_t m_NextCase = 1;
};
} // namespace

// A new version reads the changed item table: the held herbs and new herbs both read the new row. The
// same version sent again is a refresh that reads nothing: a change made after it waits for the next
// version.
TEST(Reload, ANewVersionRereadsTheItemTableForHeldAndNewItems) {
    ReloadServer world;
    ASSERT_NO_FATAL_FAILURE(world.Start());
    EXPECT_EQ(world.Run(kReadHerbs), "('Healing Herb', 1, 'Healing Herb', 1, None)");
    const size_t errors = world.ErrorLines();

    std::string table = world.ItemTable();
    ASSERT_NE(table.find(kHerbs), std::string::npos) << table;
    const std::string shipped = table;
    table.replace(table.find(kHerbs), kHerbs.size(), kMendingHerbs);
    world.WriteItemTable(table);
    ASSERT_NO_FATAL_FAILURE(world.Reload(ReloadPacket(7), "MapID = 1001, gmReloadGameData OK!", 1));
    const std::string log = world.Server.Log();
    for (const char* line : {"MapID = 1001, gmReloadGameData!", "MapID = 1001 ReInit Share Memory\n",
                             "Reciving VornItem Data... OK!", "Reciving VornDBStoreItemManager Data... OK!",
                             "Reciving VornShopItem Data... OK!", "MapID = 1001 ReInit Share Memory OK!"})
        EXPECT_EQ(CountText(log, line), 1u) << line << "\n" << log;
    EXPECT_EQ(world.Run(kReadHerbs), "('Mending Herb', 4, 'Mending Herb', 4, None)");

    world.WriteItemTable(shipped);
    ASSERT_NO_FATAL_FAILURE(world.Reload(ReloadPacket(7), "MapID = 1001, gmReloadGameData OK!", 2));
    EXPECT_EQ(world.Server.Count("MapID = 1001 Refresh Share Memory OK!"), 1u) << world.Server.Log();
    EXPECT_EQ(world.Server.Count("ReInit Share Memory OK!"), 1u);
    EXPECT_EQ(world.Run(kReadHerbs), "('Mending Herb', 4, 'Mending Herb', 4, None)");
    ASSERT_NO_FATAL_FAILURE(world.Reload(ReloadPacket(8), "MapID = 1001, gmReloadGameData OK!", 3));
    EXPECT_EQ(world.Run(kReadHerbs), "('Healing Herb', 1, 'Healing Herb', 1, None)");
    EXPECT_EQ(world.ErrorLines(), errors) << world.Server.Log();
    EXPECT_FALSE(world.ReportedErrorState());
}

// A reload whose table or data does not read says why in one warning line; the items keep reading the
// tables loaded before and the server stays out of its error state. The same version sent again once
// the table reads is read.
TEST(Reload, TablesOrDataThatDoNotReadKeepTheLoadedTables) {
    ReloadServer world;
    ASSERT_NO_FATAL_FAILURE(world.Start());
    const size_t errors = world.ErrorLines();
    const std::string shipped = world.ItemTable();
    std::string table = shipped;
    table.replace(table.find(kHerbs), kHerbs.size(), "Mending Herb\t1001\t\t0\t3001\tfour\t");
    world.WriteItemTable(table);

    const std::string kept = "WARNING\tMapID = 1001, gmReloadGameData: the tables stay as they were (version 9): ";
    ASSERT_NO_FATAL_FAILURE(world.Reload(ReloadPacket(9), kept, 1));
    const std::string log = world.Server.Log();
    const size_t at = log.find(kept);
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find("GameData/Item.txt refused: line 2: "), std::string::npos) << line;
    EXPECT_EQ(world.Server.Count("ReInit Share Memory OK!"), 0u);
    EXPECT_EQ(world.Server.Count("gmReloadGameData OK!"), 0u);
    EXPECT_EQ(world.Run(kReadHerbs), "('Healing Herb', 1, 'Healing Herb', 1, None)");

    // Data that is no zlib stream, and a stream too short to hold a version.
    struct Case {
        const char* Name;
        std::string Packet;
        const char* Why;
    };
    std::string empty;
    ASSERT_TRUE(DataSaveWriter::Compress("ab", 2, empty));
    const std::vector<Case> cases = {
        {"not zlib", Bytes({19, 0, 0, 0, 0, 0}) + "tables", "the stream is damaged"},
        {"cut short", ReloadPacket(10).substr(0, 12), "the stream is cut short"},
        {"no version", Bytes({19, 0, 0, 0, 0, 0}) + empty, "it inflates to 2 bytes, without a version"},
    };
    const std::string refused =
        "WARNING\tMapID = 1001, gmReloadGameData: the data is refused, the tables stay as they were: ";
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(world.Reload(cases[i].Packet, refused, i + 1)) << cases[i].Name;
        EXPECT_EQ(world.Server.Count(refused + cases[i].Why), 1u) << cases[i].Name << "\n" << world.Server.Log();
    }
    EXPECT_EQ(world.ErrorLines(), errors) << world.Server.Log();
    EXPECT_FALSE(world.ReportedErrorState());

    table.replace(table.find("four"), 4, "4");
    world.WriteItemTable(table);
    ASSERT_NO_FATAL_FAILURE(world.Reload(ReloadPacket(9), "MapID = 1001, gmReloadGameData OK!", 1));
    EXPECT_EQ(world.Server.Count("MapID = 1001 ReInit Share Memory OK!"), 1u);
    EXPECT_EQ(world.Run(kReadHerbs), "('Mending Herb', 4, 'Mending Herb', 4, None)");
}
