#pragma once
#include <cstdint>
#include <map>
#include <string>

// Byte and event rate of one direction of a player's link over a rolling window.
class SecCounter {
public:
    explicit SecCounter(uint32_t windowMs = 1000) : m_WindowLength(windowMs) {}
    void Reset();
    void Add(uint32_t bytes);
    std::string GetText();

    uint32_t ByteRate() const { return m_ByteRate; }
    uint32_t EventRate() const { return m_EventRate; }
    uint64_t TotalBytes() const { return m_TotalBytes; }

private:
    void Roll();

    uint32_t m_WindowStart = 0;
    uint32_t m_EventRate = 0;
    uint32_t m_EventsInWindow = 0;
    uint32_t m_WindowLength;
    uint32_t m_ByteRate = 0;
    uint32_t m_BytesInWindow = 0;
    uint64_t m_TotalBytes = 0;
};

// Frame rate of the game loop, updated about once a second.
class CFPSCounter {
public:
    CFPSCounter();
    virtual ~CFPSCounter() = default;
    virtual int GetFPS() { return m_FPS; }
    virtual void Tick();

private:
    int m_FPS = 0;
    uint32_t m_LastUpdate;
    int m_Frames = 0;
};

// Script-controlled counters of the bytes sent to clients. Type 3 stands for every type.
enum ENetTrafficType { nttType1 = 1, nttType2 = 2, nttAll = 3 };

class CNetTraffic {
public:
    CNetTraffic();
    void Begin(int type);
    uint32_t End(int type);
    bool IsOn(int type);
    bool Add(uint32_t bytes, int type);
    bool IsValidTrafficType(int type);

private:
    struct Entry {
        uint32_t Bytes = 0;
        uint8_t On = 0;
    };
    std::map<int, Entry> m_Entries;
};
