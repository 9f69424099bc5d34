/*
 * Keeps the list of script files whose trace lines count for the test report, and drives the
 * coverage script. LoadTrackCfg and AddTrackFile fill the list, keyed by lower-cased file name,
 * and RemoveTrackFile drops entries. EnableTrack(true) makes OnTraceLine collect lines into
 * m_CapturedLines. GetTestReport then passes each captured line of a tracked file to the script's
 * TrackInfo, one call per line, and returns the text from its GetTestResport.
 */
#include "GameLogic/PythonHost/PythonScriptEx.h"

#include "GameLogic/PythonHost/PyText.h"
#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {
constexpr const char* kCoverageScript = "PythonTrack.py";

std::string FileNamePart(const std::string& path) {
    // Either slash kind ends a folder: "a\b/c.py" gives "c.py".
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The decimal integer of a text, 0 when it is none.
int ToIntOrZero(const std::string& text) {
    if (text.empty())
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be digits: "12" gives 12, while "12a" gives 0.
    return end != nullptr && *end == '\0' ? static_cast<int>(value) : 0;
}

// A text result of the coverage script (released here); false when the call failed.
bool TakeText(PyObject* result, std::string& out) {
    if (result == nullptr)
        return false;
    const bool ok = ReadPyText(result, out);
    if (!ok)
        PyErr_Clear();
    // The result is released whether or not it could be read as text.
    Py_DECREF(result);
    return ok;
}
} // namespace

std::string CPythonScriptEx::GetCoverageScriptPath() const {
    // A relative root is resolved against the executable's folder.
    const std::string root = m_ScriptRoot.empty() || m_ScriptRoot.front() == '/'
                                 ? m_ScriptRoot
                                 : PathAppend(GetExecutableFolder(), m_ScriptRoot);
    return PathAppend(root, kCoverageScript);
}

tagPyTrackInfo* CPythonScriptEx::FindTrack(const std::string& key) const {
    for (int i = 0; i < m_TrackList.Count(); ++i)
        if (tagPyTrackInfo* info = m_TrackList.GetAt(i); info != nullptr && info->Key == key)
            return info;
    return nullptr;
}

bool CPythonScriptEx::LoadTrackCfg(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        LogNotice("Error in CPythonScriptEx::LoadTrackCfg:file %s not exists!", fileName.c_str());
        return false;
    }
    // The list is cleared first; a repeated name stops the load with false and keeps the entries
    // read before it.
    m_TrackList.Clear();
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string trimmed = TrimBlank(line);
        TextList pieces;
        SplitString(trimmed, ",", pieces);
        // Each line must be "name,flag", such as "Item.py, 1"; any other line is logged and
        // skipped.
        if (pieces.size() != 2) {
            LogWarning("Error in LoadTrackCfg:[file]%s[line]%d %s", fileName.c_str(), n, trimmed.c_str());
            continue;
        }
        const std::string name = TrimBlank(pieces[0]);
        const std::string key = LowerAnsi(name);
        if (FindTrack(key) != nullptr)
            return false;
        auto* info = new tagPyTrackInfo();
        info->Key = key;
        info->PyFileName = name;
        // Any nonzero integer marks the file as tracked; a flag that isn't an integer counts as 0.
        info->IsTrack = ToIntOrZero(TrimBlank(pieces[1])) != 0 ? 1 : 0;
        m_TrackList.Add(info);
    }
    LogNotice("CPythonScriptEx::LoadTrackCfg(%s) OK", fileName.c_str());
    // The coverage script is kept out of the trace, so its own calls produce no lines.
    AddTraceExclusion(kCoverageScript);
    return true;
}

bool CPythonScriptEx::EnableTrack(bool on) {
    // Captured lines are discarded whichever way tracking is switched.
    m_CapturedLines.clear();
    if (on)
        OnTraceLine = [this](const std::string& line) { m_CapturedLines.push_back(line); };
    else
        OnTraceLine = [](const std::string& line) { LogNotice("%s", line.c_str()); };
    m_TrackEnabled = on;
    LogNotice("CPythonScriptEx::EnableTrack(%d) OK", on ? 1 : 0);
    return on;
}

