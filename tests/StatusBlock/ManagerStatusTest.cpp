/*
 * Tests the map server's status block, a 2200-byte named shared memory area that the map manager
 * also reads and writes. The writer fills the server's counters at fixed offsets once more than a
 * second has passed. Within any frame it takes the manager's administrator command and its close
 * and initialise requests, clearing each field after use. Error text, error time and log texts go
 * into their own fields. StatusBlock runs a world manager on the loop fixture with
 * FakeStatusSources answering the log and script queries, while ManagerView opens the same block
 * from the test's side so fields can be set and read by offset.
 */
#include "GameLogic/GameWorld/Manager/MapServerData.h"
#include "GameLogic/Logic/ManagerStatus.h"
#include "tests/GameLoop/LoopFixture.h"
#include "tests/StatusBlock/ManagerView.h"
#include "tests/support/LogCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Returns values the tests set and records resets and queued commands so tests can count them.
class FakeStatusSources final : public IManagerStatusSources {
public:
    void GetLogCounters(uint8_t (&counters)[LogCounterCount]) override {
        for (int i = 0; i < LogCounterCount; ++i)
            counters[i] = Counters[i];
    }
    std::string GetLogStatusText1() override { return Text1; }
    std::string GetLogStatusText2() override { return Text2; }
    void ResetLogErrorState() override { ++Resets; }
    int GetXMLCount() override { return XMLCount; }
    void AddDebugCommand(const std::string& text) override { Commands.push_back(text); }

    // These values appear byte for byte from offset 2132; the 255 checks that a full byte passes
    // unchanged.
    uint8_t Counters[LogCounterCount] = {11, 12, 13, 14, 15, 16, 255};
    std::string Text1;
    std::string Text2;
    int Resets = 0;
    int XMLCount = 0;
    std::vector<std::string> Commands;
};

// A world manager on the fake libraries whose status block is this test process's own.
class StatusBlock : public LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        // Removes any block of that name left from an earlier run, so every test starts from a
        // fresh block; TearDown removes it again after the view is closed.
        CSharedMem::Remove(BlockName());
        m_Manager->SetServerName(m_ServerName);
        m_Manager->SetMapID(kMapID);
        m_Manager->SetFirstPlayerLogin(true); // frames every period, not once an idle period
        Logic()->SetStatusSources(&m_Sources);
    }
    void TearDown() override {
        // The view is dropped before the fixture tears down and the block is removed.
        m_View.reset();
        LoopFixture::TearDown();
        CSharedMem::Remove(BlockName());
    }
    // For example, server "StatusTest4242" and map 1001 give "StatusTest4242_1001_Config".
    std::string BlockName() const { return m_ServerName + "_1001_Config"; }
    // Makes the server's block and opens the manager's view of it.
    ManagerView& CreateBlock() {
        m_Manager->CreateMapServerData();
        m_View = std::make_unique<ManagerView>(BlockName());
        EXPECT_TRUE(m_View->IsOpen());
        return *m_View;
    }

    static constexpr int kMapID = 1001;
    // The process id keeps the blocks of test processes running at the same time apart.
    std::string m_ServerName = "StatusTest" + std::to_string(getpid());
    FakeStatusSources m_Sources;
    std::unique_ptr<ManagerView> m_View;
};

TEST_F(StatusBlock, TheBlockIsNamedAfterTheServerAndTheRealMapIdAndStartsEmpty) {
    EXPECT_EQ(MapServerData::BlockName("MapA", 1001), "MapA_1001_Config");
    ManagerView& view = CreateBlock();
    // A freshly made block is all zero bytes.
    EXPECT_EQ(view.Size(), 2200u);
    EXPECT_EQ(view.Bytes(0, 2200), std::string(2200, '\0'));
    EXPECT_NE(m_Manager->GetMapServerData()->GetData(), nullptr);
}

