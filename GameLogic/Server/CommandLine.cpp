/*
 * Small parsers for the map server's command line and for settings values, used by the shell's
 * start-up and Start.
 */
#include "GameLogic/Server/CommandLine.h"

#include "Platform/Exception.h"
#include "ShareDefine/ConfigEx.h"
#include "ShareDefine/TextHelpers.h"

// The loop appends each part that has a following "_" and stops at the first rest whose part
// before "_" is empty. For Map_1_2 the name starts as Map with rest 1_2, then gets _1 with rest 2,
// and the loop ends there, so the last part is left off.
std::string MapNameFromProcessName(const std::string& processName) {
    std::string name = TextBefore(processName, "_");
    std::string rest = TextAfter(processName, "_");
    while (!rest.empty()) {
        std::string piece = TextBefore(rest, "_");
        if (piece.empty())
            break;
        name += "_" + piece;
        rest = TextAfter(rest, "_");
    }
    return name;
}

int ParamToInt(const std::string& text) {
    int value = 0;
    std::string error;
    // Parse failures are swallowed, so "abc" and "0" both give 0.
    return CConfigEx::StrToInt(text, value, error) ? value : 0;
}

int StrToIntOrRaise(const std::string& text) {
    int value = 0;
    std::string error;
    if (!CConfigEx::StrToInt(text, value, error))
        throw Exception(error);
    return value;
}

bool IsEurekaProbe(const std::vector<std::string>& params, bool reporterActive, int& exitCode) {
    // Needs exactly two parameters, the program and the flag. Both sides are lowered with
    // LowerAnsi, so "-checkeurekaactive" also matches. A false result leaves exitCode untouched.
    if (params.size() != 2 || LowerAnsi(params[1]) != LowerAnsi("-CheckEurekaActive"))
        return false;
    exitCode = reporterActive ? 0 : 1;
    return true;
}
