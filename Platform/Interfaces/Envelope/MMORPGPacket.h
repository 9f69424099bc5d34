#pragma once
#include <cstdint>
#include <string>

namespace MMORPG {

#pragma pack(push, 1)
// Tells the GameServer whom a packet concerns.
struct tagMMORPGPacketHead {
    uint32_t SessionID;
    uint16_t PlayerIndex; // 0xFFFF: no player
    uint8_t Type;
    uint8_t RouteA;
    uint8_t RouteB;
};
#pragma pack(pop)
static_assert(sizeof(tagMMORPGPacketHead) == 9, "routing header is 9 bytes on the wire");

constexpr uint16_t NoPlayerIndex = 0xFFFF;

// The envelope in which packets pass between the server and the network library. Envelopes cross
// threads by the thousand: each starts a cache line, and what a hand-over touches (the routing, the
// flags, the payload's pointer) shares that first line.
class alignas(64) MMORPGPacket {
public:
    MMORPGPacket();
    virtual ~MMORPGPacket();
    virtual bool IsHeapPacket() const { return true; }

    MMORPGPacket(const MMORPGPacket&) = delete;
    MMORPGPacket& operator=(const MMORPGPacket&) = delete;

    // m_PoolState belongs to the pool and survives a reset. The fields on the second cache line are
    // never written after construction, so a reset leaves that line alone: only read, it would still
    // cost a miss per envelope.
    void Reset() {
        m_Data.clear();
        m_SendFlag = 0;
    }

    uint8_t Type() const { return m_Head.Type; }
    uint32_t SessionID() const { return m_Head.SessionID; }
    uint16_t PlayerIndex() const { return m_Head.PlayerIndex; }
    uint8_t GetRouteA() const { return m_Head.RouteA; }
    uint8_t GetRouteB() const { return m_Head.RouteB; }
    char* Data() { return m_Data.data(); }
    const char* Data() const { return m_Data.data(); }
    int Length() const { return static_cast<int>(m_Data.size()); }

    void SetSessionID(uint32_t v) { m_Head.SessionID = v; }
    void SetPlayerIndex(uint16_t v) { m_Head.PlayerIndex = v; }
    void SetType(uint8_t v) { m_Head.Type = v; }
    void SetRouteA(uint8_t v) { m_Head.RouteA = v; }
    void SetRouteB(uint8_t v) { m_Head.RouteB = v; }
    void SetSendFlag(uint8_t v) { m_SendFlag = v; }

    int ReadData(const char* data, int length);

    // For the network library.
    uint8_t GetSendFlag() const { return m_SendFlag; }
    tagMMORPGPacketHead& Head() { return m_Head; }
    const tagMMORPGPacketHead& Head() const { return m_Head; }
    std::string& Payload() { return m_Data; }
    uint8_t& PoolState() { return m_PoolState; }
    // Header, payload and send flag pass to target; this envelope keeps target's old payload buffer.
    void MoveContentTo(MMORPGPacket& target);

private:
    void* m_Dispatcher = nullptr;
    tagMMORPGPacketHead m_Head;
    uint8_t m_SendFlag = 0;
    uint8_t m_PoolState = 0;
    std::string m_Data;
    // The envelope's own fields past its payload: set once when it is made, read by nobody.
    [[maybe_unused]] uint32_t m_Tag = 0;
    uint32_t m_Alive = 0;
    [[maybe_unused]] uint32_t m_Reserved1 = 0;
    [[maybe_unused]] uint32_t m_Reserved2 = 0;
    [[maybe_unused]] uint8_t m_Reserved3 = 0;
};

// A local envelope that the library fills on a pop.
class MMORPGPacket_Stack : public MMORPGPacket {
public:
    MMORPGPacket_Stack() = default;
    ~MMORPGPacket_Stack() override = default;
    bool IsHeapPacket() const override { return false; }
};

// The source of package dispatcher handles: the network library binding on the server's side, the
// library itself inside it.
void* AcquirePackageDispatcher();
void ReleasePackageDispatcher(void* dispatcher);

} // namespace MMORPG
