#pragma once
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
// The two bytes that open every packet exchanged as a whole with clients and the GameServer.
struct tagCmdHead {
    uint8_t Cmd = 0;
    uint8_t SubCmd = 0;

    void Clear() { Cmd = SubCmd = 0; }
    int GetLength() const { return 2; }
    // No length test of its own: the record reader that calls it has made it.
    int ReadData(const char* data, int /*length*/ = 0, int /*reserved*/ = 0) {
        Clear();
        std::memcpy(this, data, 2);
        return 2;
    }
    const char* GetBuffer(int /*reserved*/ = 0) const { return reinterpret_cast<const char*>(this); }
};
#pragma pack(pop)
static_assert(sizeof(tagCmdHead) == 2);
