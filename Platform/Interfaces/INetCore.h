#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The network library (libZoneNetCore.so): its interfaces and export types. Shared by the server and
// the library: the order of the operations is the library's interface order and must not change.
// Slots named Reserved* are operations the server never calls.

namespace MMORPG {
class MMORPGPacket;
}

// What became of a frame the link took (IMapServerNetProxy::GetSendFate).
enum class NetSendFate : int {
    // Still in the send queue, or in a write not yet finished.
    Queued = 0,
    // Every byte of it was taken by the socket.
    Written = 1,
    // Its link closed or dropped with some of it unwritten: the library freed it.
    Lost = 2,
};

// The disconnect callback: called on a library thread when the GameServer link drops.
using NetDisconnectFunc = int (*)(void* context);

// A view (threads, packet recorder) as rows of text; the first row holds the column titles.
using NetRows = std::vector<std::vector<std::string>>;
using NetRowsFunc = void (*)(void* context, const NetRows& rows);

class IMapServerNetProxy {
public:
    // Frames one packet with this routing header and queues it for the GameServer.
    virtual void SendPacket(uint8_t routeB, uint8_t routeA, uint32_t sessionID, uint16_t playerIndex,
                            uint8_t type, const char* data, int length) = 0;
    // A record without routing header (session 0, index 0xFFFF, kind 0, routes 0, flag 0 on the wire).
    virtual void SendServerPacket(const char* data, int length) = 0;
    // The caller owns the envelope until it pushes it into a player's queue, returns or frees it.
    virtual MMORPG::MMORPGPacket* PopRecvPacket() = 0;
    virtual int GetServerPacketsPerSec() = 0;
    virtual int GetClientPacketsPerSec() = 0;
    // Moves the next system packet into the caller's envelope.
    virtual bool PopSystemPacket(MMORPG::MMORPGPacket* packet) = 0;
    // A received packet that names no pooled player: it joins the system packets.
    virtual void ReturnPacket(MMORPG::MMORPGPacket* packet) = 0;
    virtual bool HasSystemPacket() = 0;
    virtual void Reserved0() {}
    // A system packet for a pooled player: it joins the received packets, so the next receive drain
    // puts it into that player's queue.
    virtual void ForwardPlayerPacket(MMORPG::MMORPGPacket* packet) = 0;
    // Envelopes waiting in the players' queues.
    virtual int GetRecvPacketCount() = 0;
    virtual bool PopRelayPacket(MMORPG::MMORPGPacket* packet) = 0;
    // Takes the envelope over (it returns to the pool once framed). True when the frame joined the send
    // queue of a connected link; false when it went nowhere (no link, a closed one, a payload the peer
    // would refuse, the frame that overflowed the queue). A queued frame is still lost if the link
    // drops before it is written: true is "taken", never "delivered".
    virtual bool SendPlayerPacket(MMORPG::MMORPGPacket* packet) = 0;
    // Number of relay packets waiting.
    virtual int HasRelayPacket() = 0;
    virtual MMORPG::MMORPGPacket* NewPacket() = 0;
    virtual void FreePacket(MMORPG::MMORPGPacket* packet) = 0;
    // Envelopes handed out by the pool and not yet returned, and the most there ever were.
    virtual int GetPacketCount() = 0;
    virtual int GetPacketPeak() = 0;
    // SendPlayerPacket for each of count envelopes in this order (null entries are skipped), for
    // about the price of one: the link's lock is taken once for many. Every envelope is taken over.
    virtual void SendPlayerPackets(MMORPG::MMORPGPacket* const* packets, int count) = 0;
    // SendPlayerPacket that, when the frame is taken, also says where it ends in the send stream: every
    // byte queued on any link of the process object has a position, one past the other, and a frame's is
    // the position just past its last byte (never 0). A sender whose data must not be counted gone
    // before it left the process asks GetSendFate of it.
    virtual bool SendPlayerPacketAt(MMORPG::MMORPGPacket* packet, uint64_t* end) = 0;
    // The fate of the frame that ends at that position (one SendPlayerPacketAt gave).
    virtual NetSendFate GetSendFate(uint64_t end) = 0;
    // While held, the link takes frames (SendPlayerPacket answers as always) but writes none of them;
    // released, it writes them in order. For a sender that must make something durable before frames
    // it already queued may leave the process.
    virtual void HoldWrites(bool held) = 0;

protected:
    ~IMapServerNetProxy() = default;
};

class IGameServerProcess {
public:
    virtual void Init() = 0;
    // Opens the GameServer link (closing any previous one); true when connected.
    virtual bool Connect(const char* ip, int port) = 0;
    virtual void Reserved0() {}
    // Closes the link without calling the disconnect callback.
    virtual void Stop() = 0;
    virtual void SetDisconnectCallback(NetDisconnectFunc func, void* context) = 0;
    virtual void Reserved1() {}
    virtual bool IsConnected() = 0;
    // Bytes received and sent on an open link since the process object was made or last Init, frame
    // prefixes included.
    virtual int64_t GetRecvTotal() = 0;
    virtual int64_t GetSendTotal() = 0;
    // Frames waiting to be written; received envelopes waiting in the receive and system queues.
    virtual int GetSendQueueCount() = 0;
    virtual int GetRecvQueueCount() = 0;
    virtual IMapServerNetProxy* GetNetProxy() = 0;

protected:
    ~IGameServerProcess() = default;
};

class IThreadManagerInterface {
public:
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    // The worker threads move bytes between the link and the queues; nothing is read or written
    // while they are stopped.
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual void FreeAllThreads() = 0;
    virtual bool IsRunning() = 0;
    // The console's thread list: RefreshListView hands the current rows to func.
    virtual void BindListView(NetRowsFunc func, void* context) = 0;
    virtual void RefreshListView() = 0;

protected:
    ~IThreadManagerInterface() = default;
};

// One player's queue of received envelopes.
class IMMORPGPacketQueue {
public:
    // Moves the oldest envelope into the caller's envelope.
    virtual bool Pop(MMORPG::MMORPGPacket* packet) = 0;
    // Takes the envelope over.
    virtual void Push(MMORPG::MMORPGPacket* packet) = 0;
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual int Count() = 0;

protected:
    ~IMMORPGPacketQueue() = default;
};

// Exports of libZoneNetCore.so, bound by these names in this order.
extern "C" {
using GetGameServerProcessFn = IGameServerProcess* (*)();
using FreeGameServerProcessFn = void (*)();
using PackRecorder_CreateFormFn = void (*)();
// Hands the recorded packets to func as rows of text.
using PackRecorder_ShowFormFn = void (*)(NetRowsFunc func, void* context);
using PackRecorder_DestroyFormFn = void (*)();
// name, envelope kind to record (both directions), enabled.
using PackRecorder_AddRecorderFn = void (*)(const char* name, int type, uint8_t enabled);
using PackRecorder_SetEnableAllFn = void (*)(uint8_t enabled);
using GetThreadManagerInterfaceFn = IThreadManagerInterface* (*)();
using NewMMORPGPacketQueueFn = IMMORPGPacketQueue* (*)();
using FreeMMORPGPacketQueueFn = void (*)(IMMORPGPacketQueue* queue);
using NewPackageDispatcherFn = void* (*)();
using FreePackageDispatcherFn = void (*)(void* dispatcher);
}
