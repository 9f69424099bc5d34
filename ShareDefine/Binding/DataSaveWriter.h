#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Writes and reads the compressed save files: the real-time backup and the one-player files. Each
// file is one zlib stream (deflate at the default level).
class DataSaveWriter {
public:
    // A decompressed file larger than this is refused as damaged rather than filling the memory.
    static constexpr size_t kMaxLoadLength = size_t{512} << 20;

    DataSaveWriter() = default;
    virtual ~DataSaveWriter() = default;
    DataSaveWriter(const DataSaveWriter&) = delete;
    DataSaveWriter& operator=(const DataSaveWriter&) = delete;

    // Compresses the bytes and puts them in place of the file: written to "<file>_Temp", flushed to
    // disk and renamed over the file, so a crash at any moment leaves the old or the new file whole.
    // False (logged) when the new file could not be put in place; the old one then stays as it was.
    bool WriteMemoryToFile(const std::string& fileName, const void* bytes, size_t length);
    // On true the stream holds the file's decompressed content. The whole file must be exactly one
    // zlib stream whose own check (Adler-32) holds; anything else is logged and answers false.
    bool LoadMemoryFile(std::string& stream, const std::string& fileName);

    static bool Compress(const void* bytes, size_t length, std::string& out);
    // Exactly one complete stream, nothing after it, at most limit bytes decompressed.
    static bool Decompress(const std::string& compressed, std::string& out, size_t limit, std::string& error);

protected:
    // Writes the temporary file and flushes it to disk; false with the reason on failure.
    virtual bool WriteTempFile(const std::string& path, std::string_view bytes, std::string& error);

private:
    // The compressed bytes of the last file: the room is kept for the next file of about that size,
    // which then neither allocates nor clears a buffer the size of its input.
    std::string m_Compressed;
};

// The process-wide writer.
DataSaveWriter& GetDataSaveWriter();
