#include "GameLogic/Console/ConsoleTools.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/WorldScripts.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "ShareDefine/ConfigEx.h"
#include "ShareDefine/Envelope/MMORPGPacket.h"
#include "ShareDefine/TextHelpers.h"

#include <vector>

namespace {
constexpr uint8_t kSystemPacketKind = 2;

std::string TrimBlankOrControl(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.substr(b, e - b);
}
} // namespace

namespace ConsoleTools {
const char* QueryMemoStart() {
    return "import sys\nimport LogUI\nimport GameWorld\nimport IPY_GameWorld\nimport PlayerControl\n\n"
           "curPlayer = GameWorld.GetPlayerManager().GetPlayerByIndex(0)\ncurPlayer.ResetPos(100,100)";
}

bool IsAccessCode(const std::string& memoText, const std::string& accessCode) {
    return !accessCode.empty() && TrimBlankOrControl(memoText) == accessCode;
}

std::string AccessCodeSetting() {
    GameWorldManager* manager = GetGameWorldManager();
    return manager == nullptr ? std::string() : manager->GetConfig()->GetString("ExecuteAccessCode", "");
}

void ExecuteQuery(const std::string& memoText) {
    GetClientScriptLoader()->AddDebugCommand("Administrator Cmd\r\n" + memoText, 1);
}

bool ReloadConfig(const std::string& settingPath, const std::string& processName) {
    GameWorldManager* manager = GetGameWorldManager();
    if (manager == nullptr || !manager->GetConfig()->LoadFromFile(settingPath))
        return false;
    manager->GetConfig()->SelectConfig(processName);
    WorldScripts::ApplyServerSettings();
    return true;
}

void WatchScriptResult(const std::string& command) { GetClientScriptLoader()->AddDebugCommand(command, 0); }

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
    const int count = HexListToBytes(bytes.data(), text);
    MMORPG::MMORPGPacket_Stack packet;
    packet.ReadData(reinterpret_cast<const char*>(bytes.data()), count);
    packet.SetType(kSystemPacketKind);
    manager->GetGameLogic()->ProcessSpecialPacket(packet);
    return count;
}
} // namespace ConsoleTools