TEST_F(StatusBlock, AWriteFillsEveryFieldTheMapManagerReadsAtItsOffset) {
    ManagerView& view = CreateBlock();
    // Offset 32 belongs to the map manager, so the writer must leave it.
    view.SetU32(32, 0xDEADBEEF); // the manager's own word
    m_Manager->GetPlayerManager()->SetMaxPlayerCount(321);
    m_Manager->SetMapServerState(2);
    m_Manager->CreateGameWorlds(3);
    ASSERT_NE(m_Manager->GetEmptyMap(), nullptr);
    Player* online = m_Manager->GetPlayerManager()->AddPlayer(1);
    online->SetID(700);
    m_Manager->GetPlayerManager()->RegistPlayer(online);
    // Counts toward pool use, so offset 56 reads 2, but not toward registered players, so offset 4
    // reads 1.
    m_Manager->GetPlayerManager()->AddPlayer(2); // taken from the pool, not registered
    m_Libs.HeldPackets = 4567;
    m_Sources.XMLCount = 9;
    ASSERT_EQ(StepAt(m_Now), 0);

    struct Field {
        size_t offset;
        uint32_t value;
        const char* what;
    };
    for (const Field& f : std::vector<Field>{{4, 1, "registered players"},
                                             {8, 321, "player limit"},
                                             {16, 0, "item pool in use"},
                                             {20, 0, "item pool held"},
                                             {24, 2, "server state"},
                                             {28, 1, "written 1"},
                                             {32, 0xDEADBEEF, "not touched"},
                                             {36, 0, "window handle"},
                                             {40, static_cast<uint32_t>(getpid()), "process id"},
                                             {44, 9, "XML cache entries"},
                                             {48, 4567, "held packets"},
                                             {52, 1, "copies in use"},
                                             {56, 2, "players in use in the pool"},
                                             {60, 0, "item records"}})
        EXPECT_EQ(view.U32(f.offset), f.value) << f.what << " at " << f.offset;
    // At least the two players; the exact count is the manager's own.
    EXPECT_GE(view.U32(0), 2u) << "live game objects";
    EXPECT_EQ(view.U32(0), static_cast<uint32_t>(m_Manager->GetGameObjCount()));
    EXPECT_EQ(view.U32(12), static_cast<uint32_t>(Logic()->GetFPS()));
    EXPECT_EQ(view.F32(64), 0.0f) << "backup cost";
    // The seven log counters, one byte each, starting at 2132.
    EXPECT_EQ(view.Bytes(2132, 7), std::string("\x0B\x0C\x0D\x0E\x0F\x10\xFF", 7)) << "log counters";
    // Outside the log-error state the texts are not written.
    EXPECT_EQ(view.Bytes(2139, 61), std::string(61, '\0'));
}

TEST_F(StatusBlock, TheBlockIsWrittenOnlyWhenMoreThanASecondPassed) {
    ManagerView& view = CreateBlock();
    const uint32_t t0 = m_Now;
    ASSERT_EQ(StepAt(t0), 0);
    EXPECT_EQ(view.U32(28), 1u);
    struct Case {
        uint32_t after;
        bool written;
    };
    // Frames of the step, each more than a frame period after the last.
    for (Case c : std::vector<Case>{{500, false}, {1001, true}, {1501, false}, {2002, true}}) {
        // 77 marks the state field, and a write puts the real state 0 back, so the field shows
        // whether a write happened. 500 and 1501 fall within a second of the writes at 0 and 1001,
        // while 1001 and 2002 come 1001 ms after them.
        view.SetU32(24, 77);
        ASSERT_EQ(StepAt(t0 + c.after), 0) << "a frame runs at " << c.after;
        EXPECT_EQ(view.U32(24), c.written ? 0u : 77u) << c.after;
    }
    // The writer on its own: exactly a second is not enough.
    for (Case c : std::vector<Case>{{3002, false}, {3003, true}, {3004, false}}) {
        view.SetU32(24, 77);
        // 3002 is exactly 1000 ms after the write at 2002 and is skipped; 3003 writes; 3004 is
        // only 1 ms after that.
        Logic()->UpdateManagerStatus(t0 + c.after);
        EXPECT_EQ(view.U32(24), c.written ? 0u : 77u) << c.after;
    }
}

