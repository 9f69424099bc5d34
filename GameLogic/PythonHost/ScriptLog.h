#pragma once
#include <string>

// The script lines of the logger: script messages and script errors with their tracebacks. Each
// goes to the log file and on the script-message channel 0, which the console shows in its script
// error memo, so a server run without a window still keeps them. Texts are game texts (GB18030)
// and are written as UTF-8.
void WriteScriptMessageLine(const std::string& text);
void WriteScriptErrorLine(const std::string& text);
