/* Preloaded into a server under test: kills the process with SIGKILL just before the Nth change of a
 * file in one folder (a write, a flush, a rename, a removal), counted once a marker file exists, so a
 * test can stop the server between any two of its writes and look at what a restart makes of the
 * files. Every counted change is appended to a trace file as "<number> <call> <path>".
 *   KILLAT_DIR    the folder whose files count (a path prefix)
 *   KILLAT_ARM    counting starts once this file exists; it ends once the file is unlinked under an
 *                 exclusive flock, after which no change is counted and no kill comes: a change counted
 *                 before holds the lock through its trace line and its kill, so the test that took the
 *                 lock reads a whole trace and knows whether the kill came
 *   KILLAT_N      the change to stop before (0 or unset: none)
 *   KILLAT_TRACE  the trace file
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static long g_count;

static int Under(const char* path) {
    const char* dir = getenv("KILLAT_DIR");
    return dir != NULL && path != NULL && strncmp(path, dir, strlen(dir)) == 0;
}

static int FdUnder(int fd, char* path, size_t room) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, room - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return Under(path);
}

/* Counts one change; never returns when it is the one to stop before. */
static void Change(const char* call, const char* path) {
    const char* arm = getenv("KILLAT_ARM");
    if (arm == NULL)
        return;
    int armed = open(arm, O_RDONLY | O_CLOEXEC);
    if (armed < 0)
        return;
    /* The lock orders this change against the test's disarming: a file unlinked while we waited
     * for it is disarmed. */
    struct stat info;
    if (flock(armed, LOCK_EX) != 0 || fstat(armed, &info) != 0 || info.st_nlink == 0) {
        close(armed);
        return;
    }
    long number = __atomic_add_fetch(&g_count, 1, __ATOMIC_SEQ_CST);
    const char* trace = getenv("KILLAT_TRACE");
    if (trace != NULL) {
        static ssize_t (*real_write)(int, const void*, size_t);
        if (real_write == NULL)
            real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
        int fd = open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char line[4200];
            int n = snprintf(line, sizeof line, "%ld %s %s\n", number, call, path);
            if (n > 0)
                real_write(fd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
            close(fd);
        }
    }
    const char* at = getenv("KILLAT_N");
    if (at != NULL && atol(at) == number)
        kill(getpid(), SIGKILL); /* the lock goes with the process */
    close(armed);
}

ssize_t write(int fd, const void* data, size_t n) {
    static ssize_t (*real)(int, const void*, size_t);
    if (real == NULL)
        real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    char path[4096];
    if (fd > 2 && getenv("KILLAT_DIR") != NULL && FdUnder(fd, path, sizeof path))
        Change("write", path);
    return real(fd, data, n);
}

static int Flush(const char* name, int fd) {
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, name);
    char path[4096];
    if (FdUnder(fd, path, sizeof path))
        Change(name, path);
    return real(fd);
}

int fsync(int fd) { return Flush("fsync", fd); }
int fdatasync(int fd) { return Flush("fdatasync", fd); }

int rename(const char* from, const char* to) {
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    if (Under(from) || Under(to))
        Change("rename", to);
    return real(from, to);
}

int unlink(const char* path) {
    int (*real)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    if (Under(path))
        Change("unlink", path);
    return real(path);
}

int remove(const char* path) {
    int (*real)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "remove");
    if (Under(path))
        Change("remove", path);
    return real(path);
}
