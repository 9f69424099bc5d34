/*
 * Converts UTF-8 text back to GB18030 game text through one iconv converter, opened on first use.
 * Pure ASCII comes back unchanged without touching iconv, and so does every text when the
 * converter could not be opened. Output is collected in 1024-byte chunks, and a byte iconv refuses
 * becomes '?' before conversion resumes after it.
 */
#include "GameLogic/Script/Views/XML/XMLText.h"

#include <cerrno>
#include <iconv.h>

std::string Utf8ToGameText(std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return std::string(utf8);
    // One converter for the process: every XML call comes from the scripts' thread.
    struct Converter {
        iconv_t Handle = iconv_open("GB18030", "UTF-8");
        ~Converter() {
            if (Handle != reinterpret_cast<iconv_t>(-1))
                iconv_close(Handle);
        }
    };
    static Converter holder;
    if (holder.Handle == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    // Resets the converter's shift state so that a failure in an earlier call cannot carry over
    // into this one.
    iconv(holder.Handle, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char buffer[1024];
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char* to = buffer;
        size_t toLeft = sizeof(buffer);
        const size_t rc = iconv(holder.Handle, &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<size_t>(to - buffer));
        if (rc != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // Not well-formed UTF-8 (the DOM never hands out such text): skip the byte.
        out.push_back('?');
        ++in;
        --inLeft;
        iconv(holder.Handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}
