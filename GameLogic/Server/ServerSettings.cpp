/*
 * Reads the tuning keys of the settings row and pushes them into the player manager, the game
 * logic, the save controller, and each copy's player, NPC and ground-item controllers. Every
 * integer key goes through ReadInt, which logs the problem and substitutes the default. The daily
 * save time goes through ParseTimeOfDay and falls back to one hour past midnight. The script
 * reload hands a fixed list of command names to the client script loader.
 */
#include "GameLogic/Server/ServerSettings.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Logic/CopyControlers.h"
#include "GameLogic/Logic/GameControler.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "ShareDefine/ConfigEx.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cctype>

namespace {
// One key of the row as an integer; an empty cell is the default.
int ReadInt(CConfigEx& config, const char* key, int def) {
    // Because the per-copy loops call this for each copy, a missing per-copy key is logged once
    // for every copy.
    if (!config.HasKey(key)) {
        LogWarning("config error:%s is missing, %d is used", key, def);
        return def;
    }
    const std::string text = config.GetString(key, std::to_string(def));
    int value = 0;
    std::string error;
    // A present key whose text StrToInt rejects, such as "abc", also falls back to def with its
    // own warning.
    if (CConfigEx::StrToInt(text, value, error))
        return value;
    LogWarning("config error:%s = \"%s\" is not a number, %d is used", key, text.c_str(), def);
    return def;
}

// Calls set on each non-null controller in index order; a null entry is skipped.
template <typename Set> void ForEachCopy(GameControlerManager& controlers, Set set) {
    for (int i = 0; i < controlers.GetGameControlerCount(); ++i)
        if (GameControler* copy = controlers.GetGameControler(i))
            set(*copy);
}
} // namespace

