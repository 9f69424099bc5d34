/*
 * Adapts the shared NetCoreRuntime to the IGameServerProcess interface. Each call forwards to the
 * runtime, which owns the link, the queues and the counters. Construction and Init both reset the
 * traffic totals and packet rates, so figures start from zero for each server object and each
 * Init.
 */
#include "Platform/ZoneNetCore/GameServerProcess.h"

#include "Platform/ZoneNetCore/NetCoreRuntime.h"

GameServerProcess::GameServerProcess(NetCoreRuntime& runtime) : m_Rt(runtime), m_Proxy(runtime) {
    m_Rt.ResetStats();
}

// The callback belongs to the server object that set it; a freed process object calls nobody.
GameServerProcess::~GameServerProcess() {
    m_Rt.CloseLink();
    m_Rt.SetDisconnectCallback(nullptr, nullptr);
}

void GameServerProcess::Init() {
    m_Rt.ResetStats();
}

bool GameServerProcess::Connect(const char* ip, int port) {
    // A null ip answers false without reaching the runtime, whose Connect builds a std::string
    // from it.
    return ip && m_Rt.Connect(ip, port);
}

void GameServerProcess::Stop() {
    m_Rt.CloseLink();
}

void GameServerProcess::SetDisconnectCallback(NetDisconnectFunc func, void* context) {
    m_Rt.SetDisconnectCallback(func, context);
}

bool GameServerProcess::IsConnected() {
    return m_Rt.IsConnected();
}
int64_t GameServerProcess::GetRecvTotal() {
    return m_Rt.RecvTotal.load();
}
int64_t GameServerProcess::GetSendTotal() {
    return m_Rt.SendTotal.load();
}
int GameServerProcess::GetSendQueueCount() {
    return m_Rt.SendQueueCount();
}
int GameServerProcess::GetRecvQueueCount() {
    // Counts the player and system queues only; envelopes waiting in the relay queue are left out.
    return m_Rt.RecvQueue.Count() + m_Rt.SystemQueue.Count();
}
