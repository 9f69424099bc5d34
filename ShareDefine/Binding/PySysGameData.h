#pragma once
#include "Platform/SharedLibrary.h"

#include <cstddef>
#include <span>
#include <string>

// The exports of the Python system-data module.
extern "C" {
using PyData_InitFn = void (*)();
using PyData_AddFromPackFn = void (*)(const char* data, int length);
using PyData_ReleaseFn = void (*)();
}

// The Python system-data module that the game scripts read their static data through. It lies
// outside the server; the server only tells it when to read its data, hands it the data that came
// by packet, and lets it go. A missing module leaves every operation without effect.
class CPySysGameData {
public:
    // Ends the process when the module exists and does not load (after the log sink is freed).
    using EndProcessFn = void (*)(int exitCode);

    // Loads the module at path and binds its exports. A path that is missing or names a folder
    // leaves the module unbound; a module that does not load ends the process with exit code -1
    // through endProcess (std::exit when none is given).
    explicit CPySysGameData(const std::string& path, EndProcessFn endProcess = nullptr);
    ~CPySysGameData();
    CPySysGameData(const CPySysGameData&) = delete;
    CPySysGameData& operator=(const CPySysGameData&) = delete;

    void Init();
    void AddFromPack(std::span<const std::byte> data);
    void Release();

    bool IsLoaded() const { return m_Library.IsLoaded(); }
    bool HasInit() const { return m_Init != nullptr; }
    bool HasAddFromPack() const { return m_AddFromPack != nullptr; }
    bool HasRelease() const { return m_Release != nullptr; }

private:
    template <class Fn> void BindExport(const char* name, Fn& slot);

    // Never unloaded: the scripts keep using the module's data until the process ends.
    SharedLibrary m_Library;
    PyData_InitFn m_Init = nullptr;
    PyData_AddFromPackFn m_AddFromPack = nullptr;
    PyData_ReleaseFn m_Release = nullptr;
};
