#include "ShareDefine/Crc32.h"

#include <cstring>
#include <zlib.h>

// zlib's CRC-32 is the same function, and the fastest one the platform offers.
uint32_t Crc32Update(uint32_t previous, const void* buffer, uint32_t length) {
    if (!buffer)
        return 0;
    return static_cast<uint32_t>(crc32_z(previous, static_cast<const Bytef*>(buffer), length));
}

uint32_t Crc32OfString(const char* text) {
    return text ? Crc32Update(0, text, static_cast<uint32_t>(std::strlen(text))) : 0;
}
