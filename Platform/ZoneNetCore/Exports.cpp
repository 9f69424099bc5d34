// The library's exports, in binding order.
#include "Platform/Interfaces/INetCore.h"
#include "Platform/SiblingSupport/HostLogBridge.h"
#include "Platform/ZoneNetCore/GameServerProcess.h"
#include "Platform/ZoneNetCore/NetCoreRuntime.h"
#include "Platform/ZoneNetCore/PlayerPacketQueue.h"

#include <atomic>
#include <memory>
#include <mutex>

#define NETCORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Each call goes to the runtime singleton. FreeAllThreads only stops the threads, just as
// StopThreads does.
class ThreadManager final : public IThreadManagerInterface {
public:
    void StartThreads() override { NetCoreRuntime::Instance().StartThreads(); }
    void StopThreads() override { NetCoreRuntime::Instance().StopThreads(); }
    void FreeAllThreads() override { NetCoreRuntime::Instance().StopThreads(); }
    bool IsRunning() override { return NetCoreRuntime::Instance().IsRunning(); }
    void BindListView(NetRowsFunc func, void* context) override {
        NetCoreRuntime::Instance().BindThreadView(func, context);
    }
    void RefreshListView() override { NetCoreRuntime::Instance().RefreshThreadView(); }
};

// Serializes creating and freeing the process object. g_Process owns it, and g_Current only
// mirrors its pointer for the lock-free path.
std::mutex g_ProcessMutex;
std::unique_ptr<GameServerProcess> g_Process;
// The server asks for the process object with every envelope it allocates: no lock once it exists.
std::atomic<GameServerProcess*> g_Current{nullptr};
// Dispatcher handles are tokens; the count of live ones shows envelopes that were never destroyed.
std::atomic<int> g_LiveDispatchers{0};
// Only its address is used, so every dispatcher handle is this same pointer.
char g_DispatcherToken;

__attribute__((constructor)) void OnLibraryLoad() {
    InstallHostLogBridge();
}
} // namespace

NETCORE_EXPORT IGameServerProcess* GetGameServerProcess() {
    // The acquire load pairs with the release store below, so a non-null pointer seen here points
    // to a fully constructed object.
    if (GameServerProcess* current = g_Current.load(std::memory_order_acquire))
        return current;
    std::lock_guard<std::mutex> lock(g_ProcessMutex);
    // Checked again under the lock, so two threads that both miss the fast path still create only
    // one object.
    if (!g_Process) {
        g_Process = std::make_unique<GameServerProcess>(NetCoreRuntime::Instance());
        g_Current.store(g_Process.get(), std::memory_order_release);
    }
    return g_Process.get();
}

NETCORE_EXPORT void FreeGameServerProcess() {
    std::lock_guard<std::mutex> lock(g_ProcessMutex);
    // Cleared before the reset, so a later fast-path load finds null and takes the lock instead.
    g_Current.store(nullptr, std::memory_order_release);
    g_Process.reset();
}

// The form calls do no UI work. CreateForm and DestroyForm are empty, and ShowForm hands the
// recorder's rows to the caller's callback, or does nothing when func is null.
NETCORE_EXPORT void PackRecorder_CreateForm() {}

NETCORE_EXPORT void PackRecorder_ShowForm(NetRowsFunc func, void* context) {
    if (func)
        func(context, NetCoreRuntime::Instance().Recorder.Rows());
}

NETCORE_EXPORT void PackRecorder_DestroyForm() {}

NETCORE_EXPORT void PackRecorder_AddRecorder(const char* name, int type, uint8_t enabled) {
    // A null name is recorded as an empty one, and any nonzero byte counts as enabled.
    NetCoreRuntime::Instance().Recorder.AddRecorder(name ? name : "", type, enabled != 0);
}

NETCORE_EXPORT void PackRecorder_SetEnableAll(uint8_t enabled) {
    NetCoreRuntime::Instance().Recorder.SetEnableAll(enabled != 0);
}

NETCORE_EXPORT IThreadManagerInterface* GetThreadManagerInterface() {
    // A function-local static is built once, on the first call, and every caller shares it.
    static ThreadManager manager;
    return &manager;
}

NETCORE_EXPORT IMMORPGPacketQueue* NewMMORPGPacketQueue() {
    // The caller owns the queue and gives it back through FreeMMORPGPacketQueue, which deletes it
    // as the type created here.
    return new PlayerPacketQueue(NetCoreRuntime::Instance());
}

NETCORE_EXPORT void FreeMMORPGPacketQueue(IMMORPGPacketQueue* queue) {
    delete static_cast<PlayerPacketQueue*>(queue);
}

NETCORE_EXPORT void* NewPackageDispatcher() {
    // Relaxed ordering is enough because the count is only a tally and orders nothing else.
    g_LiveDispatchers.fetch_add(1, std::memory_order_relaxed);
    return &g_DispatcherToken;
}

NETCORE_EXPORT void FreePackageDispatcher(void* dispatcher) {
    // A null handle is not counted, so freeing null leaves the tally as it was.
    if (dispatcher)
        g_LiveDispatchers.fetch_sub(1, std::memory_order_relaxed);
}

namespace MMORPG {
// Internal code goes through the exported functions, so its handles enter the same count.
void* AcquirePackageDispatcher() {
    return NewPackageDispatcher();
}
void ReleasePackageDispatcher(void* dispatcher) {
    FreePackageDispatcher(dispatcher);
}
} // namespace MMORPG
