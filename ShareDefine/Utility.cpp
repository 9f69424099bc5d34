/*
 * Base64 coding, little helpers that prefix byte strings, and GUID and date formatting, built on
 * the text helpers and the platform layer. The file also holds directory listing, call-stack text,
 * integer point distances and a millisecond stopwatch on the performance counter.
 */
#include "ShareDefine/Utility.h"

#include "Platform/CallStack.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "Platform/Guid.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

// Standard padding with '='. Example: "M" encodes as "TQ==", and "Ma" as "TWE=".
std::string Base64Encode(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t(p[i]) << 16;
        if (rest == 2)
            v |= uint32_t(p[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Decoding stops at the first character outside the alphabet, including blanks and line breaks.
// Example: "TQ==" leaves n = 2 with acc = 19 * 64 + 16 = 1232, and 1232 >> 4 = 77, which is 'M'. A
// single leftover character holds too few bits for a byte and is dropped.
std::string Base64Decode(const std::string& text) {
    std::string out;
    uint32_t acc = 0;
    int n = 0;
    for (unsigned char c : text) {
        int v = Base64Value(c);
        if (v < 0)
            break; // "=" or any other character ends the data
        acc = (acc << 6) | static_cast<uint32_t>(v);
        if (++n == 4) {
            out += static_cast<char>(acc >> 16);
            out += static_cast<char>((acc >> 8) & 0xFF);
            out += static_cast<char>(acc & 0xFF);
            acc = 0;
            n = 0;
        }
    }
    if (n == 2) {
        out += static_cast<char>(acc >> 4);
    } else if (n == 3) {
        out += static_cast<char>(acc >> 10);
        out += static_cast<char>((acc >> 2) & 0xFF);
    }
    return out;
}

std::string PrependByte(const std::string& text, uint8_t value) {
    return std::string(1, static_cast<char>(value)) + text;
}

// The four bytes are little-endian, written by WriteDWordAt.
std::string PrependDWord(const std::string& text, uint32_t value) {
    char b[4];
    int cursor = 0;
    WriteDWordAt(b, cursor, value);
    return std::string(b, 4) + text;
}

std::string CreateGUIDString() {
    GUID g = CreateGuid();
    // 16 hex digits plus the NUL that BytesToHex writes; separator 0 means no blanks between
    // bytes.
    char tail[17];
    BytesToHex(tail, g.Data4, 8, 0);
    return FormatText("%08X-%04X-%04X-%s", g.Data1, g.Data2, g.Data3, tail);
}

std::string DateTimeText(TDateTime value) {
    DateTimeParts p;
    DecodeDateTime(value, p);
    return FormatText("%d-%d-%d %d:%d:%d", p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second);
}

std::string DateTimeToISOText(TDateTime value) {
    DateTimeParts p;
    DecodeDateTime(value, p);
    return FormatText("%d-%02d-%02dT%02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second);
}

std::string SafeTimeToStr(TDateTime value) {
    DateTimeParts p;
    if (!DecodeDateTime(value, p))
        return {};
    return FormatText("%d:%02d:%02d", p.Hour, p.Minute, p.Second);
}

void ListSubDirectories(const std::string& folder, TextList& out, bool recurse) {
    for (const DirEntry& e : ListDirectory(folder)) {
        if (!e.IsDirectory)
            continue;
        std::string path = PathAppend(folder, e.Name);
        out.push_back(path);
        if (recurse)
            ListSubDirectories(path, out, recurse);
    }
}

std::string GetLastExceptionCallStackAsText() {
    return FormatText("Exception Call Stack:\r\n%s", LastExceptionCallStack().c_str());
}

std::string GetCallStackByLevelsAsText(int firstLevel, int levelCount) {
    return FormatText("Recent Call Stack:\r\n%s", CaptureCallStack(firstLevel + 1, levelCount).c_str());
}

int PointDistance(int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2)
        return 0;
    // Squares in double: a coordinate read from a peer must not overflow into undefined behaviour.
    double dx = double(x1) - x2, dy = double(y1) - y2;
    double d = std::sqrt(dx * dx + dy * dy);
    // Truncates toward zero: (0,0) to (3,4) gives 5, and (0,0) to (1,1) gives 1. Distances past
    // the int range are clamped to 2147483647.
    return d >= 2147483647.0 ? 2147483647 : static_cast<int>(d);
}

float PointDistanceF(int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2)
        return 0.0f;
    double dx = double(x1) - x2, dy = double(y1) - y2;
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

CTimeCount::CTimeCount() : m_Frequency(static_cast<double>(QueryPerformanceFrequency())) {}

// Calling Start again restarts the count from the current reading.
bool CTimeCount::Start() {
    m_Start = QueryPerformanceCounter();
    m_Running = true;
    return true;
}

double CTimeCount::Elapsed() {
    if (!m_Running)
        return 0.0;
    m_Now = QueryPerformanceCounter();
    m_ElapsedTicks = static_cast<double>(m_Now - m_Start);
    // Counter ticks divided by ticks per second give seconds; multiplying by 1000 gives
    // milliseconds.
    return m_ElapsedTicks / m_Frequency * 1000.0;
}
