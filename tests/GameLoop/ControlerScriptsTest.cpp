/*
 * Checks that the copy-level controllers put script work on the client script loader only when
 * their ticks fall due. SetUp writes a Script.ini that registers three controller classes with the
 * loader. TearDown points the loader at a file that is never written. The test steps the loop at
 * chosen times and compares each background queue's size with the size it had before any step.
 */
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "tests/GameLoop/LoopFixture.h"

namespace {
// The client loader knows the controllers' script classes for the test's life.
class ControlerScripts : public LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        std::string ini;
        // Each name becomes its own section. All three sections name the same script file and
        // function, and the section name doubles as the class name.
        for (const char* name : {"PlayerControler", "NPCRefreshControler", "MapItemControler"})
            ini += std::string("[") + name + "]\nScriptName=Controlers.py\nRegType=1\nClassName=" + name +
                   "\nFuncName=Run\n";
        ASSERT_TRUE(Loader()->LoadScriptConfig("", m_Dir.Write("Script.ini", ini), m_Dir.Path() + "/"));
    }
    void TearDown() override {
        // none.ini is never written by the fixture. The return value is ignored because only the
        // test's own configuration has to stop being loaded.
        Loader()->LoadScriptConfig("", m_Dir.Path() + "/none.ini", m_Dir.Path() + "/");
        LoopFixture::TearDown();
    }
    static ScriptLoader* Loader() { return GetClientScriptLoader(); }
    int Queued(ScriptLoader::QueueIndex queue) { return Loader()->QueueSize(queue); }
};
} // namespace

TEST_F(ControlerScripts, CopyControlersQueueTheirScriptsOnTheirTicks) {
    m_Manager->SetFirstPlayerLogin(true);
    m_Manager->CreateGameWorlds(1);
    MapCopyPlayerManager* copyPlayers = m_Manager->GetGameWorldByIndex(0)->GetMapCopyPlayerManager();
    Player* player = m_Manager->GetPlayerManager()->AddPlayer(1);
    // Queue sizes are read before any step, so every check below is relative to these baselines
    // and not to zero.
    const uint32_t t0 = m_Now;
    const int playerAsks = Queued(ScriptLoader::PlayerBackgroundQueue);
    const int refreshAsks = Queued(ScriptLoader::NPCRefreshBackgroundQueue);

    // An empty copy is never due.
    ASSERT_EQ(StepAt(t0 + 201), 0);
    EXPECT_EQ(copyPlayers->GetActivePlayerCount(), 0);
    EXPECT_EQ(Queued(ScriptLoader::PlayerBackgroundQueue), playerAsks);

    player->SetID(9);
    copyPlayers->AddPlayer(player);
    // 402 is 201 past the previous step, beyond the player controller's 200 interval. The player
    // queue grows by one, while the NPC refresh queue stays as it was.
    ASSERT_EQ(StepAt(t0 + 402), 0);
    EXPECT_EQ(copyPlayers->GetActivePlayerCount(), 1);
    EXPECT_EQ(Queued(ScriptLoader::PlayerBackgroundQueue), playerAsks + 1);
    EXPECT_EQ(Queued(ScriptLoader::NPCRefreshBackgroundQueue), refreshAsks);

    // 3001 is past 3000, the NPC controller's last construction interval checked in
    // ControlersTest, so the refresh queue grows by one.
    ASSERT_EQ(StepAt(t0 + 3001), 0);
    EXPECT_EQ(Queued(ScriptLoader::NPCRefreshBackgroundQueue), refreshAsks + 1);
}
