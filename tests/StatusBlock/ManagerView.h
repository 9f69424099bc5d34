#pragma once
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The map manager's side of a status block: the shared memory opened by name on its own, read and
// written at byte offsets, with nothing taken from the server's code.
class ManagerView {
public:
    static constexpr size_t kSize = 2200;

    // Opens the block; with create, makes it first (mode, then size bytes) as a manager may.
    explicit ManagerView(const std::string& name, bool create = false, mode_t mode = 0600, size_t size = kSize) {
        const std::string path = "/" + name;
        m_Fd = shm_open(path.c_str(), O_RDWR | (create ? O_CREAT | O_EXCL : 0), mode);
        if (m_Fd < 0)
            return;
        if (create && (fchmod(m_Fd, mode) != 0 || ftruncate(m_Fd, static_cast<off_t>(size)) != 0))
            return;
        struct stat info {};
        if (fstat(m_Fd, &info) != 0 || info.st_size <= 0)
            return;
        m_Size = static_cast<size_t>(info.st_size);
        void* view = mmap(nullptr, m_Size, PROT_READ | PROT_WRITE, MAP_SHARED, m_Fd, 0);
        if (view != MAP_FAILED)
            m_View = static_cast<unsigned char*>(view);
    }
    ~ManagerView() {
        if (m_View != nullptr)
            munmap(m_View, m_Size);
        if (m_Fd >= 0)
            close(m_Fd);
    }
    ManagerView(const ManagerView&) = delete;
    ManagerView& operator=(const ManagerView&) = delete;

    bool IsOpen() const { return m_View != nullptr; }
    size_t Size() const { return m_Size; }
    uint32_t U32(size_t offset) const {
        uint32_t value = 0;
        std::memcpy(&value, m_View + offset, 4);
        return value;
    }
    float F32(size_t offset) const {
        float value = 0;
        std::memcpy(&value, m_View + offset, 4);
        return value;
    }
    void SetU32(size_t offset, uint32_t value) { std::memcpy(m_View + offset, &value, 4); }
    uint8_t Byte(size_t offset) const { return m_View[offset]; }
    std::string Bytes(size_t offset, size_t count) const {
        return std::string(reinterpret_cast<const char*>(m_View) + offset, count);
    }
    // The text up to its first zero byte, or the whole field.
    std::string Text(size_t offset, size_t field) const {
        const std::string bytes = Bytes(offset, field);
        return bytes.substr(0, bytes.find('\0'));
    }
    void SetBytes(size_t offset, const std::string& bytes) { std::memcpy(m_View + offset, bytes.data(), bytes.size()); }
    void Fill(size_t offset, size_t count, unsigned char value) { std::memset(m_View + offset, value, count); }

private:
    int m_Fd = -1;
    unsigned char* m_View = nullptr;
    size_t m_Size = 0;
};
