#pragma once
#include <cstdint>
#include <string>

// The map manager's messages to the console, with the numbers the map manager has always sent.
enum ControlMessageNumber : uint32_t {
    cmQueryEndSession = 17,
    cmCopyData = 74,
    cmClose = 1025,
    cmReloadAllScripts = 1026,
    cmStart = 1027,
    cmStop = 1028,
};

// Copy-data kinds: a script error line, and the clear of every line.
constexpr uint32_t kCopyDataAppend = 0;
constexpr uint32_t kCopyDataClear = 2;

struct ControlMessage {
    uint32_t Number = 0;
    // Only copy data carries a kind and bytes.
    uint32_t Kind = 0;
    std::string Bytes;
};
