#pragma once
#include <string>

// The logger's two script line kinds. Both travel on the script-message channel 0, which the
// console shows in its script error memo; keeping them apart here lets the logging binding tell
// them apart later without touching the callers.
void WriteScriptMessageLine(const std::string& text);
void WriteScriptErrorLine(const std::string& text);
