// Narrow glyphs: the arms of the box-drawing characters, the line-drawing
// character with the same arms, and the ASCII forms.
#include "host/terminal/narrow_glyph.h"

#include <array>
#include <bit>
#include <cstdint>

#include "console/cp437.h"

namespace corvan {
namespace {

// The arms of a box-drawing character.
constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
// The box-drawing characters of CP437, 0xB3-0xDA, by their arms.
constexpr uint8_t kFirstBox = 0xb3;
constexpr std::array<uint8_t, 40> kBoxArms = {
    3,  7,  7,  7,  6,  6,  7,  3,  6,  5,  5,  5,  6,               // B3-BF
    9,  13, 14, 11, 12, 15, 11, 11, 9,  10, 13, 14, 11, 12, 15, 13,  // C0-CF
    13, 14, 14, 9,  9,  10, 10, 15, 15, 5,  10};                     // D0-DA
constexpr uint8_t kLightShade = 0xb0, kDarkShade = 0xb2, kFullBlock = 0xdb, kUpperHalf = 0xdf;
constexpr char32_t kBrailleBlank = 0x2800, kBrailleLast = 0x28ff;

// The line-drawing character with the given arms.
chtype LineDrawing(uint8_t arms) {
  switch (arms) {
    case kUp | kDown:
      return ACS_VLINE;
    case kLeft | kRight:
      return ACS_HLINE;
    case kDown | kRight:
      return ACS_ULCORNER;
    case kDown | kLeft:
      return ACS_URCORNER;
    case kUp | kRight:
      return ACS_LLCORNER;
    case kUp | kLeft:
      return ACS_LRCORNER;
    case kUp | kDown | kRight:
      return ACS_LTEE;
    case kUp | kDown | kLeft:
      return ACS_RTEE;
    case kDown | kLeft | kRight:
      return ACS_TTEE;
    case kUp | kLeft | kRight:
      return ACS_BTEE;
    default:
      return ACS_PLUS;
  }
}

// Braille art: more lit dots, a heavier mark.
chtype BrailleMark(char32_t code_point) {
  const int dots = std::popcount(code_point - kBrailleBlank);
  if (dots == 0) return ' ';
  if (dots <= 2) return '.';
  if (dots <= 5) return ':';
  return '#';
}

}  // namespace

chtype NarrowGlyph(char32_t code_point) {
  if (code_point >= kBrailleBlank && code_point <= kBrailleLast) return BrailleMark(code_point);
  uint8_t byte = 0;
  if (code_point < 0x80) {
    byte = static_cast<uint8_t>(code_point);
  } else if (!UnicodeToCp437(code_point, byte)) {
    return '?';
  }
  if (byte >= kFirstBox && byte < kFirstBox + kBoxArms.size()) {
    return LineDrawing(kBoxArms[byte - kFirstBox]);
  }
  if (byte >= kLightShade && byte <= kDarkShade) {
    return byte == kLightShade ? ACS_BOARD : ACS_CKBOARD;
  }
  if (byte >= kFullBlock && byte <= kUpperHalf) return ACS_BLOCK;
  return static_cast<chtype>(static_cast<unsigned char>(Cp437AsciiForm(byte)));
}

}  // namespace corvan
