/*
 * Loads an optional data module and binds three exports. Each operation calls its export only when
 * that slot is bound, so a missing module or export makes the operation do nothing. A path that is
 * absent or names a folder returns early and leaves every slot null. A module that exists but does
 * not load frees the logger and ends the process. The destructor calls the release export.
 */
#include "ShareDefine/Binding/PySysGameData.h"

#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/QuillogProxy.h"
#include "Platform/ServerLog.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {
[[noreturn]] void EndProcess(CPySysGameData::EndProcessFn endProcess, int exitCode) {
    if (endProcess != nullptr)
        endProcess(exitCode);
    std::exit(exitCode); // reached only when no ending was given, or the given one came back
}
} // namespace

// A template, so that one helper fills slots of three different function types; a failed lookup is
// only logged.
template <class Fn> void CPySysGameData::BindExport(const char* name, Fn& slot) {
    if (!m_Library.Bind(name, slot))
        LogError("Get %s fucntion address fail!", name);
}

CPySysGameData::CPySysGameData(const std::string& path, EndProcessFn endProcess) {
    if (!PathFileExists(path) || PathIsDirectory(path)) {
        LogNotice("%s not exist. Pysysdb will be not open.", path.c_str());
        return;
    }
    const std::filesystem::path file(path);
    if (!m_Library.Load(file.filename().string(), file.parent_path().string())) {
        LogError("Load DLL %s fail!", path.c_str());
        LogError("%s", m_Library.LastError().c_str()); // the loader's reason, which the line above lacks
        Log_Free();
        EndProcess(endProcess, -1);
    }
    BindExport("PyData_Init", m_Init);
    BindExport("PyData_AddFromPack", m_AddFromPack);
    BindExport("PyData_Release", m_Release);
}

CPySysGameData::~CPySysGameData() { Release(); }

void CPySysGameData::Init() {
    if (m_Init != nullptr)
        m_Init();
}

void CPySysGameData::AddFromPack(std::span<const std::byte> data) {
    if (m_AddFromPack == nullptr)
        return;
    // The export takes the length as an int, so a larger span is refused rather than turned
    // negative.
    if (data.size() > static_cast<size_t>(INT_MAX)) {
        LogError("CPySysGameData::AddFromPack %zu bytes refused", data.size());
        return;
    }
    m_AddFromPack(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()));
}

void CPySysGameData::Release() {
    if (m_Release != nullptr)
        m_Release();
}
