/*
 * Carries out the console's operator actions on the running server. Query and watch commands go
 * onto the client script loader's debug queue, the settings are reloaded through the world
 * manager's config, and a typed hex packet goes to the game logic's special-packet handler. The
 * access-code helpers decide whether Execute is switched. The remaining functions build the texts
 * of the console's message boxes.
 */
#include "GameLogic/Console/ConsoleTools.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/WorldScripts.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "ShareDefine/ConfigEx.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/TextHelpers.h"

#include "Platform/CallStack.h"
#include "Platform/ServerLog.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {
constexpr uint8_t kSystemPacketKind = 2;
} // namespace

namespace ConsoleTools {
const char* QueryMemoStart() {
    // Its last line acts on the player at pool index 0.
    return "import sys\nimport LogUI\nimport GameWorld\nimport IPY_GameWorld\nimport PlayerControl\n\n"
           "curPlayer = GameWorld.GetPlayerManager().GetPlayerByIndex(0)\ncurPlayer.ResetPos(100,100)";
}

bool IsAccessCode(const std::string& memoText, const std::string& accessCode) {
    return !accessCode.empty() && TrimBlank(memoText) == accessCode;
}

AccessKeyAnswer AccessKey(bool altEight, const std::string& memoText, const std::string& accessCode,
                          bool executeEnabled) {
    // Any other key passes through unconsumed, with Execute's state unchanged.
    if (!altEight)
        return {false, executeEnabled};
    // Typed into the memo, the 8 would spoil the code for the next press.
    return {true, IsAccessCode(memoText, accessCode) ? !executeEnabled : executeEnabled};
}

std::string SaveTestReport(const std::string& report, const std::string& path) {
    // No file is touched for an empty report, not even the .part file.
    if (report.empty())
        return FormatText("Error while saving test report to file[%s]:\nException:%s", path.c_str(),
                          "the test report failed, see the log");
    std::string text;
    // Lines ended by LF or by CR LF both come out with CR LF, and a last line without LF gets one
    // too: "a\nb\r\nc" becomes "a\r\nb\r\nc\r\n".
    for (size_t at = 0; at < report.size();) {
        size_t end = report.find('\n', at);
        std::string line = report.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += line + "\r\n";
        at = end == std::string::npos ? report.size() : end + 1;
    }
    // Written aside and renamed, so a failed write leaves no partial report under the name.
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The stream is checked after close, so a failed flush also counts; on any failure the .part
    // file is removed.
    if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return FormatText("Error while saving test report to file[%s]:\nException:%s", path.c_str(),
                          "write failed");
    }
    return FormatText("Save TestReport to file[%s] OK!", path.c_str());
}

std::string RaiseTestException() {
    // Thrown and caught in the same function, so the call stack is captured at the catch, inside
    // this function.
    try {
        throw std::runtime_error("TestEurekaLog");
    } catch (const std::exception& e) {
        const std::string stack = CaptureCallStack(0, 64);
        LogError("Test exception: %s\r\nCall stack:\r\n%s", e.what(), stack.c_str());
        return FormatText("Test exception: %s", e.what());
    }
}

std::string AccessCodeSetting() {
    GameWorldManager* manager = GetGameWorldManager();
    // Without a world manager there is no settings table, so the code is empty and IsAccessCode
    // never matches.
    return manager == nullptr ? std::string() : manager->GetConfig()->GetString("ExecuteAccessCode", "");
}

void ExecuteQuery(const std::string& memoText) {
    // The memo's text is prefixed with a header line and queued with 1; WatchScriptResult queues
    // its command bare with 0.
    GetClientScriptLoader()->AddDebugCommand("Administrator Cmd\r\n" + memoText, 1);
}

bool ReloadConfig(const std::string& settingPath, const std::string& processName) {
    GameWorldManager* manager = GetGameWorldManager();
    if (manager == nullptr || !manager->GetConfig()->LoadFromFile(settingPath))
        return false;
    // The row is picked only after a successful load; a failed load applies nothing.
    manager->GetConfig()->SelectConfig(processName);
    WorldScripts::ApplyServerSettings();
    return true;
}

void WatchScriptResult(const std::string& command) { GetClientScriptLoader()->AddDebugCommand(command, 0); }

// For example, items 0 and 2 ticked set bits 1 and 3, giving 0x0A.
uint8_t LogLevelMask(const std::array<bool, 5>& checked) {
    uint8_t mask = 0;
    for (size_t i = 0; i < checked.size(); ++i)
        if (checked[i])
            mask = static_cast<uint8_t>(mask | (1u << (i + 1)));
    return mask;
}

int InjectTypedPacket(const std::string& text) {
    GameWorldManager* manager = GetGameWorldManager();
    if (manager == nullptr)
        return 0;
    // One byte per blank-separated piece, and a run of blanks makes empty pieces: up to one a character.
    std::vector<unsigned char> bytes(text.size() + 1);
    // Only the count of bytes the conversion reports is read into the packet.
    const int count = HexListToBytes(bytes.data(), text);
    MMORPG::MMORPGPacket_Stack packet;
    packet.ReadData(reinterpret_cast<const char*>(bytes.data()), count);
    // The kind is set after ReadData, so the packet reaches the handler as a system packet.
    packet.SetType(kSystemPacketKind);
    GetGameLogic(manager)->ProcessSpecialPacket(packet);
    return count;
}
} // namespace ConsoleTools
