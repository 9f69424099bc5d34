/*
 * Sets up one ScriptLoader for the whole suite from the registration file under
 * MAPSERVER_TEST_DATA, after the Python host has its interface registered, and hands it to every
 * test's guard and handler table. Each test queues raw packets, drains them with Pump through
 * DispatchClientPacket, runs a frame, and reads the script calls back with TakeCalls. FakePlayers
 * records kicks instead of acting on them. SetUp clears calls left by earlier tests, and TearDown
 * drains every queue and clears the loader's hooks, so tests do not see each other's leftovers.
 */
#include "tests/ClientDispatch/ClientRoadFixture.h"

#include "GameLogic/ClientDispatch/ClientPacketPump.h"
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"

#include <Python.h>

#include <cstdlib>

#include "tests/support/PythonLeakSuppressions.h"

// Script messages are kept apart from ordinary log lines, so CountScript only ever matches text
// that scripts reported.
void RoadLog::ScriptMessage(int, const std::string& text) {
    m_ScriptLines.push_back(text);
}

// Each line counts at most once, however often the fragment occurs in it.
int RoadLog::CountScript(const std::string& fragment) const {
    int n = 0;
    for (const std::string& line : m_ScriptLines)
        n += line.find(fragment) != std::string::npos;
    return n;
}

void FakePlayers::Add(int32_t index, bool offline) {
    ClientPlayerInfo info;
    info.IsOffline = offline;
    info.PlayerID = 1000 + index;
    info.AccID = "acc" + std::to_string(index);
    info.IP = "10.0.0." + std::to_string(index);
    Players[index] = info;
}

// On a miss, info is left untouched and false is returned.
bool FakePlayers::FindPlayer(int32_t playerIndex, ClientPlayerInfo& info) {
    auto it = Players.find(playerIndex);
    if (it == Players.end())
        return false;
    info = it->second;
    return true;
}

ScriptLoader* ClientRoad::s_Loader = nullptr;

// The interface must be registered before the configuration is loaded, and the loader only runs
// frames once it is marked loaded.
void ClientRoad::SetUpTestSuite() {
    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    ASSERT_TRUE(host->IsReady());
    RegPythonInterface(host);
    const char* data = std::getenv("MAPSERVER_TEST_DATA");
    ASSERT_NE(data, nullptr);
    s_Loader = new ScriptLoader(1);
    ASSERT_TRUE(s_Loader->LoadScriptConfig("", std::string(data) + "/client/Script.ini",
                                           std::string(data) + "/client/Script/"));
    s_Loader->SetLoaded(true);
    s_Loader->SetStatEnabled(true);
}

void ClientRoad::TearDownTestSuite() {
    delete s_Loader;
    s_Loader = nullptr;
}

// The guard is bound to the shared loader and to this test's handler table. Players 7 and 8 are
// online for every test.
void ClientRoad::SetUp() {
    ASSERT_NE(s_Loader, nullptr);
    m_Guard.Bind(*s_Loader);
    m_Guard.Bind(m_Parse);
    m_Parse.SetScriptLoader(s_Loader);
    m_Players.Add(7);
    m_Players.Add(8);
    // The result is dropped on purpose: it only clears calls left by earlier tests.
    TakeCalls();
}

void ClientRoad::TearDown() {
    // Nothing may be left for the next test.
    s_Loader->ProcessFrame(0, 1, 1, 1);
    TakeCalls();
    // The hooks are cleared here because the loader outlives each test.
    s_Loader->OnPackError = nullptr;
    s_Loader->OnAskFilter = nullptr;
}

void ClientRoad::Pump(uint32_t tick) {
    while (!m_Queue.empty()) {
        // The packet is copied before pop_front, because popping destroys the element a reference
        // would point to.
        const QueuedPacket packet = m_Queue.front();
        m_Queue.pop_front();
        DispatchClientPacket(m_Parse, m_Guard, packet.PlayerIndex, tick, packet.Payload.data(),
                             static_cast<int>(packet.Payload.size()));
    }
}

std::string ClientRoad::ScriptPath() const {
    return s_Loader->GetScriptFolder() + "ClientPackets.py";
}

// A failed call returns marker text rather than null, so the test's comparison fails instead of
// crashing.
std::string ClientRoad::TakeCalls() {
    PyObject* result = CPythonScriptEx::GetInstance()->CallFunction(ScriptPath(), "Take", nullptr);
    if (!result)
        return "(Take failed)";
    std::string text = PyObjectToText(result);
    Py_DECREF(result);
    return text;
}
