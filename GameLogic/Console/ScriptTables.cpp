/*
 * Feeds the console's two kinds of script table. Each entry of a script loader becomes a row of
 * caption, status, timings, messages and counts. Each file of the interpreter's track list becomes
 * a row of its name and its flag. Rows are fetched by index when asked, and an index with no entry
 * yields an empty row.
 */
#include "GameLogic/Console/ScriptTables.h"

#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "ShareDefine/TextHelpers.h"

#include <string>

namespace {
// Keeps the text after the last slash or backslash, so "Script/a\\b.py" gives "b.py"; a path with
// neither is returned whole.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

std::vector<std::string> ScriptLoaderTable::Columns() const {
    return {m_CaptionColumn, "状态", "速度", "处理信息", "出错信息", "登记封包个数", "作者", "发布者", "TotalTime",
            "RunCnt"};
}

int ScriptLoaderTable::CountRows() { return m_Loader.GetScriptCount(); }

// Whole seconds are truncated first, then split: 3,725,000 ms is 3725 s, which gives 1 hour, 62 %
// 60 = 2 minutes and 5 seconds.
std::string ScriptLoaderTable::TotalTimeText(double milliseconds) {
    const auto seconds = static_cast<long long>(milliseconds * 0.001);
    return FormatText("%dHour, %dMin, %dSec", static_cast<int>(seconds / 3600),
                      static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
}

// Undoes the caption that RowTexts builds, so "b.py->Fn" gives back "b.py".
std::string ScriptLoaderTable::ScriptOfCaption(const std::string& caption) {
    return TrimBlank(TextBefore(caption, "->"));
}

std::vector<std::string> ScriptLoaderTable::RowTexts(int row) {
    const tagIniScript* entry = m_Loader.GetScriptAt(row);
    if (entry == nullptr)
        return {};
    // The order must match Columns(), with ten texts for ten headers. Game texts are converted to
    // UTF-8 for display.
    return {FileNameOf(entry->ScriptName) + "->" + entry->FuncName,
            entry->IsError ? "Error" : "OK",
            FormatText("%g", entry->LastRunTime),
            GameTextToUtf8(entry->LastRunText),
            GameTextToUtf8(entry->ErrorText),
            std::to_string(entry->RegisterPackCount),
            GameTextToUtf8(entry->Writer),
            GameTextToUtf8(entry->Releaser),
            TotalTimeText(entry->TotalRunTime),
            std::to_string(entry->RunCount)};
}

bool ScriptLoaderTable::IsRowMarked(int row) {
    const tagIniScript* entry = m_Loader.GetScriptAt(row);
    // A missing entry counts as unmarked, so a row past the end never shows the trace mark.
    return entry != nullptr && entry->IsTraced;
}

void ScriptLoaderTable::ToggleTrace(int row) {
    const tagIniScript* entry = m_Loader.GetScriptAt(row);
    if (entry == nullptr)
        return;
    // Flips the entry's trace flag through its row index, then refreshes so the mark shows the new
    // state at once.
    m_Loader.SetScriptTrace(row, !entry->IsTraced);
    Refresh();
}

int TrackFileTable::CountRows() { return CPythonScriptEx::GetInstance()->GetTrackFileCount(); }

std::vector<std::string> TrackFileTable::RowTexts(int row) {
    const tagPyTrackInfo* info = CPythonScriptEx::GetInstance()->GetTrackFileAt(row);
    if (info == nullptr)
        return {};
    return {info->PyFileName, std::to_string(info->IsTrack)};
}
