#include "GameLogic/Script/Views/Script/IPY_Script.h"

#include "GameLogic/GameWorld/Manager/WorldScripts.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"

namespace {
// The trace lines so far, each ended by CR LF.
std::string JoinTraceLines() {
    std::string text;
    for (const std::string& line : CPythonScriptEx::GetInstance()->GetTraceLines()) {
        text += line;
        text += "\r\n";
    }
    return text;
}
} // namespace

// Only queued: the client loader reloads at its next frame, so the calling script finishes on its
// old code.
void IPY_Script::RefreshScript() {
    WorldScripts::RequestReloadAll();
}

void IPY_Script::StartTrace() {
    CPythonScriptEx::GetInstance()->StartTrace();
}

// The lines stay with the host until the next StartTrace.
std::string IPY_Script::EndTrace() {
    CPythonScriptEx::GetInstance()->StopTrace();
    return JoinTraceLines();
}

std::string IPY_Script::OutputTrace() {
    return JoinTraceLines();
}

void IPY_Script::ApplySetting() {
    WorldScripts::ApplyServerSettings();
}
