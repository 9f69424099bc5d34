// Script views and handles of game objects outside the interpreter.
#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Views/Team/IPY_Team.h"

#include <gtest/gtest.h>

// A team's views survive its clear (scripts keep teams they clear); its destruction makes every view
// and handle of it stale, and a new team gets fresh ones.
TEST(Team, ScriptBindingsLastUntilTheTeamGoes) {
    const int anchorsBefore = ScriptTarget::GetLiveCount();
    const int viewsBefore = ScriptViewBase::GetLiveCount();
    {
        auto* team = new Team;
        IPY_Team* view = team->GetInterface();
        EXPECT_EQ(team->GetInterface(), view);
        EXPECT_EQ(view->GetInstance(), team);
        view->AddScriptRef(); // as a script proxy kept past the team
        // What a handle holds: the team and its anchor of that moment.
        ScriptAnchor* handleAnchor = team->GetScriptTarget().Anchor();
        ScriptTarget::AddRef(handleAnchor);

        team->Clear();
        EXPECT_EQ(view->GetInstance(), team);
        EXPECT_EQ(team->GetInterface(), view);

        delete team;
        EXPECT_EQ(view->GetInstance(), nullptr);
        Team next;
        IPY_Team* fresh = next.GetInterface();
        EXPECT_NE(fresh, view);
        EXPECT_EQ(fresh->GetInstance(), &next);
        view->SetInstance(&next, handleAnchor); // a kept handle, whatever address it names
        EXPECT_EQ(view->GetInstance(), nullptr);
        view->SetInstance(&next, next.GetScriptTarget().Anchor());
        EXPECT_EQ(view->GetInstance(), &next);
        view->SetInstance(nullptr, nullptr);
        EXPECT_EQ(view->GetInstance(), nullptr);
        ScriptTarget::Release(handleAnchor);
        view->ReleaseScriptRef();
    }
    EXPECT_EQ(ScriptTarget::GetLiveCount(), anchorsBefore);
    EXPECT_EQ(ScriptViewBase::GetLiveCount(), viewsBefore);
}
