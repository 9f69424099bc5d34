#include "GameLogic/Server/ServerClose.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <cerrno>
#include <cstring>

bool CloseQuery(GameWorldManager& manager, bool linkUp) {
    if (!linkUp || manager.GetPlayerManager()->OnlineCount() < 1)
        return true;
    if (manager.GetCloseFlag())
        manager.SetCloseFlag(false);
    ShowMessageBox(MessageBoxKind::Warning, "", "请先关闭RunGate");
    return false;
}

std::string SaveFileNamePart(const std::string& playerName) {
    std::string part = playerName;
    for (char& c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '/' || c == '\\' || byte == 0x7F)
            c = '_';
    }
    if (part == "." || part == "..")
        part.assign(part.size(), '_');
    return part;
}

int SaveAllPlayerData(GameWorldManager& manager, const std::string& exeDir, const std::string& processName,
                      const PlayerSaveDataFunc& saveData, int* notSaved) {
    if (processName.empty())
        return 0;
    PlayerManager* players = manager.GetPlayerManager();
    LogNotice("Start Saving Player Data To save/%s_Save, count = %d", processName.c_str(),
              players->OnlineCount());
    const std::string folder = PathAppend(PathAppend(exeDir, "save"), processName + "_Save");
    if (!ForceDirectories(folder))
        LogError("Create %s failed!", folder.c_str());
    int written = 0;
    int unsaved = 0;
    for (int i = 0; i < players->OnlineCount(); ++i) {
        Player* player = players->OnlineAt(i);
        if (player == nullptr || player->IsEmpty())
            continue;
        const std::string name = GameTextToUtf8(player->GetPlayerName());
        const std::string data = saveData ? saveData(*player) : std::string();
        // No save data means nothing to keep: an empty file would pass for a save.
        if (data.empty()) {
            LogWarning("Saving Player id = %d, name = %s skipped: no save data", player->GetID(), name.c_str());
            ++unsaved;
            continue;
        }
        LogNotice("Saving Player id = %d, name = %s", player->GetID(), name.c_str());
        const std::string path =
            PathAppend(folder, FormatText("%d_%s.mdat", player->GetID(),
                                          SaveFileNamePart(player->GetPlayerName()).c_str()));
        // One file that cannot be written must not cost the other players their save.
        if (!WriteFileAtomic(path, data.data(), data.size(), 0600)) {
            const int error = errno;
            LogError("Saving Player id = %d failed: %s (%s)", player->GetID(), GameTextToUtf8(path).c_str(),
                     std::strerror(error));
            ++unsaved;
            continue;
        }
        ++written;
    }
    if (notSaved != nullptr)
        *notSaved = unsaved;
    if (unsaved == 0)
        LogNotice("Saving Players OK!");
    else
        LogWarning("Saving Players: %d saved, %d not saved", written, unsaved);
    return written;
}
