/*
 * Formatting, parsing and conversion helpers for byte-string texts. The hex helpers turn raw bytes
 * into "XX " dumps, optionally with masked ranges, and read such dumps back. The double-byte-aware
 * text routines step over a lead byte's trail byte, so FindCharPos, SplitString and LowerAnsi
 * never match or alter a trail byte. The six-bit pair maps bytes to printable characters at or
 * above '0' and back. GameTextToUtf8 converts GB18030 text through one iconv handle per thread.
 */
#include "ShareDefine/TextHelpers.h"

#include <cerrno>
#include <iconv.h>

#include "Platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
}

void BytesToHex(char* destination, const void* source, size_t count, char separator) {
    const auto* p = static_cast<const unsigned char*>(source);
    for (size_t i = 0; i < count; ++i) {
        *destination++ = kHex[p[i] >> 4];
        *destination++ = kHex[p[i] & 15];
        if (separator)
            *destination++ = separator;
    }
    *destination = '\0';
}

std::string HexDump(const void* bytes, size_t count) { return HexDumpMasked(bytes, count, nullptr, 0); }

// Each byte takes exactly three characters, so byte i's digits sit at i * 3 and i * 3 + 1. For
// example, count 4 with the mask {1, 2} gives "AB ** ** CD ".
std::string HexDumpMasked(const void* bytes, size_t count, const HexMaskRange* masks, size_t maskCount) {
    std::string out(count * 3, ' ');
    if (count == 0)
        return out;
    BytesToHex(out.data(), bytes, count, ' '); // writes one NUL past the text: the string owns that byte
    for (size_t m = 0; m < maskCount; ++m) {
        // Clamping to count keeps a mask that runs past the record inside the dump; an Offset at
        // or past count masks nothing.
        size_t end = std::min(count, masks[m].Offset + masks[m].Length);
        for (size_t i = masks[m].Offset; i < end; ++i)
            out[i * 3] = out[i * 3 + 1] = '*';
    }
    return out;
}

namespace {
bool IsBlankOrControl(unsigned char c) { return c <= ' '; }
} // namespace

// Example: "0A  FF" splits into "0A", "" and "FF" and stores 0x0A, 0x00, 0xFF, returning 3. A
// piece such as "1FF" keeps only its low byte, 0xFF.
int HexListToBytes(unsigned char* destination, const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlankOrControl(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && IsBlankOrControl(static_cast<unsigned char>(text[e - 1])))
        --e;
    if (b == e)
        return 0;
    TextList pieces;
    SplitString(text.substr(b, e - b), " ", pieces);
    int n = 0;
    for (const std::string& piece : pieces) {
        // "0x" + piece as a hexadecimal integer; 0 when it does not convert as a whole.
        unsigned long v = 0;
        size_t digits = piece.find_first_not_of('0');
        // Leading zeros are not counted, so "0000000FF" still converts, while nine significant
        // digits such as "123456789" give 0.
        bool fits = digits == std::string::npos || piece.size() - digits <= 8; // a 32-bit integer
        if (!piece.empty() && fits && piece.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
            v = strtoul(piece.c_str(), nullptr, 16);
        destination[n++] = static_cast<unsigned char>(v & 0xFF);
    }
    return n;
}

std::string TrimBlank(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.substr(b, e - b);
}

std::string LowerAnsi(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        // A lead byte in the last position has no trail byte to skip, so it is tested as a letter,
        // which it never is.
        if (IsDBCSLeadByte(c) && i + 1 < out.size())
            ++i;
        else if (c >= 'A' && c <= 'Z')
            out[i] = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Returns the 1-based position of c, or 0 when c is absent, a newline comes first, or an embedded
// NUL ends the scan. Example: FindCharPos("ab,c", ',') is 3.
int FindCharPos(const std::string& text, char c) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] != '\0') {
        if (text[i] == c)
            return static_cast<int>(i) + 1;
        if (text[i] == '\n')
            return 0;
        // A double-byte character is skipped whole, so a trail byte that equals c is never
        // reported.
        if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < n && text[i + 1] != '\0')
            i += 2;
        else
            i += 1;
    }
    return 0;
}

// Only separator[0] is searched for, but separator.size() bytes are cut. Example: "a,b,,c" with
// "," gives "a", "b", "", "c", and "a," gives "a", "". The last remainder is always pushed, so out
// holds at least one entry, and an empty text gives one empty entry.
void SplitString(const std::string& text, const std::string& separator, TextList& out) {
    out.clear();
    std::string rest = text;
    if (!separator.empty()) {
        for (int pos; (pos = FindCharPos(rest, separator[0])) > 0;) {
            out.push_back(rest.substr(0, static_cast<size_t>(pos - 1)));
            size_t cut = static_cast<size_t>(pos - 1) + separator.size();
            rest = cut >= rest.size() ? std::string() : rest.substr(cut);
        }
    }
    out.push_back(rest);
}

std::string TextBefore(const std::string& text, const std::string& separator) {
    size_t p = separator.empty() ? std::string::npos : text.find(separator);
    return p == std::string::npos ? std::string() : text.substr(0, p);
}

