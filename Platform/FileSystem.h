#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Paths from Windows-authored settings use "\"; on this system every path uses "/".
std::string ToUnixPath(std::string path);

bool PathFileExists(const std::string& path); // file or folder
bool PathIsDirectory(const std::string& path);
// Joins with exactly one "/" between the parts.
std::string PathAppend(const std::string& folder, const std::string& name);
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(const std::string& path);

struct DirEntry {
    std::string Name;
    bool IsDirectory = false;
};
// The entries of a folder, "." and ".." excluded, sorted by name (byte order). Empty when unreadable.
std::vector<DirEntry> ListDirectory(const std::string& folder);

// Finds a path whose components match case-insensitively when the exact path does not exist.
// Returns the path that exists (or the input unchanged when none does); folded is set when a
// component had to be matched without regard to case.
std::string ResolvePathNoCase(const std::string& path, bool* folded = nullptr);

// Flushes the folder that holds the path, so a file made or renamed there stays after a crash.
void SyncFolderOf(const std::string& path);
// Replaces a file safely: write a temporary file beside it, flush it to disk, rename it over the
// old one, then flush the folder. mode applies to a newly created file.
bool WriteFileAtomic(const std::string& path, const void* data, size_t length, unsigned mode = 0644);
// A file read whole: Absent only when nothing is at the path; Failed (errno says why) when something
// is there that cannot be read: a refused open, a read error, a folder, a pipe or a device; why then
// says so for a log line.
enum class FileRead { Read, Absent, Failed };
FileRead ReadFileIfThere(const std::string& path, std::string& out, std::string* why = nullptr);
// True when read whole; false both when absent and when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

// The creation time of a file as Unix seconds (birth time where the file system keeps one,
// else the last change time); false when the file cannot be examined.
bool FileCreationTime(const std::string& path, int64_t& unixSeconds);

// The running executable's full path and its folder (without a trailing "/").
std::string GetExecutablePath();
std::string GetExecutableFolder();
// Root of the server's fixed folders (logs, backups, control sockets): $MAPSERVER_ROOT, else the
// executable's folder.
std::string GetDataRoot();
