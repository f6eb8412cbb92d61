// Reading whole text files and decoding their bytes.
#include "platform/TextFile.h"

#include <optional>
#include <string>

#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace {

unsigned Byte(std::string_view bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }

String DecodeUtf16(std::string_view bytes, bool bigEndian) {
    String text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {  // an odd last byte is dropped
        unsigned first = Byte(bytes, i), second = Byte(bytes, i + 1);
        text.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    return text;
}

// UTF-8 of one-, two- and three-byte sequences; none when any sequence is malformed. A stray continuation byte
// and a lead byte of a four-byte or longer sequence (F0 to FF) are malformed; overlong forms and encoded
// surrogate halves are accepted, since the program writes characters beyond U+FFFF as two three-byte halves.
std::optional<String> DecodeUtf8(std::string_view bytes) {
    String text;
    text.reserve(bytes.size());
    size_t i = 0;
    auto continuation = [&](size_t at) { return at < bytes.size() && (Byte(bytes, at) & 0xC0) == 0x80; };
    while (i < bytes.size()) {
        unsigned b0 = Byte(bytes, i);
        if (b0 < 0x80) {
            text.push_back(static_cast<char16_t>(b0));
            i += 1;
        } else if (b0 >= 0xC0 && b0 <= 0xDF) {
            if (!continuation(i + 1)) return std::nullopt;
            unsigned b1 = Byte(bytes, i + 1);
            text.push_back(static_cast<char16_t>(((b0 * 64) & 0x7FF) | (b1 & 0x3F)));
            i += 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            if (!continuation(i + 1) || !continuation(i + 2)) return std::nullopt;
            unsigned b1 = Byte(bytes, i + 1), b2 = Byte(bytes, i + 2);
            text.push_back(static_cast<char16_t>((b0 * 4096) | ((b1 & 0x3F) * 64) | (b2 & 0x3F)));  // low 16 bits
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return text;
}

}  // namespace

String DecodeText(std::string_view bytes) {
    if (bytes.size() >= 2) {
        if (Byte(bytes, 0) == 0xFE && Byte(bytes, 1) == 0xFF) return DecodeUtf16(bytes.substr(2), true);
        if (Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xFE) return DecodeUtf16(bytes.substr(2), false);
    }
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    if (std::optional<String> text = DecodeUtf8(bytes)) return *std::move(text);
    return WidenLatin1(bytes);
}

String LoadTextFile(const String& path) {
    std::optional<std::string> bytes = ReadRegularFile(ResolveDataPath(path), kMaxSongFileBytes);
    return bytes ? DecodeText(*bytes) : String();
}
