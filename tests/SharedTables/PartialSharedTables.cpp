// Stands in for a shared-data library that lacks an export (only the first one is here).
extern "C" __attribute__((visibility("default"))) void* GameData_GetGameDataPtr() {
    return nullptr;
}
