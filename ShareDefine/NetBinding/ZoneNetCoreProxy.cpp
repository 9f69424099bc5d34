/*
 * Forwards the server's network-library calls to exports bound at run time from a shared library.
 * Every forwarder goes through Net(), which returns the shared binding once its Bound flag is set
 * and otherwise takes Load(). Load binds all twelve exports under a recursive mutex, or shows an
 * error box and exits. The packet shortcuts reach the net proxy through GetGameServerProcess on
 * every call, so they also trigger the first load.
 */
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"

#include "Platform/MessageBox.h"
#include "Platform/SharedLibrary.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {
// Library handle plus one pointer per export; Bound turns true only after every pointer is filled,
// so a reader that sees it true may call any of them.
struct NetCoreBinding {
    SharedLibrary Library;
    GetGameServerProcessFn GetGameServerProcess = nullptr;
    FreeGameServerProcessFn FreeGameServerProcess = nullptr;
    PackRecorder_CreateFormFn PackRecorder_CreateForm = nullptr;
    PackRecorder_ShowFormFn PackRecorder_ShowForm = nullptr;
    PackRecorder_DestroyFormFn PackRecorder_DestroyForm = nullptr;
    PackRecorder_AddRecorderFn PackRecorder_AddRecorder = nullptr;
    PackRecorder_SetEnableAllFn PackRecorder_SetEnableAll = nullptr;
    GetThreadManagerInterfaceFn GetThreadManagerInterface = nullptr;
    NewMMORPGPacketQueueFn NewMMORPGPacketQueue = nullptr;
    FreeMMORPGPacketQueueFn FreeMMORPGPacketQueue = nullptr;
    NewPackageDispatcherFn NewPackageDispatcher = nullptr;
    FreePackageDispatcherFn FreePackageDispatcher = nullptr;
    std::atomic<bool> Bound{false};
};

// Recursive because std::exit keeps this lock held while static destructors run on the same
// thread; a destructor that calls back into Load relocks instead of deadlocking, then meets
// g_Failing.
std::recursive_mutex g_LoadMutex;
// Set once a failure report begins; any later entry into Load or FailToStart ends with _Exit(1),
// which skips the exit handlers.
bool g_Failing = false;

[[noreturn]] void FailToStart(const std::string& text) {
    // A destructor that reaches the binding again during exit must not start a second exit.
    if (g_Failing)
        std::_Exit(1);
    g_Failing = true;
    ShowMessageBox(MessageBoxKind::Error, "Error report", text);
    // std::exit runs static destructors and atexit handlers, which is why the g_Failing guard
    // above exists.
    std::exit(1);
}

template <class Fn> void BindOrDie(const SharedLibrary& lib, const char* name, Fn& out) {
    // The failure text names the missing export, so the error box shows which one to look for.
    if (!lib.Bind(name, out))
        FailToStart(std::string("Can't find ") + name +
                    " function in ZoneNetCore.dll module!!!Fail to start server!!!");
}

// Inline in every call: the static's guard is one test once it is made.
[[gnu::always_inline]] inline NetCoreBinding& Binding() {
    // Function-local static: built on the first call, with initialisation that the language makes
    // thread-safe.
    static NetCoreBinding b;
    return b;
}

