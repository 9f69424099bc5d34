#pragma once
#include "GameLogic/Console/ConsoleTable.h"

class ScriptLoader;

// The registration entries of one script loader with their run statistics; the traced entry is
// marked. The console shows one for the client loader and one for the server loader.
class ScriptLoaderTable final : public ConsoleTable {
public:
    // captionColumn: "名称" for the client loader, "通信名称" for the server loader.
    ScriptLoaderTable(ScriptLoader& loader, std::string captionColumn)
        : m_Loader(loader), m_CaptionColumn(std::move(captionColumn)) {}
    std::vector<std::string> Columns() const override;
    std::vector<std::string> RowTexts(int row) override;
    bool IsRowMarked(int row) override;
    // The caption ("script->function"), the last run text ("<count> = <queue>") and "TotalTime": cut
    // short they read the same on every row.
    std::vector<int> ContentSizedColumns() const override {
        return {kCaptionColumn, kLastRunTextColumn, kTotalTimeColumn};
    }
    static constexpr int kCaptionColumn = 0;
    static constexpr int kLastRunTextColumn = 3;
    static constexpr int kTotalTimeColumn = 8;

    // Menu item 0: traces the row's entry, or stops the trace when it is the traced one.
    void ToggleTrace(int row);
    // The script name of a row caption: the text before "->", trimmed.
    static std::string ScriptOfCaption(const std::string& caption);
    // "%dHour, %dMin, %dSec" of a run time in milliseconds.
    static std::string TotalTimeText(double milliseconds);

protected:
    int CountRows() override;

private:
    ScriptLoader& m_Loader;
    std::string m_CaptionColumn;
};

// The script files of the interpreter's track list: "PyFileName" and "IsTrack".
class TrackFileTable final : public ConsoleTable {
public:
    std::vector<std::string> Columns() const override { return {"PyFileName", "IsTrack"}; }
    std::vector<std::string> RowTexts(int row) override;

protected:
    int CountRows() override;
};
