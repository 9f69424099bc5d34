/*
 * Implements the save-file codec and the crash-tolerant write. WriteMemoryToFile compresses into
 * the reused member buffer, writes the result through the overridable WriteTempFile, renames it
 * over the target and syncs the folder; LoadMemoryFile reads the whole file and hands it to
 * Decompress, which enforces one complete stream within a size limit. Compress and Decompress are
 * static and share no state with the writer.
 */
#include "ShareDefine/Binding/DataSaveWriter.h"

#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Examples: "saves/p1" gives "saves", "/p1" gives "/", and "p1" gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is durable only once its folder is on disk too.
void SyncFolder(const std::string& path) {
    // A folder that cannot be opened is skipped without a report; the rename has already happened
    // by then.
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool DataSaveWriter::Compress(const void* bytes, size_t length, std::string& out) {
    // Sized to the worst case first, then cut to the length compress2 reports back through size.
    uLongf size = compressBound(static_cast<uLong>(length));
    out.resize(size);
    const int result =
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, static_cast<const Bytef*>(bytes),
                  static_cast<uLong>(length), Z_DEFAULT_COMPRESSION);
    if (result != Z_OK) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool DataSaveWriter::Decompress(const std::string& compressed, std::string& out, size_t limit,
                                std::string& error) {
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        error = "inflateInit failed";
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    char chunk[65536];
    int result = Z_OK;
    // Inflates into a 64 KiB chunk per turn; each turn's output is checked against the limit
    // before it is appended, so out never grows past limit.
    while (result == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof(chunk);
        result = inflate(&zs, Z_NO_FLUSH);
        const size_t produced = sizeof(chunk) - zs.avail_out;
        if (out.size() + produced > limit) {
            error = "decompressed content too large";
            inflateEnd(&zs);
            return false;
        }
        out.append(chunk, produced);
        // Out of input before the stream's end: a torn or truncated file.
        if (result == Z_BUF_ERROR || (result == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
            result = Z_BUF_ERROR;
            break;
        }
    }
    // Input left over after Z_STREAM_END means more bytes followed the stream.
    const bool trailing = result == Z_STREAM_END && zs.avail_in != 0;
    inflateEnd(&zs);
    if (result != Z_STREAM_END) {
        error = result == Z_BUF_ERROR ? "truncated stream" : (zs.msg != nullptr ? zs.msg : "damaged stream");
        out.clear();
        return false;
    }
    if (trailing) {
        error = "bytes after the end of the stream";
        out.clear();
        return false;
    }
    return true;
}

bool DataSaveWriter::WriteTempFile(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop resumes at done; an interrupted call
        // is retried and a zero return is reported as EIO.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = std::strerror(n < 0 ? errno : EIO);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename so the file that takes the target's name already has its bytes on
    // disk.
    if (::fsync(fd) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool DataSaveWriter::WriteMemoryToFile(const std::string& fileName, const void* bytes, size_t length) {
    // Grown, never shrunk to the stream's size: a resize back up would clear the room again.
    uLongf size = compressBound(static_cast<uLong>(length));
    if (m_Compressed.size() < size)
        m_Compressed.resize(size);
    // compress2 reads size as the room available and writes back the stream's length, so it is
    // given the whole buffer, which may exceed this input's bound.
    size = static_cast<uLongf>(m_Compressed.size());
    if (compress2(reinterpret_cast<Bytef*>(m_Compressed.data()), &size, static_cast<const Bytef*>(bytes),
                  static_cast<uLong>(length), Z_DEFAULT_COMPRESSION) != Z_OK) {
        LogError("WriteMemoryToFile Error! : %s", "compression failed");
        return false;
    }
    const std::string_view compressed(m_Compressed.data(), size);
    const std::string temp = fileName + "_Temp";
    if (PathFileExists(temp)) {
        LogNotice("Delete Temp File %s", temp.c_str());
        // Removes a temp file left by an earlier run, including one left behind when a rename
        // failed.
        std::remove(temp.c_str());
    }
    LogNotice("Save New File %s", temp.c_str());
    std::string error;
    if (!WriteTempFile(temp, compressed, error)) {
        LogError("WriteMemoryToFile Error! : %s", error.c_str());
        std::remove(temp.c_str());
        return false;
    }
    // The rename replaces the old file in one step, so it is never deleted first.
    LogNotice("Rename New File %s->%s", temp.c_str(), fileName.c_str());
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        LogError("WriteMemoryToFile Error! : %s", std::strerror(errno));
        return false;
    }
    SyncFolder(fileName);
    return true;
}

bool DataSaveWriter::LoadMemoryFile(std::string& stream, const std::string& fileName) {
    std::string compressed;
    if (!ReadWholeFile(fileName, compressed)) {
        LogWarning("DataSaveWriter::LoadMemoryFile, %s", "file cannot be read");
        return false;
    }
    // Refused before inflating, so an oversized file is never decompressed at all.
    if (compressed.size() > kMaxLoadLength) {
        LogWarning("DataSaveWriter::LoadMemoryFile, %s", "file too large");
        return false;
    }
    std::string content;
    std::string error;
    if (!Decompress(compressed, content, kMaxLoadLength, error)) {
        LogWarning("DataSaveWriter::LoadMemoryFile, %s", error.c_str());
        return false;
    }
    // Swapped in only on success, so a failed load leaves the caller's stream unchanged.
    stream.swap(content);
    return true;
}

DataSaveWriter& GetDataSaveWriter() {
    // Built on the first call; the language makes that initialisation happen once even with
    // concurrent first callers.
    static DataSaveWriter writer;
    return writer;
}
