#pragma once
#include <string>
#include <vector>

// The map manager's command line: positional parameters, params[0] being the program.

// The process name without its last "_"-separated part: Map_1_2 gives Map_1, a name without "_"
// gives the empty text.
std::string MapNameFromProcessName(const std::string& processName);

// A parameter as a decimal integer, 0 when it is not a number.
int ParamToInt(const std::string& text);

// The settings' strict conversion: anything that is not a number, the empty text too, raises
// an Exception with the conversion's message.
int StrToIntOrRaise(const std::string& text);

// The exception-reporter probe: true when the command line is exactly "-CheckEurekaActive"
// (any case); exitCode is then 0 when the reporter is active, 1 when not.
bool IsEurekaProbe(const std::vector<std::string>& params, bool reporterActive, int& exitCode);
