#pragma once
#include <string>

// Process-wide values of the server shared by every part of it. All callers are on the game thread.

// The executable's folder with its trailing "/" (empty until start-up sets it).
void SetExeDir(const std::string& dir);
const std::string& GetExeDir();

// The script-interface method in progress, such as "IPY_GameWorld::IsTrueDebug".
void SetLastCallName(const char* name);
std::string GetLastCallName();

// Every "%" doubled, so that a logger that takes the line as a format prints it as it stands.
std::string EscapePercent(const std::string& text);
// Carriage returns, line feeds, tabs and "%" removed.
std::string CleanLogText(const std::string& text);

// Whether the debug marker file lies beside the executable; looked up once per process.
bool IsDebugMarkerPresent();
inline constexpr const char* kDebugMarkerFileName = "5D1E7A20-9C4F-4E8B-A6D2-3F0B81C47E59";

void SetProfilingEnabled(bool enabled);
bool IsProfilingEnabled();
int IsTrueDebug();

// The server log folder (the Windows "C:\ServerLog\"), under the data root, with its trailing "/".
std::string GetServerLogDir();
