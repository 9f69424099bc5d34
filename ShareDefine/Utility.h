#pragma once
#include "Platform/DateTime.h"
#include "ShareDefine/TextHelpers.h"

#include <cstdint>
#include <string>

std::string Base64Encode(const std::string& bytes);
std::string Base64Decode(const std::string& text);
std::string PrependByte(const std::string& text, uint8_t value);
std::string PrependDWord(const std::string& text, uint32_t value);

// "%08X-%04X-%04X-%s": 35 characters, the last 8 bytes as 16 hex digits.
std::string CreateGUIDString();

std::string DateTimeText(TDateTime value);      // 2024-3-5 7:8:9
std::string DateTimeToISOText(TDateTime value); // 2024-03-05T07:08:09
std::string SafeTimeToStr(TDateTime value);     // time of day; empty when the value does not convert

// Sub-folders as folder + "/" + name, depth first when recursing.
void ListSubDirectories(const std::string& folder, TextList& out, bool recurse);

std::string GetLastExceptionCallStackAsText();
std::string GetCallStackByLevelsAsText(int firstLevel, int levelCount);

int PointDistance(int x1, int y1, int x2, int y2);
float PointDistanceF(int x1, int y1, int x2, int y2);

// Stopwatch on the high-resolution counter. Elapsed does not stop it.
class CTimeCount {
public:
    CTimeCount();
    bool Start();
    double Elapsed(); // milliseconds since Start; 0.0 before the first Start

private:
    int64_t m_Start = 0;
    int64_t m_Now = 0;
    double m_Frequency;
    double m_ElapsedTicks = 0;
    bool m_Running = false;
};
