#pragma once
#include <functional>
#include <string>
#include <vector>

// Bytes typed as hex pairs, "06 09 01 00".
std::string Hex(const char* pairs);
// n copies of a byte, for wide text fields.
inline std::string Repeat(size_t n, char c) {
    return std::string(n, c);
}

// One packet of a record table: the bytes as the client sends them, what the reader returns (a
// record's ReadData, or the script-side parser's yes or no), the "Error in" line it writes (nullptr
// for none), and what the views read afterwards.
struct PacketCase {
    const char* Name;
    std::string Packet;
    int Result;
    const char* ErrorRecord; // the record named by the one warning line, or nullptr for no line
    std::function<int(const std::string&)> Read;
    std::function<void()> Check;
};

void RunPacketCases(const std::vector<PacketCase>& cases);

// The reader of a record's static instance with the packet's own length.
#define READ(R) [](const std::string& p) { return Get##R()->ReadData(p.data(), static_cast<int>(p.size())); }
