/*
 * Declares the IGameServerProcess that forwards to a NetCoreRuntime held by reference, so the
 * runtime must outlive it. It owns one MapServerNetProxy over the same runtime. GetNetProxy hands
 * that proxy out as a pointer that is valid only while this object lives.
 */
#pragma once
#include "Platform/Interfaces/INetCore.h"
#include "Platform/ZoneNetCore/MapServerNetProxy.h"

class NetCoreRuntime;

class GameServerProcess final : public IGameServerProcess {
public:
    explicit GameServerProcess(NetCoreRuntime& runtime);
    ~GameServerProcess();

    void Init() override;
    bool Connect(const char* ip, int port) override;
    void Stop() override;
    void SetDisconnectCallback(NetDisconnectFunc func, void* context) override;
    bool IsConnected() override;
    int64_t GetRecvTotal() override;
    int64_t GetSendTotal() override;
    int GetSendQueueCount() override;
    int GetRecvQueueCount() override;
    IMapServerNetProxy* GetNetProxy() override { return &m_Proxy; }

private:
    NetCoreRuntime& m_Rt;
    MapServerNetProxy m_Proxy;
};