TEST_F(StatusBlock, ACommandIsQueuedOnceBehindItsHeaderAndItsFieldIsEmptiedWhole) {
    ManagerView& view = CreateBlock();
    // The NUL ends the command, so the stale tail after it must not be taken.
    view.SetBytes(80, std::string("print('admin ran')\0stale tail", 29));
    LogCapture log;
    ASSERT_EQ(StepAt(m_Now), 0);
    // The command is queued once, behind the "Administrator Cmd" header line.
    EXPECT_EQ(m_Sources.Commands, std::vector<std::string>{"Administrator Cmd\r\nprint('admin ran')"});
    // The whole 1024-byte field is zeroed, tail included, so the next frame sees no command.
    EXPECT_EQ(view.Bytes(80, 1024), std::string(1024, '\0'));
    // 18 is the length of print('admin ran'); the header is not counted.
    EXPECT_EQ(log.Count("Administrator command queued, 18 bytes"), 1);
    ASSERT_EQ(StepAt(m_Now + 1001), 0);
    EXPECT_EQ(m_Sources.Commands.size(), 1u);

    // A command that fills its field without an end is taken whole and no further.
    m_Sources.Commands.clear();
    // The command field ends at 1104, where the error text starts. 1024 'a's with no NUL must be
    // taken as exactly 1024 bytes and not run on into the 'E's.
    view.Fill(80, 1024, 'a');
    view.Fill(1104, 16, 'E');
    ASSERT_EQ(StepAt(m_Now + 1001), 0);
    ASSERT_EQ(m_Sources.Commands.size(), 1u);
    EXPECT_EQ(m_Sources.Commands[0], "Administrator Cmd\r\n" + std::string(1024, 'a'));
    EXPECT_EQ(view.Bytes(80, 1024), std::string(1024, '\0'));
    EXPECT_EQ(view.Bytes(1104, 16), std::string(16, 'E'));

    // Without the client script loader behind it the command waits in the block.
    Logic()->SetStatusSources(nullptr);
    view.SetBytes(80, std::string("x = 1\0", 6));
    ASSERT_EQ(StepAt(m_Now + 1001), 0);
    EXPECT_EQ(view.Text(80, 1024), "x = 1");
    EXPECT_EQ(view.U32(28), 1u);
}

TEST_F(StatusBlock, TheLogErrorStateCarriesTheLogSinksTwoTexts) {
    ManagerView& view = CreateBlock();
    m_Sources.Text1 = "0123456789ABCDEFGHIJKLMN";
    m_Sources.Text2 = "2024-03-05 07:08:09";
    m_Manager->SetMapServerState(4);
    ASSERT_EQ(StepAt(m_Now), 0);
    // Only state 5 writes the log texts.
    EXPECT_EQ(view.Bytes(2139, 40), std::string(40, '\0')) << "state 4 leaves them alone";
    m_Manager->SetMapServerState(5);
    ASSERT_EQ(StepAt(m_Now + 1001), 0);
    // Each text field is 20 bytes, 19 characters and a NUL, so the 24-character Text1 is cut to
    // its first 19.
    EXPECT_EQ(view.Bytes(2139, 20), std::string("0123456789ABCDEFGHI\0", 20));
    EXPECT_EQ(view.Bytes(2159, 20), std::string("2024-03-05 07:08:09\0", 20));
    m_Sources.Text1 = "short";
    ASSERT_EQ(StepAt(m_Now + 1001), 0);
    // A shorter text zero-fills the rest of its field.
    EXPECT_EQ(view.Bytes(2139, 20), std::string("short") + std::string(15, '\0'));
    EXPECT_EQ(view.U32(24), 5u);
}

