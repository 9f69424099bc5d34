/*
 * Takes a nonblocking exclusive flock on a file, making its folder first; the destructor gives the
 * lock up by closing the descriptor, and O_CLOEXEC keeps started programs from inheriting it.
 */
#include "Platform/ProcessLock.h"

#include "Platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ProcessLock::~ProcessLock() {
    // The lock goes with the descriptor; the file stays so a waiting peer never races its unlink.
    if (m_Fd >= 0)
        close(m_Fd);
}

bool ProcessLock::Acquire(const std::string& path, std::string& error) {
    const size_t slash = path.rfind('/');
    // slash > 0 skips a file directly under the root, whose folder needs no making.
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(path.substr(0, slash))) {
        error = "cannot create the folder of " + path;
        return false;
    }
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB answers at once instead of waiting; EWOULDBLOCK means a peer holds the file, and the
    // descriptor is closed, so m_Fd stays -1 on every failure.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? path + " is held by another process" : path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    m_Fd = fd;
    return true;
}
