#pragma once
#include "Platform/FormatText.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Texts are byte strings in the GB2312 code page; a "character" is one byte unless a double-byte
// character is named.
using TextList = std::vector<std::string>;


// Two upper-case hex digits per byte, each followed by separator unless it is 0; NUL-terminated.
void BytesToHex(char* destination, const void* source, size_t count, char separator);
// "XX " per byte (a trailing blank after the last byte).
std::string HexDump(const void* bytes, size_t count);

// Byte ranges [Offset, Offset + Length) of a record that must never reach a log: shown as "** ".
struct HexMaskRange {
    size_t Offset;
    size_t Length;
};
std::string HexDumpMasked(const void* bytes, size_t count, const HexMaskRange* masks, size_t maskCount);

// The reverse of HexDump for typed-in packets; returns the number of bytes stored. destination must
// hold one byte per blank-separated piece; a run of blanks gives empty pieces (bytes of 0), so up to
// text.size() bytes.
int HexListToBytes(unsigned char* destination, const std::string& text);

// A game text (GB18030 bytes: names, chat, script messages) as UTF-8 for the log file and the
// console. Bytes that are no GB18030 character become U+FFFD; ASCII passes unchanged.
std::string GameTextToUtf8(std::string_view text);

// GB2312/GBK lead byte of a double-byte character.
inline bool IsDBCSLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// ASCII letters lowered; double-byte characters are stepped over whole (their trail bytes may look like letters).
std::string LowerAnsi(const std::string& text);
// The text without the blanks and control characters at either end.
std::string TrimBlank(const std::string& text);

int FindCharPos(const std::string& text, char c);
void SplitString(const std::string& text, const std::string& separator, TextList& out);
std::string TextBefore(const std::string& text, const std::string& separator);
std::string TextAfter(const std::string& text, const std::string& separator);

// Files under folder whose extension occurs in the lower-cased pattern ("*.*" takes every file).
void FindFilesByExt(const std::string& folder, const std::string& pattern, TextList& out, bool recurse);
void DebugOutput(const char* text);

// Cursor readers and writers: little-endian, unchecked (the record codec checks lengths first).
inline uint8_t ReadByteAt(const void* buf, int& cursor) {
    uint8_t v = static_cast<const uint8_t*>(buf)[cursor];
    cursor += 1;
    return v;
}
inline uint16_t ReadWordAt(const void* buf, int& cursor) {
    uint16_t v;
    std::memcpy(&v, static_cast<const char*>(buf) + cursor, 2);
    cursor += 2;
    return v;
}
inline uint32_t ReadDWordAt(const void* buf, int& cursor) {
    uint32_t v;
    std::memcpy(&v, static_cast<const char*>(buf) + cursor, 4);
    cursor += 4;
    return v;
}
inline double ReadDoubleAt(const void* buf, int& cursor) {
    double v;
    std::memcpy(&v, static_cast<const char*>(buf) + cursor, 8);
    cursor += 8;
    return v;
}
inline void ReadBytesAt(const void* buf, int& cursor, void* destination, int count) {
    if (count > 0)
        std::memcpy(destination, static_cast<const char*>(buf) + cursor, static_cast<size_t>(count));
    cursor += count;
}
inline void WriteByteAt(void* buf, int& cursor, uint8_t value) {
    static_cast<uint8_t*>(buf)[cursor] = value;
    cursor += 1;
}
inline void WriteWordAt(void* buf, int& cursor, uint16_t value) {
    std::memcpy(static_cast<char*>(buf) + cursor, &value, 2);
    cursor += 2;
}
inline void WriteDWordAt(void* buf, int& cursor, uint32_t value) {
    std::memcpy(static_cast<char*>(buf) + cursor, &value, 4);
    cursor += 4;
}
inline void WriteDoubleAt(void* buf, int& cursor, uint32_t low, uint32_t high) {
    WriteDWordAt(buf, cursor, low);
    WriteDWordAt(buf, cursor, high);
}
inline void WriteBytesAt(void* buf, int& cursor, const void* source, int count) {
    if (count > 0)
        std::memcpy(static_cast<char*>(buf) + cursor, source, static_cast<size_t>(count));
    cursor += count;
}

// Six-bit printable encoding of stored password fields (obfuscation, not protection).
int EncodeSixBit(const void* source, int sourceLength, char* output, int outputLimit);
int DecodeSixBit(const char* text, void* output, int outputLimit);
std::string EncodeSixBitText(const std::string& text);
std::string DecodeSixBitText(const std::string& text);
