#pragma once
// The view tests' common ground: the script modules registered once per suite and one script
// namespace per test; for the player views also a scene of logged-in players, their handles bound
// through the prelude's functions, and what their links sent, taken in groups.
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Binding/ScriptHandle.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SentRecords.h"
#include "tests/Script/ScriptNamespace.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class ScriptViewFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPythonScriptEx* engine = CPythonScriptEx::GetInstance();
        ASSERT_TRUE(engine->IsReady());
        RegPythonInterface(engine);
    }
    void TearDown() override { Script.Close(); }

    void Exec(const std::string& code) { Script.Exec(code); }
    std::string Run(const std::string& expression) { return Script.Run(expression); }

    ScriptNamespace Script;
};

class PlayerViewFixture : public ScriptViewFixture {
protected:
    // Once the test's players are logged in: sight refreshed, what the logins sent forgotten, the
    // prelude opened.
    void OpenScript(const char* prelude) {
        Scene.RefreshSights();
        Scene.Net.Sent.clear();
        Script.Open(prelude);
    }
    // Binds a script view to the player through the player's handle, as scripts do: the prelude's
    // function binder takes the handle.
    void Bind(Player& player, const char* binder = "bind") {
        PyObject* handle = MakeScriptHandle("Player", &player, &player.GetScriptTarget());
        ASSERT_NE(handle, nullptr);
        Script.Call(binder, handle);
        Py_DECREF(handle);
    }
    std::vector<sent_records::Sent> TakeSent() { return sent_records::TakeGrouped(Scene.Net.Sent); }

    PlayerScene Scene;
};
