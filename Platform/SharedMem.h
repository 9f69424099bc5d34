#pragma once
#include <cstddef>
#include <string>
#include <type_traits>

// A named block of shared memory that another process of the same user (the map manager) reads
// and writes: "/<name>" under shm_open, owner-only. A block that did not exist is zero-filled; an
// existing one keeps its contents, because its other user may have made it first.
class CSharedMem {
public:
    CSharedMem(const std::string& name, size_t size);
    ~CSharedMem();
    CSharedMem(const CSharedMem&) = delete;
    CSharedMem& operator=(const CSharedMem&) = delete;

    // The view, or null when the block could not be made or mapped.
    void* GetData() const { return m_View; }
    bool IsValid() const { return m_Valid; }
    const std::string& GetName() const { return m_Name; }
    size_t GetSize() const { return m_Size; }
    // Why the block is not valid, in the log's words; empty when it is.
    const std::string& GetErrorText() const { return m_ErrorText; }
    // The name outlives its processes until somebody removes it; the server itself never does, as
    // the map manager may hold the block.
    static bool Remove(const std::string& name);

private:
    void FailCreate(int error);
    void FailView(int error);
    void Close(const char* errorText);

    std::string m_Name;
    size_t m_Size;
    int m_Handle = -1;
    void* m_View = nullptr;
    bool m_Valid = false;
    std::string m_ErrorText;
};

// One record of T kept in a block of its own size.
template <class T>
class AShareStructObj {
    static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);

public:
    explicit AShareStructObj(const std::string& name) : m_Mem(name, sizeof(T)) {}
    T* GetData() const { return m_Mem.IsValid() ? static_cast<T*>(m_Mem.GetData()) : nullptr; }
    const CSharedMem& GetSharedMem() const { return m_Mem; }

private:
    CSharedMem m_Mem;
};