// Splits the text on ':' into two or three groups of one or two digits each. "1:00:00" gives 3600
// and "23:59" gives 86340, while "1", "123:00", "1:00:00:00", "1:" and "" give nothing.
std::optional<int> ParseTimeOfDay(const std::string& text) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t at = 0;
    while (true) {
        size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == at || end - at > 2 || count == 3)
            return std::nullopt;
        // Each group has at most two digits, so stoi cannot overflow or throw here.
        parts[count++] = std::stoi(text.substr(at, end - at));
        if (end == text.size())
            break;
        if (text[end] != ':')
            return std::nullopt;
        at = end + 1;
    }
    // Hours must be 0–23 and minutes and seconds 0–59; when the seconds are left out they stay 0.
    if (count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

void ApplyServerSettings(GameWorldManager& manager) {
    CConfigEx& config = *manager.GetConfig();
    CGameLogic& logic = *GetGameLogic(&manager);
    GameControlerManager& controlers = *logic.GetGameControlerManager();
    DataSaveControler* save = controlers.GetDataSaveControler();

    // The login margin is at least 1, even when the row gives 0 or a negative number.
    manager.GetPlayerManager()->SetLoginMargin(std::max(1, ReadInt(config, "edtKeepPlayerCount", 5)));
    logic.SetGameWorldProcessTick(static_cast<uint32_t>(ReadInt(config, "edtGameWorldProcessTick", 1000)));
    // The key is in seconds and is widened to 64 bits before the multiply, so 60 becomes 60000 ms.
    const int64_t backupMs = int64_t{ReadInt(config, "edtDataStreamSaveInterval", 60)} * 1000;
    if (save) {
        save->SetBackupInterval(backupMs);
        save->SetDailySaveEnabled(config.GetBool("chkEnableSaveToDB", false));
    }
    // A missing key gives empty text, which fails to parse and so gets the warning and the
    // 3600-second fallback below.
    const std::string saveTime = config.HasKey("SaveToDBTime") ? config.GetString("SaveToDBTime", "1:00:00") : "";
    std::optional<int> seconds = ParseTimeOfDay(saveTime);
    if (!seconds) {
        LogWarning("保存到DB的时间格式不正确！请重新设置！示例 1:00:00");
        seconds = 3600;
    }
    if (save) {
        save->SetDailySaveTime(*seconds);
        // The daily save count goes back to 0 each time the settings are applied.
        save->SetDailySaveCount(0);
    }

    ForEachCopy(controlers, [&](GameControler& copy) {
        PlayerControler* players = copy.GetPlayerControler();
        players->GetTickManager()->SetTick(PlayerControler::StateTick, ReadInt(config, "edtPlayerTick", 250));
        const int walk = ReadInt(config, "labPlayerWalkInterval", 200);
        const int npcSync = ReadInt(config, "labPlayerNPCSyn", 3000);
        // labPlayerSyn drives the sight tick and labPlayerNPCSyn drives the all-player tick.
        const int sync = ReadInt(config, "labPlayerSyn", 500);
        players->GetTickManager()->SetTick(PlayerControler::SightTick, sync);
        players->GetTickManager()->SetTick(PlayerControler::AllPlayerTick, npcSync);
        players->GetTickManager()->SetTick(PlayerControler::WalkTick, walk);
    });
    // Each NPC tick paired with its key and default, applied to every copy's NPC controller in
    // this order.
    static constexpr struct {
        NPCControler::Tick Tick;
        const char* Key;
        int Default;
    } kNPCTicks[] = {
        {NPCControler::BackgroundTick, "edtNPCBackgroundInterval", 500},
        {NPCControler::BossScriptTick, "labNPCBossProcess", 1000},
        {NPCControler::NormalSightTick, "labNormalNPCSyn", 1000},
        {NPCControler::BossSightTick, "labNPCBossSyn", 500},
        {NPCControler::NormalWalkTick, "labNormalNPCWalkInterval", 300},
        {NPCControler::BossWalkTick, "labBossWalkInterval", 100},
        {NPCControler::RefreshPointTick, "edtRefreshTick", 3000},
    };
    ForEachCopy(controlers, [&](GameControler& copy) {
        for (const auto& tick : kNPCTicks)
            copy.GetNPCControler()->GetTickManager()->SetTick(tick.Tick, ReadInt(config, tick.Key, tick.Default));
    });
    ForEachCopy(controlers, [&](GameControler& copy) {
        copy.GetMapItemControler()->SetInterval(ReadInt(config, "labMapItemProcessCount", 60000));
    });

    // At least one map copy is always kept.
    manager.SetKeepMapCopyCount(std::max(1, ReadInt(config, "edtKeepMapCopyCount", 1)));
    logic.SetNoNPCPackCount(ReadInt(config, "edtNoNPCPackCount", 500000));
    logic.SetNoPlayerStatePackCount(ReadInt(config, "edtNoPlayerStatePackCount", 1000000));
    // Any non-zero value turns on continuing after a script error.
    GetClientScriptLoader()->SetContinueRunOnError(ReadInt(config, "cbScriptContinueRunOnError", 0) != 0);
    manager.SetNPCIdleProcessTick(ReadInt(config, "labNPCIdleProcessTick", 3000));
    logic.SetFPS(ReadInt(config, "labProcessFPS", 30));
    logic.SetIdleProcessInterval(static_cast<uint32_t>(ReadInt(config, "labIdleDefaultProcessInterval", 1000)));
    manager.GetPlayerManager()->SetIdlePlayerTick(ReadInt(config, "edtIdlePlayerTick", 5000));
}

void BuildReloadCommandList(TextList& list) {
    for (const char* name : {"ReloadEvent", "ReloadItem", "ReloadSkill", "ReloadNPC", "ReloadGMCmd", "ReloadAttack",
                             "ReloadFBLogic", "ReloadCMDS", "ReloadQuery"})
        list.emplace_back(name);
}

void ReloadAllScripts() {
    TextList list;
    BuildReloadCommandList(list);
    GetClientScriptLoader()->RequestReload(&list);
    LogScriptMessage(2, "");
}
