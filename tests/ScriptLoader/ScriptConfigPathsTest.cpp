/*
 * Checks how ChooseScriptConfigPaths picks the script folder and the client and server
 * registration files from the command-line parameters and the executable folder. A temporary
 * folder serves as the executable folder and holds one script folder and two .ini files. Each
 * table row gives the parameters, the three expected paths, and how many log lines the call should
 * produce.
 */
#include "GameLogic/ScriptLoader/ScriptConfigPaths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(ScriptConfigPaths, ChoosesTheFolderAndFilesFromTheCommandLine) {
    TempDir exe;
    exe.Write("Scripts2/a.py", "");
    exe.Write("cfg/My.ini", "");
    exe.Write("cfg/Server.ini", "");
    const std::string e = exe.Path();
    const std::string defaultFolder = e + "/Script/";
    const std::string defaultClient = e + "/Script.ini", defaultServer = e + "/ServerScript.ini";
    // Per the rows, the fifth element names the folder, which is used only if it exists. The two
    // files are taken only when there are eight elements; seven keep the defaults. Relative paths
    // resolve against the executable folder, and the backslash, case-differing name still resolves
    // but logs one line. A missing file falls back to its default with one warning.
    const struct {
        const char* What;
        std::vector<std::string> Params;
        ScriptConfigPaths Expected;
        int Warnings;
    } cases[] = {
        {"no parameters", {"map"}, {defaultFolder, defaultClient, defaultServer}, 0},
        {"folder given", {"map", "1", "2", "3", e + "/Scripts2"}, {e + "/Scripts2/", defaultClient, defaultServer}, 0},
        {"folder missing", {"map", "1", "2", "3", e + "/Nowhere"}, {defaultFolder, defaultClient, defaultServer}, 0},
        {"six parameters keep the default files",
         {"map", "1", "2", "3", "4", "5", "cfg/My.ini"},
         {defaultFolder, defaultClient, defaultServer},
         0},
        {"relative files, Windows style",
         {"map", "1", "2", "3", "4", "5", "cfg\\MY.INI", "cfg/../cfg/Server.ini"},
         {defaultFolder, e + "/cfg/My.ini", e + "/cfg/Server.ini"},
         1},
        {"missing files fall back",
         {"map", "1", "2", "3", "4", "5", "cfg/None.ini", e + "/cfg/Server.ini"},
         {defaultFolder, defaultClient, e + "/cfg/Server.ini"},
         1},
    };
    for (const auto& c : cases) {
        // Each capture lives for one row only, so the warning count covers just that call.
        LogCapture log;
        ScriptConfigPaths got = ChooseScriptConfigPaths(c.Params, e);
        EXPECT_EQ(got.ScriptFolder, c.Expected.ScriptFolder) << c.What;
        EXPECT_EQ(got.ClientConfig, c.Expected.ClientConfig) << c.What;
        EXPECT_EQ(got.ServerConfig, c.Expected.ServerConfig) << c.What;
        EXPECT_EQ(static_cast<int>(log.Lines().size()), c.Warnings) << c.What;
    }
    LogCapture log;
    // Checks the exact warning text: the missing relative file is named by its path resolved
    // against the executable folder.
    ChooseScriptConfigPaths({"map", "1", "2", "3", "4", "5", "cfg/None.ini", "cfg/Server.ini"}, e);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Can't find script config file:" + e + "/cfg/None.ini"));
}
