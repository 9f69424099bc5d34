#include "ShareDefine/Crc32.h"

#include <array>
#include <cstring>

namespace {
// Slicing-by-8 tables: T[0] is the standard reflected table, T[k] advances k further zero bytes.
struct CrcTables {
    std::array<std::array<uint32_t, 256>, 8> T{};
    constexpr CrcTables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            T[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k)
                T[k][i] = (T[k - 1][i] >> 8) ^ T[0][T[k - 1][i] & 0xFF];
    }
};
constexpr CrcTables kTables;
} // namespace

uint32_t Crc32Update(uint32_t previous, const void* buffer, uint32_t length) {
    if (!buffer)
        return 0;
    const auto& T = kTables.T;
    const unsigned char* p = static_cast<const unsigned char*>(buffer);
    uint32_t c = ~previous;
    while (length >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= c; // little-endian host: the low byte is the first byte
        c = T[7][lo & 0xFF] ^ T[6][(lo >> 8) & 0xFF] ^ T[5][(lo >> 16) & 0xFF] ^ T[4][lo >> 24] ^
            T[3][hi & 0xFF] ^ T[2][(hi >> 8) & 0xFF] ^ T[1][(hi >> 16) & 0xFF] ^ T[0][hi >> 24];
        p += 8;
        length -= 8;
    }
    while (length--)
        c = T[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t Crc32OfString(const char* text) {
    return text ? Crc32Update(0, text, static_cast<uint32_t>(std::strlen(text))) : 0;
}