std::string TextAfter(const std::string& text, const std::string& separator) {
    size_t p = separator.empty() ? std::string::npos : text.find(separator);
    return p == std::string::npos ? std::string() : text.substr(p + 1);
}

void FindFilesByExt(const std::string& folder, const std::string& pattern, TextList& out, bool recurse) {
    const bool all = pattern == "*.*";
    const std::string lowPattern = LowerAnsi(pattern);
    for (const DirEntry& e : ListDirectory(folder)) {
        std::string path = PathAppend(folder, e.Name);
        if (e.IsDirectory) {
            if (recurse)
                FindFilesByExt(path, pattern, out, recurse);
            continue;
        }
        if (all) {
            out.push_back(path);
            continue;
        }
        size_t dot = e.Name.find_last_of('.');
        if (dot == std::string::npos)
            continue;
        std::string ext = LowerAnsi(e.Name.substr(dot));
        // Matching is by substring of the pattern: with "*.py;*.txt", both ".py" and ".txt" files
        // are taken.
        if (lowPattern.find(ext) != std::string::npos)
            out.push_back(path);
    }
}

void DebugOutput(const char* text) { fprintf(stderr, "%s\n", text ? text : ""); }

namespace {
// Printable offset of the six-bit encoding: the 64 values map to '0' .. 'o'.
constexpr int kSixBitOffset = 0x30;
} // namespace

// Each 6 bits of input become one character from '0' + 0 to '0' + 63, so n bytes give ceil(8n / 6)
// characters, and the output is not NUL-terminated. Example: the single byte 0xFF gives 'o' for
// its top six bits, then '`' for its last two bits padded with zeros.
int EncodeSixBit(const void* source, int sourceLength, char* output, int outputLimit) {
    const auto* p = static_cast<const unsigned char*>(source);
    int out = 0;
    uint32_t acc = 0;
    int bits = 0;
    for (int i = 0; i < sourceLength; ++i) {
        // Only the low bits still counted in bits are read, so bits pushed out the top of acc
        // never matter.
        acc = (acc << 8) | p[i];
        bits += 8;
        while (bits >= 6) {
            if (out >= outputLimit)
                return out;
            bits -= 6;
            output[out++] = static_cast<char>(((acc >> bits) & 0x3F) + kSixBitOffset);
        }
    }
    // The remaining 1 to 5 bits are left-aligned in one final character.
    if (bits > 0 && out < outputLimit)
        output[out++] = static_cast<char>(((acc << (6 - bits)) & 0x3F) + kSixBitOffset);
    return out;
}

// Any character below '0' makes the result 0. Leftover bits fewer than 8 are dropped, which
// discards the encoder's padding. Example: "o`" puts 63 and 48 into acc, giving 4080, and then
// emits 4080 >> 4 = 0xFF.
int DecodeSixBit(const char* text, void* output, int outputLimit) {
    auto* o = static_cast<unsigned char*>(output);
    int out = 0;
    uint32_t acc = 0;
    int bits = 0;
    for (const char* t = text; *t; ++t) {
        int v = static_cast<signed char>(*t);
        if (v < kSixBitOffset)
            return 0;
        // Characters above '0' + 63 wrap through the mask instead of being rejected.
        acc = (acc << 6) | static_cast<uint32_t>((v - kSixBitOffset) & 0x3F);
        bits += 6;
        if (bits >= 8) {
            if (out >= outputLimit)
                return out;
            bits -= 8;
            o[out++] = static_cast<unsigned char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::string EncodeSixBitText(const std::string& text) {
    // The output is limited to 8192 characters, so a longer text is encoded only as far as it
    // fits.
    std::string work(8192, '\0');
    int n = EncodeSixBit(text.data(), static_cast<int>(text.size()), work.data(), 8192);
    return n > 0 ? work.substr(0, static_cast<size_t>(n)) : std::string();
}

std::string DecodeSixBitText(const std::string& text) {
    std::string work(8192, '\0');
    int n = DecodeSixBit(text.c_str(), work.data(), 8192);
    return n > 0 ? work.substr(0, static_cast<size_t>(n)) : std::string();
}

std::string GameTextToUtf8(std::string_view text) {
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return std::string(text);
    // One converter per thread: iconv keeps state and the log is written from several threads.
    struct Converter {
        // On failure iconv_open returns (iconv_t)-1, and the function then hands the text back
        // unconverted.
        iconv_t Handle = iconv_open("UTF-8", "GB18030");
        ~Converter() {
            if (Handle != reinterpret_cast<iconv_t>(-1))
                iconv_close(Handle);
        }
    };
    thread_local Converter holder;
    iconv_t converter = holder.Handle;
    std::string out;
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::string(text);
    // Resets the shift state that the thread's previous conversion may have left behind.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    out.reserve(text.size() * 3 / 2 + 4);
    char buffer[512];
    // iconv takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* to = buffer;
        size_t toLeft = sizeof(buffer);
        const size_t rc = iconv(converter, &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<size_t>(to - buffer));
        // E2BIG only means the 512-byte buffer filled up: its contents are already appended, so
        // the loop simply runs again. A successful return means the input is used up.
        if (rc != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // An invalid or cut-off sequence: one replacement character for its first byte.
        out.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
        // Resets the converter after the skipped byte so that the next byte starts a fresh
        // sequence.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}
