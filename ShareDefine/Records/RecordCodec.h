#pragma once
#include "ShareDefine/Records/CmdHead.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Texts that scripts see as text (GB2312) and blocks that they see as bytes; both keep zero bytes.
// The two names let the script bindings pick their conversion.
using RecordText = std::string;
using RecordBytes = std::string;

// Read cursor over one record's bytes. Every read is tested against the limit first, so a length
// of 0 ("the caller vouches for the buffer") is the only road that reads without a bound.
class RecordIn {
public:
    RecordIn(const char* data, int length, std::vector<HexMaskRange>* secrets = nullptr)
        : m_Data(data), m_Limit(length == 0 ? std::numeric_limits<int64_t>::max() : length),
          m_Secrets(secrets) {}
    // A cursor whose length always bounds it, 0 included (prefix reads, dumps).
    static RecordIn Within(const char* data, int length, std::vector<HexMaskRange>* secrets = nullptr) {
        RecordIn in(data, 1, secrets);
        in.m_Limit = length < 0 ? 0 : length;
        return in;
    }

    int Pos() const { return m_Pos; }
    const char* Here() const { return m_Data + m_Pos; }
    // Bytes left before the limit, capped to what an int can say (a vouched buffer has no limit).
    int Remaining() const {
        int64_t left = m_Limit - m_Pos;
        return left > std::numeric_limits<int>::max() ? 0 : static_cast<int>(left);
    }
    bool Fits(int64_t count) const { return count >= 0 && m_Limit - m_Pos >= count; }
    bool Skip(int count) {
        if (!Fits(count))
            return false;
        m_Pos += count;
        return true;
    }

    bool Head(tagCmdHead& head, int reserved) {
        if (!Fits(2))
            return false;
        m_Pos += head.ReadData(Here(), 2, reserved);
        return true;
    }
    template <class T> bool Int(T& value) {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
        if (!Fits(sizeof(T)))
            return false;
        if constexpr (sizeof(T) == 1)
            value = static_cast<T>(ReadByteAt(m_Data, m_Pos));
        else if constexpr (sizeof(T) == 2)
            value = static_cast<T>(ReadWordAt(m_Data, m_Pos));
        else
            value = static_cast<T>(ReadDWordAt(m_Data, m_Pos));
        return true;
    }
    bool Double(double& value) {
        if (!Fits(8))
            return false;
        value = ReadDoubleAt(m_Data, m_Pos);
        return true;
    }
    // A fixed text: n bytes, the last forced to 0.
    bool Chars(char* field, int n) {
        if (!Fits(n))
            return false;
        ReadBytesAt(m_Data, m_Pos, field, n);
        field[n - 1] = 0;
        return true;
    }
    bool FixedBytes(void* field, int n) {
        if (!Fits(n))
            return false;
        ReadBytesAt(m_Data, m_Pos, field, n);
        return true;
    }
    bool Bytes(std::string& text, uint64_t count) {
        if (count > static_cast<uint64_t>(std::numeric_limits<int>::max()) || !Fits(static_cast<int64_t>(count)))
            return false;
        text.assign(Here(), static_cast<size_t>(count));
        m_Pos += static_cast<int>(count);
        return true;
    }

    // Secret bytes that every dump of this record must hide; recorded only when asked for.
    void Secret(int offset, int length) {
        if (m_Secrets && length > 0)
            m_Secrets->push_back({static_cast<size_t>(offset), static_cast<size_t>(length)});
    }
    bool WantsSecrets() const { return m_Secrets != nullptr; }
    std::vector<HexMaskRange>* Secrets() const { return m_Secrets; }

private:
    const char* m_Data;
    int64_t m_Limit;
    int m_Pos = 0;
    std::vector<HexMaskRange>* m_Secrets;
};

// Write cursor over a variable record's output buffer (sized and zero-filled by the caller).
class RecordOut {
public:
    explicit RecordOut(std::string& buffer) : m_Buffer(buffer.data()) {}
    template <class T> void Int(T value) {
        if constexpr (sizeof(T) == 1)
            WriteByteAt(m_Buffer, m_Pos, static_cast<uint8_t>(value));
        else if constexpr (sizeof(T) == 2)
            WriteWordAt(m_Buffer, m_Pos, static_cast<uint16_t>(value));
        else
            WriteDWordAt(m_Buffer, m_Pos, static_cast<uint32_t>(value));
    }
    void Double(double value) { WriteBytesAt(m_Buffer, m_Pos, &value, 8); }
    void Bytes(const void* source, int count) { WriteBytesAt(m_Buffer, m_Pos, source, count); }
    char* Here() { return m_Buffer + m_Pos; }
    void Skip(int count) { m_Pos += count; }
    int Pos() const { return m_Pos; }

private:
    char* m_Buffer;
    int m_Pos = 0;
};

// The largest count a length or count field of that width can say: longer texts and lists are cut
// to it when written, so a field never disagrees with the bytes behind it.
template <class T> constexpr uint64_t FieldMax() { return std::numeric_limits<T>::max(); }
template <class T> inline T ClampedCount(size_t actual) {
    return static_cast<T>(actual > FieldMax<T>() ? FieldMax<T>() : actual);
}

// Reads a block holding a uint32 count and that many records back to back (the items of a mail).
// Each record is read within what is left of the block, never past it; the first one that does not
// fit ends the reading with false, the records before it stay in out.
template <class T> bool ReadCountedRecords(const std::string& block, std::vector<T>& out, int reserved = 0) {
    const size_t size = block.size() < static_cast<size_t>(std::numeric_limits<int>::max())
                            ? block.size()
                            : static_cast<size_t>(std::numeric_limits<int>::max());
    RecordIn in = RecordIn::Within(block.data(), static_cast<int>(size));
    uint32_t count = 0;
    if (!in.Int(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        T record;
        const int used = record.ReadFrom(in.Here(), in.Remaining(), reserved);
        if (used == 0)
            return false;
        in.Skip(used);
        out.push_back(std::move(record));
    }
    return true;
}

// The hex dump of a record's given bytes with its secrets hidden.
std::string RecordDump(const char* data, int length, const std::vector<HexMaskRange>& secrets);
std::string RecordDump(const char* data, int length, const HexMaskRange* secrets, size_t count);
// "Error in <record> : %s " with the dump, as one warning line (error line where a record asks).
void LogRecordError(const char* recordName, const char* data, int length, const std::vector<HexMaskRange>& secrets,
                    LogLevel level = LogLevel::Warning);
void LogRecordError(const char* recordName, const char* data, int length, const HexMaskRange* secrets,
                    size_t count, LogLevel level = LogLevel::Warning);
// A copy of the bytes with every secret byte written as '*', for raw dumps (files) that leave the
// server's memory as they are.
std::string RecordMasked(const char* data, size_t length, const std::vector<HexMaskRange>& secrets);
// Adds the secrets of a record carried at [offset, offset + length) of a block.
void AddCarriedSecrets(std::vector<HexMaskRange>& out, int offset, int length, const HexMaskRange* inner,
                       size_t count);
