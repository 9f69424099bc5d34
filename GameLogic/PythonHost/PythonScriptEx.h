#pragma once
#include "GameLogic/PythonHost/PythonScript.h"
#include "ShareDefine/AList.h"

#include <functional>

// One script file of the track list.
struct tagPyTrackInfo {
    std::string Key;        // the file name trimmed, lower case
    std::string PyFileName; // the file name trimmed, as given
    uint8_t IsTrack = 0;    // 1: its trace lines go into the test report
};

// The process-wide interpreter host: created on first use, it lives until the process ends.
class CPythonScriptEx : public CPythonScript {
public:
    static CPythonScriptEx* GetInstance();
    ~CPythonScriptEx() override;

    // Sets the module search path over the script folder; only the first call has an effect.
    void SetScriptPath(const std::string& root);

    // The all-events trace of the console.
    void StartTrace();
    void StopTrace();
    bool GetTraceState() const { return m_TraceState; }

    // Script tracking for the test report (PythonScriptTrack.cpp). While tracking is on, trace
    // lines are captured; while it is off, they go to the log.
    bool LoadTrackCfg(const std::string& fileName);
    bool EnableTrack(bool on);
    bool IsTrackEnabled() const { return m_TrackEnabled; }
    bool AddTrackFile(const std::string& path, uint8_t isTrack);
    bool RemoveTrackFile(const std::string& path);
    // Hands the captured lines of tracked files to the coverage script and answers its report.
    std::string GetTestReport();
    int GetTrackFileCount() const { return m_TrackList.Count(); }
    const tagPyTrackInfo* GetTrackFileAt(int index) const { return m_TrackList.GetAt(index); }
    const TextList& GetCapturedLines() const { return m_CapturedLines; }
    // The coverage script: the script root and "PythonTrack.py".
    std::string GetCoverageScriptPath() const;
    // Lets the console handle its pending events between two lines of a report.
    std::function<void()> OnProcessMessages;

private:
    CPythonScriptEx();
    tagPyTrackInfo* FindTrack(const std::string& key) const;

    bool m_TrackEnabled = false;
    AList<tagPyTrackInfo> m_TrackList{true, 10};
    TextList m_CapturedLines;
};