bool CPythonScriptEx::AddTrackFile(const std::string& path, uint8_t isTrack) {
    if (path.empty())
        return false;
    const std::string name = TrimBlank(FileNamePart(path));
    if (!m_Ready)
        return false;
    // The "N" format hands the two new path objects to the tuple without taking another reference.
    PyObject* args = Py_BuildValue("(NN)", MakePyPath(m_ScriptRoot), MakePyPath(name));
    if (args == nullptr) {
        PyErr_Clear();
        LogError("CPythonScriptEx::AddTrackFile:pArgs==NULL");
        return false;
    }
    std::string found;
    // The file counts only when the script returns a non-empty text; args is released by the call.
    if (!TakeText(CallFunctionAndRelease(GetCoverageScriptPath(), "FindFileRecursively", args), found) ||
        found.empty()) {
        LogNotice("CPythonScriptEx::AddTrackFile:File[%s] not found!", name.c_str());
        return false;
    }
    const std::string key = LowerAnsi(name);
    if (FindTrack(key) != nullptr)
        return false;
    auto* info = new tagPyTrackInfo();
    info->Key = key;
    info->PyFileName = name;
    info->IsTrack = isTrack;
    m_TrackList.Add(info);
    return true;
}

bool CPythonScriptEx::RemoveTrackFile(const std::string& path) {
    const std::string trimmed = TrimBlank(path);
    if (trimmed.empty())
        return false;
    // Normalised the same way as AddTrackFile's key: " Scripts/Item.PY " becomes "item.py".
    const std::string key = LowerAnsi(TrimBlank(FileNamePart(trimmed)));
    for (int i = 0; i < m_TrackList.Count(); ++i) {
        const tagPyTrackInfo* info = m_TrackList.GetAt(i);
        if (info != nullptr && info->Key == key) {
            m_TrackList.Delete(i);
            return true;
        }
    }
    return false;
}

std::string CPythonScriptEx::GetTestReport() {
    try {
        const std::string script = GetCoverageScriptPath();
        // Lines captured while a report runs are handled by the same report.
        for (size_t i = 0; i < m_CapturedLines.size(); ++i) {
            const std::string line = TrimBlank(m_CapturedLines[i]);
            // Lines without ']' are not trace lines, which start with "[file, #line]".
            if (line.empty() || line.find(']') == std::string::npos)
                continue;
            const std::string lowered = LowerAnsi(line);
            bool tracked = false;
            for (int t = 0; t < m_TrackList.Count() && !tracked; ++t) {
                const tagPyTrackInfo* info = m_TrackList.GetAt(t);
                // Only entries with IsTrack 1 count, and each is matched as a substring of the
                // lower-cased line.
                tracked = info != nullptr && info->IsTrack == 1 &&
                          lowered.find(info->Key) != std::string::npos;
            }
            if (!tracked) {
                LogNotice("CPythonScriptEx::GetTestReport x Bad Track Info:%s ", line.c_str());
                continue;
            }
            LogNotice("CPythonScriptEx::GetTestReport * Good Track Info:%s ", line.c_str());
            // "N" hands the new text object to the tuple; without a ready interpreter no tuple is
            // built.
            PyObject* args = m_Ready ? Py_BuildValue("(N)", MakePyText(line)) : nullptr;
            if (args == nullptr) {
                PyErr_Clear();
                LogNotice("pArgs==NULL");
                continue;
            }
            Py_XDECREF(CallFunctionAndRelease(script, "TrackInfo", args));
            if (OnProcessMessages)
                OnProcessMessages();
        }
        // Cleared only after every line has been handed over.
        m_CapturedLines.clear();
        std::string report;
        if (!TakeText(CallFunctionAndRelease(script, "GetTestResport", nullptr), report))
            throw std::runtime_error("GetTestResport returned nothing");
        return report;
    } catch (const std::exception& e) {
        LogError("Error in CPythonScriptEx::GetTestReport:exception %s", e.what());
        return std::string();
    }
}
