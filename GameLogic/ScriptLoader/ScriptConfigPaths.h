#pragma once
#include <string>
#include <vector>

struct ScriptConfigPaths {
    std::string ScriptFolder; // ends with "/"
    std::string ClientConfig;
    std::string ServerConfig;
};

// The script folder and the two registration files from the command line (params[0] is the
// program): parameter 4 names the script folder when it is an existing folder; with 7 or more
// parameters, 6 and 7 name the client and server files (relative to the executable's folder).
ScriptConfigPaths ChooseScriptConfigPaths(const std::vector<std::string>& params, const std::string& exeFolder);

// A path from a Windows-authored file: "\" becomes "/", and a name that only differs in case from
// an existing file is taken with a warning.
std::string ResolveWindowsPath(const std::string& path);
