#include "GameLogic/PythonHost/ScriptLog.h"

#include "ShareDefine/ServerLog.h"

void WriteScriptMessageLine(const std::string& text) { LogScriptMessage(0, text); }
void WriteScriptErrorLine(const std::string& text) { LogScriptMessage(0, text); }