// The first call loads and binds the library; out of the way of every later call, which the server
// makes for each envelope it allocates and frees.
[[gnu::noinline]] NetCoreBinding& Load() {
    NetCoreBinding& b = Binding();
    // Bound is tested again under the lock, so two threads that both missed the fast path bind
    // only once.
    std::lock_guard<std::recursive_mutex> lock(g_LoadMutex);
    if (!b.Bound) {
        if (g_Failing)
            std::_Exit(1);
        if (!b.Library.Load("libZoneNetCore.so"))
            FailToStart("ZoneNetCore.dll!!!Fail to start server!!!");
        BindOrDie(b.Library, "GetGameServerProcess", b.GetGameServerProcess);
        BindOrDie(b.Library, "FreeGameServerProcess", b.FreeGameServerProcess);
        BindOrDie(b.Library, "PackRecorder_CreateForm", b.PackRecorder_CreateForm);
        BindOrDie(b.Library, "PackRecorder_ShowForm", b.PackRecorder_ShowForm);
        BindOrDie(b.Library, "PackRecorder_DestroyForm", b.PackRecorder_DestroyForm);
        BindOrDie(b.Library, "PackRecorder_AddRecorder", b.PackRecorder_AddRecorder);
        BindOrDie(b.Library, "PackRecorder_SetEnableAll", b.PackRecorder_SetEnableAll);
        BindOrDie(b.Library, "GetThreadManagerInterface", b.GetThreadManagerInterface);
        BindOrDie(b.Library, "NewMMORPGPacketQueue", b.NewMMORPGPacketQueue);
        BindOrDie(b.Library, "FreeMMORPGPacketQueue", b.FreeMMORPGPacketQueue);
        BindOrDie(b.Library, "NewPackageDispatcher", b.NewPackageDispatcher);
        BindOrDie(b.Library, "FreePackageDispatcher", b.FreePackageDispatcher);
        // Set last: Net()'s unlocked acquire read can never see true while a pointer is still
        // null.
        b.Bound = true;
    }
    return b;
}

// The library is never unloaded.
inline NetCoreBinding& Net() {
    NetCoreBinding& b = Binding();
    // The usual path, taken on every call after the first load, with no lock.
    if (b.Bound.load(std::memory_order_acquire)) [[likely]]
        return b;
    return Load();
}
} // namespace

IGameServerProcess* GetGameServerProcess() {
    return Net().GetGameServerProcess();
}
void FreeGameServerProcess() {
    Net().FreeGameServerProcess();
}
void PackRecorder_CreateForm() {
    Net().PackRecorder_CreateForm();
}
void PackRecorder_ShowForm(NetRowsFunc func, void* context) {
    Net().PackRecorder_ShowForm(func, context);
}
void PackRecorder_DestroyForm() {
    Net().PackRecorder_DestroyForm();
}
void PackRecorder_AddRecorder(const char* name, int type, uint8_t enabled) {
    Net().PackRecorder_AddRecorder(name, type, enabled);
}
void PackRecorder_SetEnableAll(uint8_t enabled) {
    Net().PackRecorder_SetEnableAll(enabled);
}
IThreadManagerInterface* GetThreadManagerInterface() {
    return Net().GetThreadManagerInterface();
}
IMMORPGPacketQueue* NewMMORPGPacketQueue() {
    return Net().NewMMORPGPacketQueue();
}
void FreeMMORPGPacketQueue(IMMORPGPacketQueue* queue) {
    Net().FreeMMORPGPacketQueue(queue);
}
void* NewPackageDispatcher() {
    return Net().NewPackageDispatcher();
}
void FreePackageDispatcher(void* dispatcher) {
    Net().FreePackageDispatcher(dispatcher);
}

MMORPG::MMORPGPacket* AllocNetPacket() {
    // Nothing is cached here; each call asks the process object for its net proxy again.
    return GetGameServerProcess()->GetNetProxy()->NewPacket();
}
void FreeNetPacket(MMORPG::MMORPGPacket* packet) {
    GetGameServerProcess()->GetNetProxy()->FreePacket(packet);
}
int GetNetPacketCount() {
    return GetGameServerProcess()->GetNetProxy()->GetPacketCount();
}
int GetNetPacketPeak() {
    return GetGameServerProcess()->GetNetProxy()->GetPacketPeak();
}

namespace MMORPG {
void* AcquirePackageDispatcher() {
    // The global qualifier reaches this file's forwarder from inside MMORPG.
    return ::NewPackageDispatcher();
}
void ReleasePackageDispatcher(void* dispatcher) {
    // A null dispatcher is skipped rather than forwarded to the library.
    if (dispatcher)
        ::FreePackageDispatcher(dispatcher);
}
} // namespace MMORPG
