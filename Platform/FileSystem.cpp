/*
 * POSIX helpers for the paths, folders and files the server uses. ResolvePathNoCase builds on
 * ListDirectory and PathAppend to match path components case-insensitively. WriteFileAtomic writes
 * through WriteAll into a temporary file and then calls SyncFolderOf; ReadFileIfThere tells a
 * missing file apart from one that cannot be read. GetDataRoot falls back to the executable's
 * folder.
 */
#include "Platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

std::string ToUnixPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool PathFileExists(const std::string& path) {
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool PathIsDirectory(const std::string& path) {
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string PathAppend(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    std::string n = name;
    // Leading slashes of name are dropped: PathAppend("logs/", "//a.txt") gives "logs/a.txt". With
    // an empty folder, name is returned untouched.
    size_t skip = n.find_first_not_of('/');
    n = skip == std::string::npos ? std::string() : n.substr(skip);
    if (folder.back() == '/')
        return folder + n;
    return folder + "/" + n;
}

bool ForceDirectories(const std::string& path) {
    if (path.empty())
        return false;
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (PathIsDirectory(p))
        return true;
    size_t slash = p.find_last_of('/');
    // Parents are made first through recursion; a path with no slash, or with only a leading one,
    // has no parent to make.
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(p.substr(0, slash)))
        return false;
    // EEXIST with a folder at the path counts as success, which covers a folder made meanwhile by
    // another process.
    return mkdir(p.c_str(), 0755) == 0 || (errno == EEXIST && PathIsDirectory(p));
}

std::vector<DirEntry> ListDirectory(const std::string& folder) {
    std::vector<DirEntry> out;
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return out;
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        DirEntry entry;
        entry.Name = e->d_name;
        // stat follows symbolic links, so a link to a folder counts as a folder.
        entry.IsDirectory = PathIsDirectory(PathAppend(folder, entry.Name));
        out.push_back(std::move(entry));
    }
    closedir(d);
    // readdir order is unspecified; sorting makes the first case-insensitive match in
    // ResolvePathNoCase repeatable.
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.Name < b.Name; });
    return out;
}

std::string ResolvePathNoCase(const std::string& path, bool* folded) {
    if (folded)
        *folded = false;
    if (path.empty() || PathFileExists(path))
        return path;
    std::string built = path[0] == '/' ? "/" : "";
    size_t pos = path[0] == '/' ? 1 : 0;
    bool changed = false;
    // Example: for "/Data/x.TXT" with only "/data/x.txt" on disk, listing "/" matches "Data" to
    // "data", listing "/data" matches "x.TXT" to "x.txt", and folded is set.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        std::string part = path.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty())
            continue;
        std::string candidate = built.empty() ? part : PathAppend(built, part);
        // A component that exists exactly is kept as it is; only a missing one is searched for,
        // and "." and ".." are never searched for.
        if (!PathFileExists(candidate) && part != "." && part != "..") {
            bool found = false;
            for (const DirEntry& e : ListDirectory(built.empty() ? "." : built)) {
                if (strcasecmp(e.Name.c_str(), part.c_str()) == 0) {
                    candidate = built.empty() ? e.Name : PathAppend(built, e.Name);
                    found = changed = true;
                    break;
                }
            }
            // One component with no match makes the whole input come back unchanged, with folded
            // left false.
            if (!found)
                return path;
        }
        built = candidate;
    }
    if (folded)
        *folded = changed;
    return built;
}

namespace {
bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // Loops over partial writes and retries on EINTR.
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

void SyncFolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // Example: "a.txt" syncs "." and "/a.txt" syncs "/".
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}
bool WriteFileAtomic(const std::string& path, const void* data, size_t length, unsigned mode) {
    // The temporary file sits beside the target so the rename stays on one file system and
    // replaces the old file in one step.
    std::string tmp = path + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // errno of the first step that failed is what the caller is told, not the clean-up's.
    bool ok = WriteAll(fd, static_cast<const char*>(data), length) && fsync(fd) == 0;
    int error = ok ? 0 : errno;
    // A close failure is reported only when nothing failed before it.
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // unlink may change errno, so the saved code is restored afterwards; EIO is used when no
        // error code was captured.
        unlink(tmp.c_str());
        errno = error != 0 ? error : EIO;
        return false;
    }
    SyncFolderOf(path);
    return true;
}

FileRead ReadFileIfThere(const std::string& path, std::string& out, std::string* why) {
    out.clear();
    const auto failed = [&](int fd, const char* text) {
        // errno is saved before close, which may change it, and is restored for the caller.
        const int error = errno;
        if (fd >= 0)
            close(fd);
        out.clear();
        if (why != nullptr)
            *why = text != nullptr ? text : std::strerror(error);
        errno = error;
        return FileRead::Failed;
    };
    // Not blocking: a pipe at the path would hold the open until a writer came.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? FileRead::Absent : failed(-1, nullptr);
    struct stat st{};
    if (fstat(fd, &st) != 0)
        return failed(fd, nullptr);
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return failed(fd, nullptr);
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return failed(fd, "not a regular file");
    }
    char buf[65536];
    // Reads in 64 KiB chunks until end of file, retrying on EINTR.
    for (;;) {
        ssize_t r = read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return failed(fd, nullptr);
        }
        if (r == 0)
            break;
        out.append(buf, static_cast<size_t>(r));
    }
    close(fd);
    return FileRead::Read;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    return ReadFileIfThere(path, out) == FileRead::Read;
}

bool FileCreationTime(const std::string& path, int64_t& unixSeconds) {
    struct statx sx{};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &sx) == 0) {
        // Birth time is used only when statx reports it in the mask; otherwise the change time is
        // used.
        unixSeconds = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
        return true;
    }
    return false;
}

std::string GetExecutablePath() {
    char buf[PATH_MAX];
    // readlink adds no terminator, so the string is built from the length it returns.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string GetExecutableFolder() {
    std::string p = GetExecutablePath();
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

std::string GetDataRoot() {
    // An empty variable counts as unset.
    const char* root = getenv("MAPSERVER_ROOT");
    if (root && *root)
        return root;
    return GetExecutableFolder();
}
