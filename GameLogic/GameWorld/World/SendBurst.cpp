#include "GameLogic/GameWorld/World/SendBurst.h"

#include "Platform/Interfaces/INetCore.h"

#include <vector>

namespace {
// A long burst leaves in pieces, so the library starts writing early and the list stays small.
constexpr size_t MaxHeld = 256;

struct Held {
    int Depth = 0;
    IMapServerNetProxy* Proxy = nullptr;
    std::vector<MMORPG::MMORPGPacket*> Packets;

    void Flush() {
        if (!Packets.empty())
            Proxy->SendPlayerPackets(Packets.data(), static_cast<int>(Packets.size()));
        Packets.clear();
        Proxy = nullptr;
    }
};
thread_local Held t_Held;
} // namespace

SendBurst::SendBurst() {
    ++t_Held.Depth;
}

SendBurst::~SendBurst() {
    if (--t_Held.Depth == 0)
        t_Held.Flush();
}

bool SendBurst::Hold(IMapServerNetProxy* proxy, MMORPG::MMORPGPacket* packet) {
    if (t_Held.Depth == 0)
        return false;
    // Envelopes of another proxy (a test's stand-in swapped in) must not go through this one.
    if (t_Held.Proxy != proxy)
        t_Held.Flush();
    t_Held.Proxy = proxy;
    t_Held.Packets.push_back(packet);
    if (t_Held.Packets.size() >= MaxHeld)
        t_Held.Flush();
    return true;
}
