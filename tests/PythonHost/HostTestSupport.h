#pragma once
#include "tests/support/LogCapture.h"

#include <mutex>
#include <string>
#include <vector>

class CPythonScriptEx;

// Log lines and the script-message channel's lines ("<channel>:<text>").
class ScriptLogCapture : public LogCapture {
public:
    ~ScriptLogCapture() override { EndCapture(); }
    void ScriptMessage(int channel, const std::string& text) override;
    std::vector<std::string> ScriptLines() const;
    int CountScript(const std::string& fragment) const;

private:
    mutable std::mutex m_ScriptMutex;
    std::vector<std::string> m_ScriptLines;
};

// The committed fixture script folder.
std::string FixtureScriptFolder();
// Copies a folder tree (the tests change files in the copy).
void CopyTree(const std::string& from, const std::string& to);
void WriteText(const std::string& path, const std::string& content);

// The host with its search path set over a private copy of the fixture scripts (once per process).
CPythonScriptEx* TestHost();
const std::string& TestScriptRoot();
std::string TestScript(const std::string& name);

// A global of __main__ as an int; -999999 when it is missing or not an int.
long MainLong(const std::string& name);
