#pragma once
#include <string>

// Writes length bytes of data to the executable's folder + "UserLogs/" + name (owner-only, replacing
// a file of that name). A failure is only logged.
void SaveUserLog(const std::string& name, const void* data, int length);
