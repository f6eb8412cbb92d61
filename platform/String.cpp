// Conversions between the program's UTF-16 text and byte strings.
#include "platform/String.h"

std::string EncodeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) {
        // Code units below 0x80 take one byte, below 0x800 two, and the rest three. For example,
        // 0xE9 gives C3 A9 and 0x20AC gives E2 82 AC.
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

String WidenLatin1(std::string_view bytes) {
    String out;
    out.reserve(bytes.size());
    // The cast through unsigned char keeps bytes from 0x80 up from sign-extending, so 0xE9 becomes
    // U+00E9 rather than 0xFFE9.
    for (char c : bytes) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}
