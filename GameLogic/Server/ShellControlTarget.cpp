/*
 * Forwards each control message either to the shell (Start, Stop, their enabled states and the
 * end-of-session query) or to the console view (closing the window and script messages). The full
 * script reload goes to the world's scripts instead.
 */
#include "GameLogic/Server/ShellControlTarget.h"

#include "GameLogic/GameWorld/Manager/WorldScripts.h"
#include "GameLogic/Server/ConsoleView.h"
#include "GameLogic/Server/MapServerShell.h"
#include "ShareDefine/TextHelpers.h"

void ShellControlTarget::CloseWindow() {
    m_View.Close();
}
void ShellControlTarget::ReloadAllScripts() {
    WorldScripts::RequestReloadAll();
}
bool ShellControlTarget::IsStartEnabled() const {
    return m_Shell.IsStartEnabled();
}
void ShellControlTarget::Start() {
    m_Shell.Start();
}
bool ShellControlTarget::IsStopEnabled() const {
    return m_Shell.IsStopEnabled();
}
void ShellControlTarget::Stop() {
    m_Shell.Stop();
}
// The map manager writes its lines in the game's code page; the console shows UTF-8.
void ShellControlTarget::ScriptMessage(int channel, const std::string& text) {
    m_View.OnScriptMessage(channel, GameTextToUtf8(text));
}
void ShellControlTarget::QueryEndSession() {
    m_Shell.QueryEndSession();
}
