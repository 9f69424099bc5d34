/*
 * Opens a POSIX shared memory object at "/name" and maps it read-write. An exclusive create is
 * tried first so the constructor knows whether it made the block. An existing block must belong to
 * this user and have no group or other permission bits. Any failure records an error text and
 * closes the descriptor, leaving IsValid false and GetData null. On success the descriptor and
 * view are kept until the destructor.
 */
#include "Platform/SharedMem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The constructor adds the one leading slash itself, so the name must contain none and cannot be
// empty.
bool IsValidName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos;
}
} // namespace

CSharedMem::CSharedMem(const std::string& name, size_t size) : m_Name(name), m_Size(size) {
    if (!IsValidName(name) || size == 0) {
        FailCreate(EINVAL);
        return;
    }
    const std::string path = "/" + name;
    bool created = true;
    int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Losing the exclusive create to an existing block falls back to opening it, with mode 0 since
    // nothing is created.
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
    }
    if (fd < 0) {
        FailCreate(errno);
        return;
    }
    m_Handle = fd;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        FailCreate(errno);
        return;
    }
    // Whoever can write the block can have the scripts run a command: only the owner may.
    if (!created && (info.st_uid != geteuid() || (info.st_mode & 077) != 0)) {
        // Mask 077 covers the group and other permission bits, so a block with any of them set, or
        // with another owner, is refused here.
        FailCreate(EACCES);
        return;
    }
    // A block made by its other user may not have its size yet; growing fills with zeros.
    if (static_cast<size_t>(info.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        FailCreate(errno);
        // Only a block this call created is unlinked; one made by the other process stays for it.
        if (created)
            shm_unlink(path.c_str());
        return;
    }
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        FailView(errno);
        if (created)
            shm_unlink(path.c_str());
        return;
    }
    m_View = view;
    m_Valid = true;
}

CSharedMem::~CSharedMem() {
    if (m_View != nullptr)
        munmap(m_View, m_Size);
    if (m_Handle >= 0)
        close(m_Handle);
}

void CSharedMem::FailCreate(int error) {
    char text[512];
    std::snprintf(text, sizeof(text), "CSharedMem::CSharedMem CreateFileMapping fail,name=%s,errorno=%d errorInfo=%s",
                  m_Name.c_str(), error, std::strerror(error));
    Close(text);
}

void CSharedMem::FailView(int error) {
    char text[512];
    std::snprintf(text, sizeof(text), "CSharedMem::CSharedMem MapViewOfFile fail,name=%s,errorno=%d", m_Name.c_str(),
                  error);
    Close(text);
}

void CSharedMem::Close(const char* errorText) {
    m_ErrorText = errorText;
    if (m_Handle >= 0) {
        close(m_Handle);
        m_Handle = -1;
    }
}

bool CSharedMem::Remove(const std::string& name) {
    return IsValidName(name) && shm_unlink(("/" + name).c_str()) == 0;
}