TEST_F(StatusBlock, AnExistingBlockKeepsTheManagersValuesUntilTheFirstWrite) {
    // The test makes the block first, holding a state, a cleared written flag, the manager's own
    // word and start option 1.
    auto made = std::make_unique<ManagerView>(BlockName(), true);
    ASSERT_TRUE(made->IsOpen());
    made->SetU32(24, 6);
    made->SetU32(28, 0);
    made->SetU32(32, 1234);
    made->SetU32(72, 1);
    m_Manager->CreateMapServerData();
    ManagerView view(BlockName());
    // Opening an existing block keeps its contents, and start option 1 is read from offset 72.
    EXPECT_EQ(view.U32(24), 6u);
    EXPECT_EQ(view.U32(28), 0u);
    EXPECT_EQ(view.U32(32), 1234u);
    EXPECT_EQ(m_Manager->GetMapServerData()->GetStartOption(), 1);
    ASSERT_EQ(StepAt(m_Now), 0);
    // The first write replaces the state and the written flag but leaves offsets 32 and 72.
    EXPECT_EQ(view.U32(24), 0u);
    EXPECT_EQ(view.U32(28), 1u);
    EXPECT_EQ(view.U32(32), 1234u);
    EXPECT_EQ(view.U32(72), 1u);
}

TEST_F(StatusBlock, CloseAndInitialisedRequestsAreServedInTheNextFrameAndCleared) {
    ManagerView& view = CreateBlock();
    ASSERT_EQ(StepAt(m_Now), 0);
    m_Manager->SetMapServerState(5);
    // Offset 68 is the close request and 2128 the initialise request; a nonzero value asks.
    view.SetU32(68, 1);
    view.SetU32(2128, 42);
    LogCapture log;
    // A frame within the status second still serves them.
    ASSERT_EQ(StepAt(m_Now + 100), 0);
    // The close request sets the manager's close flag. The initialise request moves state 5 to 3
    // and resets the log error state once. Both fields are cleared, and the close is logged.
    EXPECT_TRUE(m_Manager->GetCloseFlag());
    EXPECT_EQ(view.U32(68), 0u);
    EXPECT_EQ(m_Manager->GetMapServerState(), 3);
    EXPECT_EQ(m_Sources.Resets, 1);
    EXPECT_EQ(view.U32(2128), 0u);
    EXPECT_EQ(log.Count("Close asked by the map manager"), 1);

    m_Manager->SetCloseFlag(false);
    m_Manager->SetMapServerState(4);
    // Both request fields are now zero, so this frame changes nothing.
    ASSERT_EQ(StepAt(m_Now + 100), 0);
    EXPECT_FALSE(m_Manager->GetCloseFlag());
    EXPECT_EQ(m_Manager->GetMapServerState(), 4);
    EXPECT_EQ(m_Sources.Resets, 1);
}

TEST_F(StatusBlock, ScriptAndLogErrorsFillTheErrorTextAndTime) {
    ManagerView& view = CreateBlock();
    MapServerData* block = m_Manager->GetMapServerData();
    // 1500 bytes are more than the 1024-byte field at 1104 can hold.
    block->SetErrorText(std::string(1500, 'e'));
    // The last byte of the field stays the text's end.
    EXPECT_EQ(view.Bytes(1104, 1024), std::string(1023, 'e') + '\0');
    block->SetErrorText("NameError: x");
    // A shorter text zeroes the rest of its field, up to the initialise request at 2128, which
    // stays 0.
    EXPECT_EQ(view.Bytes(1104, 13), std::string("NameError: x\0", 13));
    EXPECT_EQ(view.Bytes(1117, 1011), std::string(1011, '\0'));
    EXPECT_EQ(view.U32(2128), 0u);

    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 8;
    time.tm_sec = 9;
    block->SetErrorTime(time);
    // The time field is 21 bytes; the ISO text uses 19 of them and the rest are NULs.
    EXPECT_EQ(view.Bytes(2179, 21), std::string("2024-03-05T07:08:09\0\0", 21));
    time.tm_year = 12345 - 1900;
    block->SetErrorTime(time);
    // A five-digit year makes the text 20 characters long, so it is cut to 19 and the seconds lose
    // their last digit.
    EXPECT_EQ(view.Bytes(2179, 21), std::string("12345-03-05T07:08:0\0\0", 21));
    block->SetErrorTime(std::time(nullptr));
    EXPECT_EQ(view.Text(2179, 21).size(), 19u);
    // A current date has a four-digit year, so the text is 19 long with 'T' at index 10.
    EXPECT_EQ(view.Byte(2179 + 10), 'T');
}

