#pragma once
#include <string>

// The hex dump of a client packet for a log line: the passwords and tokens of its record are
// hidden, every other byte is shown. Packets the catalogue does not list are shown whole.
std::string ClientPacketDump(const char* data, int length);
