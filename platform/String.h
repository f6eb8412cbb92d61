// Text type of the whole program: UTF-16 code units, passed and stored by value.
#pragma once

#include <string>
#include <string_view>

using String = std::u16string;

// UTF-8 bytes of a UTF-16 text, one code unit at a time (surrogate halves are encoded one by one,
// as every text of this program is written).
std::string EncodeUtf8(std::u16string_view text);

// A plain ASCII/Latin-1 byte string widened to UTF-16, one byte per code unit.
String WidenLatin1(std::string_view bytes);
