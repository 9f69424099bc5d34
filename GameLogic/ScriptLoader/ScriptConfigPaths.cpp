/*
 * Builds the script folder and the two registration file paths from command-line parameters,
 * falling back to paths under the executable's folder. ResolveWindowsPath turns a path into Unix
 * form and matches existing names regardless of case. A configuration file named on the command
 * line is kept only when it resolves to an existing file that is not a folder.
 */
#include "GameLogic/ScriptLoader/ScriptConfigPaths.h"

#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"

#include <filesystem>

namespace {
std::string WithTrailingSlash(std::string folder) {
    // An empty folder stays empty, so "" never becomes "/".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ConfigFile(const std::vector<std::string>& params, size_t index, const std::string& exeFolder,
                       const std::string& fallback) {
    std::string given = ToUnixPath(params[index]);
    // For example, exeFolder "/srv/game" with "Config\Script.ini" gives
    // "/srv/game/Config/Script.ini".
    if (!given.empty() && given[0] != '/')
        given = PathAppend(exeFolder, given);
    // Collapses "." and ".." parts before the case-insensitive lookup.
    given = std::filesystem::path(given).lexically_normal().string();
    std::string found = ResolveWindowsPath(given);
    if (PathFileExists(found) && !PathIsDirectory(found))
        return found;
    // The warning shows the path as it was before case resolution.
    LogWarning("Can't find script config file:%s", given.c_str());
    return fallback;
}
} // namespace

std::string ResolveWindowsPath(const std::string& path) {
    std::string unixPath = ToUnixPath(path);
    bool folded = false;
    std::string found = ResolvePathNoCase(unixPath, &folded);
    if (folded)
        LogWarning("%s found as %s: the names differ in case", unixPath.c_str(), found.c_str());
    return found;
}

ScriptConfigPaths ChooseScriptConfigPaths(const std::vector<std::string>& params, const std::string& exeFolder) {
    ScriptConfigPaths paths;
    // A params[4] that is absent or not an existing folder selects exeFolder/Script.
    std::string folder = params.size() > 4 ? ResolveWindowsPath(params[4]) : std::string();
    paths.ScriptFolder = WithTrailingSlash(!folder.empty() && PathIsDirectory(folder) ? folder
                                                                                      : PathAppend(exeFolder, "Script"));
    paths.ClientConfig = PathAppend(exeFolder, "Script.ini");
    paths.ServerConfig = PathAppend(exeFolder, "ServerScript.ini");
    if (params.size() > 7) {
        paths.ClientConfig = ConfigFile(params, 6, exeFolder, paths.ClientConfig);
        paths.ServerConfig = ConfigFile(params, 7, exeFolder, paths.ServerConfig);
    }
    return paths;
}
