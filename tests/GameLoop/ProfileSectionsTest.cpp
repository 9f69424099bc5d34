// The frame step and the controllers bracket their parts in the profiler's sections, which the
// console's profile page shows as the GUI thread's tree.
#include "ShareDefine/Binding/Profile.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "tests/GameLoop/LoopFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
using ProfileSections = LoopFixture;

CZK_ProfileManager* ThisThreadsTree() {
    CProfile* profile = CProfile::GetInstance();
    for (int i = 0; i < profile->GetCount(); ++i)
        if (profile->GetAt(i)->GetThreadID() == static_cast<uint32_t>(gettid()))
            return profile->GetAt(i);
    return nullptr;
}

// Every node below the root as "parent/child" paths, depth first.
void Paths(const CZK_ProfileNode* node, const std::string& prefix, std::vector<std::string>& out) {
    for (int i = 0; i < node->GetChildCount(); ++i) {
        const CZK_ProfileNode* child = node->GetChildAt(i);
        out.push_back(prefix + child->GetName());
        Paths(child, prefix + child->GetName() + "/", out);
    }
}

bool Has(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}
} // namespace

TEST_F(ProfileSections, AFrameIsBracketedByPartAndByControler) {
    SetProfilingEnabled(true);
    if (CZK_ProfileManager* earlier = ThisThreadsTree())
        earlier->Reset();
    Logic()->InitGameControlers("/backup/MapA_1");
    m_Manager->SetFirstPlayerLogin(true);
    m_Manager->CreateGameWorlds(1);
    // A frame whose every controller tick is due: the clock is far past their start.
    ASSERT_EQ(StepAt(m_Now + 60000), 0);
    CZK_ProfileManager* tree = ThisThreadsTree();
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> paths;
    Paths(tree->GetRoot(), "", paths);
    for (const char* path :
         {"ProcessServerPacket", "GameLogicThread::Process/m_MapServerLoginControler",
          "GameLogicThread::Process/m_LoginControler", "GameLogicThread::Process/m_DataSaveControler",
          "GameLogicThread::ProcessPacket", "GameLogicThread::ProcessGameWorld/m_PlayerControler",
          "GameLogicThread::ProcessGameWorld/m_PlayerControler/PlayerControler::ProcessAllPlayer",
          "GameLogicThread::ProcessGameWorld/m_PlayerControler/PlayerControler::ProcessAllPlayer/"
          "PlayerControler::ProcessRefreshView",
          "GameLogicThread::ProcessGameWorld/m_PlayerControler/PlayerControler::ProcessPlayerState",
          "GameLogicThread::ProcessGameWorld/NPCControler::RunNPCRefreshPoint",
          "GameLogicThread::ProcessWorldPythonLogic"})
        EXPECT_TRUE(Has(paths, path)) << path;
    // Every bracket closed: the frame's sections hang under the root, nothing is left open.
    EXPECT_EQ(tree->GetCurrent(), tree->GetRoot());
    const CZK_ProfileNode* frame = nullptr;
    for (int i = 0; i < tree->GetRoot()->GetChildCount(); ++i)
        if (tree->GetRoot()->GetChildAt(i)->GetName() == "GameLogicThread::ProcessPacket")
            frame = tree->GetRoot()->GetChildAt(i);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetCallCount(), 1);
}
