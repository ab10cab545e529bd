// The PC character set: code-page-437 bytes and the Unicode characters whose
// glyphs they show, including the PC pictures for codes 1-31 and 127.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvan {

// The Unicode code point a CP437 byte shows; code 0 shows as a space.
char32_t Cp437ToUnicode(uint8_t byte);
// The CP437 byte whose glyph is code_point; false when none shows it.
bool UnicodeToCp437(char32_t code_point, uint8_t& byte);
// Appends one Unicode code point to out as UTF-8.
void AppendUtf8(char32_t code_point, std::string& out);
// The nearest ASCII character to a CP437 byte's glyph, for terminals that
// cannot show the PC glyphs: é is e, ½ is /, a box line is - | or +.
char Cp437AsciiForm(uint8_t byte);
// A CP437 string as UTF-8 text.
std::string Cp437ToUtf8(std::string_view text);
// A UTF-8 text as CP437 bytes; characters the set lacks become '?'.
std::string Utf8ToCp437(std::string_view text);

}  // namespace corvan
