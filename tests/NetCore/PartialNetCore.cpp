// Stands in for a network library that lacks an export (only the first three are here).
#define EXPORT extern "C" __attribute__((visibility("default")))
EXPORT void* GetGameServerProcess() {
    return nullptr;
}
EXPORT void FreeGameServerProcess() {}
EXPORT void PackRecorder_CreateForm() {}
