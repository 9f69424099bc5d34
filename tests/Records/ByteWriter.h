#pragma once
#include <cstdint>
#include <string>

// Builds packets field by field in wire order, little-endian, the way a peer would.
class ByteWriter {
public:
    ByteWriter& U8(uint32_t v) {
        m_Bytes.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    ByteWriter& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    ByteWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ByteWriter& Text(const std::string& s) {
        m_Bytes += s;
        return *this;
    }
    // n bytes: the text, then zero padding.
    ByteWriter& Chars(const std::string& s, size_t n) {
        std::string field = s.substr(0, n);
        field.resize(n, '\0');
        m_Bytes += field;
        return *this;
    }
    ByteWriter& Fill(size_t n, char c) {
        m_Bytes.append(n, c);
        return *this;
    }
    const std::string& Bytes() const { return m_Bytes; }
    const char* Data() const { return m_Bytes.data(); }
    int Size() const { return static_cast<int>(m_Bytes.size()); }

private:
    std::string m_Bytes;
};
