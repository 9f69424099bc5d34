#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

// Fixed texts of the player record: a setter zero-fills the field and copies at most its width
// minus one bytes, so the field stays zero-terminated; a getter reads up to that terminator.
template <size_t N> void SetRecordText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}
template <size_t N> std::string GetRecordText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N - 1));
}
