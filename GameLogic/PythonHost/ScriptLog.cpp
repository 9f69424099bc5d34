#include "GameLogic/PythonHost/ScriptLog.h"

#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

void WriteScriptMessageLine(const std::string& text) {
    const std::string line = GameTextToUtf8(text);
    LogNotice("Script: %s", line.c_str());
    LogScriptMessage(0, line);
}

// Warning level: a script error is the script's, not the server's, and must not raise the
// logger's fatal-error state.
void WriteScriptErrorLine(const std::string& text) {
    const std::string line = GameTextToUtf8(text);
    LogWarning("Script error: %s", line.c_str());
    LogScriptMessage(0, line);
}
