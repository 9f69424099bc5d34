#pragma once
#include <cstdint>
#include <string>

// The integer names of the script API; the binding prints them in its argument errors.
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;

// Bytes that cross to scripts as `bytes` with their exact length, NULs included (packet data,
// save data, user data). Plain game texts are `char*` or std::string and cross as str.
using BinaryData = std::string;

// The system's text type, opaque to scripts: they only pass handles of it around.
using String = std::string;
