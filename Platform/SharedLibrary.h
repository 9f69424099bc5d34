#pragma once
#include <string>

// A sibling library, loaded by absolute path from the executable's folder (never by search path),
// its exports bound by name.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary() = default; // libraries stay loaded unless Unload is called
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // fileName is a bare name such as "libQuillog.so"; folder defaults to the executable's folder.
    bool Load(const std::string& fileName, const std::string& folder = std::string());
    void Unload();
    bool IsLoaded() const { return m_Handle != nullptr; }
    void* Symbol(const char* exportName) const;
    template <class Fn> bool Bind(const char* exportName, Fn& out) const {
        out = reinterpret_cast<Fn>(Symbol(exportName));
        return out != nullptr;
    }
    // The loader's text for the last failure (dlerror).
    const std::string& LastError() const { return m_LastError; }
    const std::string& Path() const { return m_Path; }

private:
    void* m_Handle = nullptr;
    std::string m_Path;
    mutable std::string m_LastError;
};
