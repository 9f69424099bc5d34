#pragma once
#include "GameLogic/Script/Views/XML/XMLText.h"
#include "ShareDefine/TextHelpers.h"

#include <string>

class XMLDomError;

// What the three XML views share: texts in (game text to the DOM's UTF-8; None is "") and out,
// and the line a caught DOM failure leaves.
inline std::string DomText(const char* text) {
    return text ? GameTextToUtf8(text) : std::string();
}
inline std::string GameText(const std::string& utf8) {
    return Utf8ToGameText(utf8);
}

// "Thread ID : %d Error : %s" at the error level (or the warning level).
void LogDomFailure(const XMLDomError& error, bool warning = false);
