/*
 * Wraps dlopen and dlsym for one library, keeping the handle, the resolved path and the loader's
 * last error text.
 */
#include "Platform/SharedLibrary.h"

#include "Platform/FileSystem.h"

#include <dlfcn.h>

bool SharedLibrary::Load(const std::string& fileName, const std::string& folder) {
    // Loading again while loaded succeeds without opening anything, even for another file name.
    if (m_Handle)
        return true;
    m_Path = PathAppend(folder.empty() ? GetExecutableFolder() : folder, fileName);
    m_Handle = dlopen(m_Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_Handle) {
        const char* e = dlerror();
        m_LastError = e ? e : "dlopen failed";
        return false;
    }
    return true;
}

void SharedLibrary::Unload() {
    if (m_Handle)
        dlclose(m_Handle);
    m_Handle = nullptr;
}

void* SharedLibrary::Symbol(const char* exportName) const {
    if (!m_Handle)
        return nullptr;
    // Clears any stale error, so a null result reports this lookup's own error.
    dlerror();
    void* p = dlsym(m_Handle, exportName);
    if (!p) {
        const char* e = dlerror();
        m_LastError = e ? e : "dlsym failed";
    }
    return p;
}