TEST_F(StatusBlock, ABlockThatCannotBeMadeLeavesEveryWriterAndReaderInert) {
    // The manager's block is open to other users: the server refuses it and runs nothing from it.
    ManagerView made(BlockName(), true, 0644);
    ASSERT_TRUE(made.IsOpen());
    made.SetU32(24, 6);
    made.SetU32(68, 1);
    made.SetU32(72, 1);
    made.SetBytes(80, std::string("print(1)\0", 9));
    made.SetU32(2128, 1);
    const std::string before = made.Bytes(0, 2200);
    LogCapture log;
    m_Manager->CreateMapServerData();
    // errno 13 is EACCES, logged together with the block name.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "CSharedMem::CSharedMem CreateFileMapping fail,name=" + BlockName() +
                                               ",errorno=13 errorInfo=Permission denied"))
        << log.Count("CSharedMem");
    MapServerData* block = m_Manager->GetMapServerData();
    ASSERT_NE(block, nullptr);
    // The block object exists but holds no data, and each reader gives its empty answer.
    EXPECT_EQ(block->GetData(), nullptr);
    EXPECT_EQ(block->GetStartOption(), 0);
    EXPECT_TRUE(block->TakeAdminCommand().empty());
    EXPECT_FALSE(block->TakeCloseRequest());
    EXPECT_FALSE(block->TakeInitRequest());
    block->SetErrorText("text");
    block->SetErrorTime(std::time(nullptr));
    m_Manager->SetMapServerState(1);
    for (uint32_t after : {0u, 1001u, 2002u})
        ASSERT_EQ(StepAt(m_Now + after), 0);
    // Three frames over two seconds leave every byte as the test wrote it, and no request or
    // command reaches the manager.
    EXPECT_EQ(made.Bytes(0, 2200), before);
    EXPECT_TRUE(m_Sources.Commands.empty());
    EXPECT_EQ(m_Sources.Resets, 0);
    EXPECT_FALSE(m_Manager->GetCloseFlag());
    EXPECT_EQ(m_Manager->GetMapServerState(), 1);
}

TEST_F(StatusBlock, TheStartOptionDecidesWhetherTheDataRequesterReloadsEveryScript) {
    struct Case {
        bool requester;
        uint32_t option;
        int reloads;
        size_t reloadQuests;
    };
    ManagerView& view = CreateBlock();
    // The data requester with option 0 asks for one full reload; with option 1 it skips that and
    // runs ReloadQuests. A server that is not the requester runs ReloadQuests with option 0 as
    // well.
    for (Case c : std::vector<Case>{{true, 0, 1, 0}, {true, 1, 0, 1}, {false, 0, 0, 1}}) {
        // Each case starts from a fresh world and fresh bindings, so counts do not carry over.
        FakeWorldBindings::Get().Reset();
        WorldFixture::TearDown();
        WorldFixture::SetUp();
        m_Manager->SetServerName(m_ServerName);
        m_Manager->SetMapID(kMapID);
        m_Manager->CreateMapServerData();
        // Written after CreateMapServerData and before OnMapServerStartOK, which is where the
        // option is read.
        view.SetU32(72, c.option);
        m_Manager->SetDataRequester(c.requester);
        m_Manager->OnMapServerStartOK();
        const auto& init = FakeWorldBindings::Get().InitScripts;
        EXPECT_EQ(FakeWorldBindings::Get().ReloadRequests, c.reloads) << c.requester << c.option;
        EXPECT_EQ(static_cast<size_t>(std::count(init.begin(), init.end(), "ReloadQuests")), c.reloadQuests)
            << c.requester << c.option;
    }
}

} // namespace
