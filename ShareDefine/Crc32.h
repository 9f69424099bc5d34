#pragma once
#include <cstdint>

// CRC-32 of zlib and PNG (reflected 0xEDB88320, pre- and post-inverted). Passing a previous result
// back continues a running checksum; 0 starts one. A null buffer answers 0.
uint32_t Crc32Update(uint32_t previous, const void* buffer, uint32_t length);
uint32_t Crc32OfString(const char* text);
