// The summon view through the running server (HarnessSummons.py, run by a client's machine note): the
// entries it has of its own and a summon the pool hands out again.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace e2e;

constexpr uint32_t kSession = 0x75;
constexpr uint16_t kIndex = 5;

struct SummonWorld {
    ServerHarness Server;
    int Pool = -1;
    uint32_t NextCase = 1;

    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(Server));
        Pool = LogIn(Server, kIndex, kSession, SavedBody(751, "Sly"));
        ASSERT_GE(Pool, 0) << Server.Log();
        ASSERT_TRUE(Welcome(Server, Pool, kSession)) << Server.OutputAndLog();
    }
    std::string Run(const std::string& call) {
        return RunOnPlayer(Server, Pool, kSession, kIndex, NextCase++, "__import__('HarnessSummons')." + call);
    }
};
} // namespace

// The forbidden skill types, the abnormal state and the rebirth are the summon view's own entries: a
// view without a summon refuses each with its own check, and on a summon they reach the summon, as its
// NPC view reads.
TEST(SummonView, TheSummonViewHasItsOwnForbiddenTypesAbnormalStateAndReborn) {
    SummonWorld world;
    ASSERT_NO_FATAL_FAILURE(world.Start());
    const size_t ownChecks = world.Server.Count("assert fail: (m_SummonInstance)");
    const size_t npcChecks = world.Server.Count("assert fail: (m_Instance)");
    EXPECT_EQ(world.Run("entries()"), "missing - raised");
    EXPECT_TRUE(world.Server.WaitForCount("assert fail: (m_SummonInstance)", ownChecks + 9)) << world.Server.Log();
    EXPECT_EQ(world.Server.Count("assert fail: (m_Instance)"), npcChecks);
    EXPECT_EQ(world.Run("forwards(p)"), "(True, 1, 9, -1, 0, 3, 1, 0, 3)");
}

// A summon back in the pool holds none of its skills: handed out again, a type that does not exist
// leaves it with no skills instead of the last type's.
TEST(SummonView, ASummonHandedOutAgainStartsWithoutTheLastTypesSkills) {
    SummonWorld world;
    ASSERT_NO_FATAL_FAILURE(world.Start());
    const std::string line = world.Run("reuse(p)");
    const size_t space = line.find(' ');
    const std::string id = line.substr(0, space);
    EXPECT_NE(line.substr(space + 1, line.find(' ', space + 1) - space - 1), "-") << line;
    EXPECT_EQ(line.substr(line.find(' ', space + 1) + 1), id + " -") << line;
}
