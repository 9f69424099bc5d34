#pragma once
#include <string>
#include <string_view>

// The DOM works in UTF-8; game texts are GB18030 bytes (the scripts' text codec). Texts going in
// use the foundation's GameTextToUtf8 (ShareDefine/TextHelpers.h); this is the way back.
// GB18030 holds every character, so well-formed UTF-8 always comes back whole.
std::string Utf8ToGameText(std::string_view utf8);
