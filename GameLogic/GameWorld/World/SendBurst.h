#pragma once

class IMapServerNetProxy;
namespace MMORPG {
class MMORPGPacket;
}

// While one lives on a thread, the envelopes players send from that thread wait and go to the network
// library in batches when the outermost one ends, in the order they were sent: a record for every
// watcher takes the link's lock once per batch, not once per receiver. Hold one only around loops
// that send nothing but players' envelopes, so that no other send overtakes them.
class SendBurst {
public:
    SendBurst();
    ~SendBurst();
    SendBurst(const SendBurst&) = delete;
    SendBurst& operator=(const SendBurst&) = delete;

    // Keeps the envelope for the burst's end; false when no burst is open (the caller sends it now).
    static bool Hold(IMapServerNetProxy* proxy, MMORPG::MMORPGPacket* packet);
};
