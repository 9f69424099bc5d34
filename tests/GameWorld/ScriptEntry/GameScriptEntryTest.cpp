/*
 * Drives the script entry points against a test script that records each call it receives. The
 * suite loads the script configuration into the client script loader once. Each test first drains
 * that record through Take, then compares the drained record as printed text. Player events wait
 * in the loader's player message queue until ProcessFrame, while fly-object scripts and item
 * user-data parsing reach the script at once. A class script missing from the configuration is
 * logged as a warning and is neither queued nor called.
 */
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/PythonHost/PyObj.h"
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <Python.h>

#include "tests/support/PythonLeakSuppressions.h"

namespace {
std::string Script() { return TestDataDir() + "/scriptentry/Script/EntryPoints.py"; }

class GameScriptEntry : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the loaded scripts and anything they record are shared by
    // every test.
    static void SetUpTestSuite() {
        ASSERT_TRUE(CPythonScriptEx::GetInstance()->IsReady());
        ScriptLoader* loader = GetClientScriptLoader();
        ASSERT_TRUE(loader->LoadScriptConfig("", TestDataDir() + "/scriptentry/Script.ini",
                                             TestDataDir() + "/scriptentry/Script/"));
        loader->SetLoaded(true);
    }
    // Discards calls left over from earlier tests, so each test sees only its own.
    void SetUp() override { TakeCalls(); }

    static std::string TakeCalls() {
        // Take is called with no arguments. A failed call reads "(failed)", which matches no
        // expectation, and Py_XDECREF releases the new reference and accepts null.
        PyObject* r = CPythonScriptEx::GetInstance()->CallFunction(Script(), "Take", nullptr);
        std::string text = r ? PyObjectToText(r) : "(failed)";
        Py_XDECREF(r);
        return text;
    }
};
} // namespace

TEST_F(GameScriptEntry, PlayerEventsRunInALaterFrame) {
    // Queueing alone calls nothing; the frame then delivers both events in queue order.
    QueuePlayerEvent(7, 801, GameScriptEvent::PlayerLogin, 5);
    QueuePlayerEvent(8, 802, GameScriptEvent::PlayerChangeAction, 9);
    EXPECT_EQ(GetClientScriptLoader()->QueueSize(ScriptLoader::PlayerMessageQueue), 2);
    EXPECT_EQ(TakeCalls(), "[]");
    GetClientScriptLoader()->ProcessFrame(100, 1, 1, 1);
    EXPECT_EQ(TakeCalls(), "[('event', 7, 5), ('event', 8, 9)]");

    LogCapture log;
    // PlayerDisconnect has no class script, so the lookup warns and nothing is queued; the queue
    // that the frame emptied stays at zero.
    QueuePlayerEvent(7, 801, GameScriptEvent::PlayerDisconnect, 6);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "ScriptLoader::FindClassScript, curScript Name = PlayerDisconnect"));
    EXPECT_EQ(GetClientScriptLoader()->QueueSize(ScriptLoader::PlayerMessageQueue), 0);
}

TEST_F(GameScriptEntry, FlyObjectScriptsCalledAtOnce) {
    // 3000000000 is above the int range and comes back unchanged, so the value reaches the script
    // as unsigned.
    EXPECT_TRUE(CallFlyObjScript(GameClassScript::FlyObjAttack, 12, 3000000000u));
    EXPECT_EQ(TakeCalls(), "[('attack', 12, 3000000000)]");

    LogCapture log;
    EXPECT_FALSE(CallFlyObjScript(GameClassScript::FlyObjBombOnArrive, 12, 1));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "ScriptLoader::FindClassScript, curScript Name = FlyObjBombOnArrive"));
    EXPECT_EQ(TakeCalls(), "[]");
}

TEST_F(GameScriptEntry, ParseItemUserDataAnswersADictionary) {
    CPyDictObj dict;
    // Two braced groups merge into one dictionary, and its keys and values come back as strings.
    ASSERT_TRUE(CallParseItemUserData("{3:[10,20]}{4:[7]}", dict));
    CPyListObj keys = dict.Keys();
    ASSERT_EQ(keys.Size(), 2);
    EXPECT_EQ(keys[0].AsString(), "3");
    CPyListObj values(dict["3"]);
    ASSERT_EQ(values.Size(), 2);
    EXPECT_EQ(values[1].AsString(), "20");

    // Game text crosses both ways unchanged, GB2312 and stray bytes alike.
    const std::string text = "\xC4\xE3\xBA\xC3\xFF";
    CPyDictObj echo;
    ASSERT_TRUE(CallParseItemUserData(text, echo));
    EXPECT_EQ(CPyListObj(echo["1"])[0].AsString(), text);
}

TEST_F(GameScriptEntry, ParseItemUserDataFailures) {
    CPyDictObj notADict;
    // A result that is not a dictionary still counts as success but fills nothing, while a raised
    // exception returns false; the record shows that both calls reached the script.
    EXPECT_TRUE(CallParseItemUserData("list", notADict));
    EXPECT_EQ(notADict.Keys().Size(), 0);

    CPyDictObj failed;
    EXPECT_FALSE(CallParseItemUserData("raise", failed));
    EXPECT_EQ(failed.Keys().Size(), 0);
    EXPECT_EQ(TakeCalls(), "[('parse', 'list'), ('parse', 'raise')]");
}
