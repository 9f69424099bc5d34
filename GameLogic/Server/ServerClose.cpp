/*
 * Decides whether the console may close and writes the players' ".mdat" files when a running
 * server closes. SaveAllPlayerData writes each online player from the data the caller's function
 * produces and can report the IDs it wrote. SaveKeptPlayerData takes those IDs and writes only the
 * held backup entries that are not among them, so an online session's file is never written over
 * by kept data. Both functions use the same folder helper, the same per-file writer and the same
 * totals log line.
 */
#include "GameLogic/Server/ServerClose.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/Logic/BackupJournal.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// A link that is down, or no player online, lets the close go ahead at once; otherwise the close
// is refused and a warning box is shown.
bool CloseQuery(GameWorldManager& manager, bool linkUp) {
    if (!linkUp || manager.GetPlayerManager()->OnlineCount() < 1)
        return true;
    // Lowering the flag stops a refused close from being retried on its own.
    if (manager.GetCloseFlag())
        manager.SetCloseFlag(false);
    ShowMessageBox(MessageBoxKind::Warning, "", "请先关闭RunGate");
    return false;
}

// Each control byte (below 0x20), DEL and either slash becomes '_', so "a/b" gives "a_b"; bytes of
// 0x80 and above pass through unchanged.
std::string SaveFileNamePart(const std::string& playerName) {
    std::string part = playerName;
    for (char& c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '/' || c == '\\' || byte == 0x7F)
            c = '_';
    }
    // The names "." and ".." are replaced in full, giving "_" and "__".
    if (part == "." || part == "..")
        part.assign(part.size(), '_');
    return part;
}

namespace {
// A folder that cannot be created is only logged; the path is still answered, so each later write
// fails and is counted against its own player.
std::string SaveFolder(const std::string& exeDir, const std::string& processName) {
    const std::string folder = PathAppend(PathAppend(exeDir, "save"), processName + "_Save");
    if (!ForceDirectories(folder))
        LogError("Create %s failed!", folder.c_str());
    return folder;
}

// One player's file; one that cannot be written must not cost the other players their save.
bool WriteSaveFile(const std::string& folder, int id, const std::string& gameName, const std::string& data) {
    // For player 12 named "Ann" the path is <folder>/12_Ann.mdat.
    const std::string path =
        PathAppend(folder, FormatText("%d_%s.mdat", id, SaveFileNamePart(gameName).c_str()));
    // Mode 0600 gives read and write to the owner only.
    if (WriteFileAtomic(path, data.data(), data.size(), 0600))
        return true;
    // errno is copied first because the conversion and log calls that follow may change it.
    const int error = errno;
    LogError("Saving Player id = %d failed: %s (%s)", id, GameTextToUtf8(path).c_str(), std::strerror(error));
    return false;
}

void SayTotals(int written, int unsaved) {
    if (unsaved == 0)
        LogNotice("Saving Players OK!");
    else
        LogWarning("Saving Players: %d saved, %d not saved", written, unsaved);
}
} // namespace

int SaveAllPlayerData(GameWorldManager& manager, const std::string& exeDir, const std::string& processName,
                      const PlayerSaveDataFunc& saveData, int* notSaved, std::vector<int>* savedIDs) {
    // With no process name there is no folder to write to, so 0 is answered and notSaved is left
    // as it was.
    if (processName.empty())
        return 0;
    PlayerManager* players = manager.GetPlayerManager();
    LogNotice("Start Saving Player Data To save/%s_Save, count = %d", processName.c_str(),
              players->OnlineCount());
    const std::string folder = SaveFolder(exeDir, processName);
    int written = 0;
    int unsaved = 0;
    // OnlineCount is read on each pass; an empty slot or an empty player is skipped and does not
    // count as unsaved.
    for (int i = 0; i < players->OnlineCount(); ++i) {
        Player* player = players->OnlineAt(i);
        if (player == nullptr || player->IsEmpty())
            continue;
        const std::string name = GameTextToUtf8(player->GetPlayerName());
        // Without a save function every player gets empty data and is therefore counted as
        // unsaved.
        const std::string data = saveData ? saveData(*player) : std::string();
        // No save data means nothing to keep: an empty file would pass for a save.
        if (data.empty()) {
            LogWarning("Saving Player id = %d, name = %s skipped: no save data", player->GetID(), name.c_str());
            ++unsaved;
            continue;
        }
        LogNotice("Saving Player id = %d, name = %s", player->GetID(), name.c_str());
        if (!WriteSaveFile(folder, player->GetID(), player->GetPlayerName(), data)) {
            ++unsaved;
            continue;
        }
        ++written;
        // Only players whose file was actually written are recorded, so SaveKeptPlayerData skips
        // exactly these.
        if (savedIDs != nullptr)
            savedIDs->push_back(player->GetID());
    }
    if (notSaved != nullptr)
        *notSaved = unsaved;
    SayTotals(written, unsaved);
    return written;
}

int SaveKeptPlayerData(const BackupJournal& kept, const std::vector<int>& savedOnline,
                       const std::string& exeDir, const std::string& processName, int* notSaved) {
    int written = 0;
    int unsaved = 0;
    std::vector<const BackupJournal::Entry*> held;
    kept.ForEachHeld([&](const BackupJournal::Entry& entry) { held.push_back(&entry); });
    // Nothing held, or no process name, answers 0 and leaves notSaved as it was.
    if (processName.empty() || held.empty())
        return 0;
    // Sorting by PlayerID writes and logs the files in ID order, whatever order ForEachHeld visits
    // them in.
    std::sort(held.begin(), held.end(), [](auto* a, auto* b) { return a->PlayerID < b->PlayerID; });
    const std::string folder = SaveFolder(exeDir, processName);
    for (const BackupJournal::Entry* each : held) {
        const BackupJournal::Entry& entry = *each;
        // A linear search over the IDs written online; a match skips the kept entry.
        if (std::find(savedOnline.begin(), savedOnline.end(), entry.PlayerID) != savedOnline.end())
            continue;
        // The blob as a backup holds it, turned into the save form: the header's CRC covers the body
        // only, so the type byte changes alone.
        std::string data = entry.Blob;
        data[0] = static_cast<char>(kSaveTypeSave);
        LogNotice("Saving Player id = %d, name = %s: its data did not leave", entry.PlayerID,
                  GameTextToUtf8(entry.Name).c_str());
        if (WriteSaveFile(folder, entry.PlayerID, entry.Name, data))
            ++written;
        else
            ++unsaved;
    }
    if (notSaved != nullptr)
        *notSaved = unsaved;
    SayTotals(written, unsaved);
    return written;
}
