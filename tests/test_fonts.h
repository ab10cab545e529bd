// Console fonts made up for tests: PSF1 and PSF2 files built from a few
// glyphs with their Unicode tables, a small test font, and a glyph's rows
// as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console_font.h"
#include "console/cp437.h"

namespace corvan {
namespace testing {

// One glyph of a test font: the characters it shows and its pixel rows.
struct TestGlyph {
  std::vector<char32_t> shows;
  std::vector<uint8_t> rows;
};

// Little-endian bytes of a 32-bit number.
inline void AppendLe32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A PSF2 font, 8 pixels wide, with a Unicode table.
inline std::string Psf2(int height, const std::vector<TestGlyph>& glyphs, uint32_t width = 8,
                        uint32_t flags = 1) {
  std::string bytes = "\x72\xB5\x4A\x86";
  for (uint32_t value : {0u, 32u, flags, static_cast<uint32_t>(glyphs.size()),
                         static_cast<uint32_t>(height), static_cast<uint32_t>(height), width}) {
    AppendLe32(bytes, value);
  }
  for (const TestGlyph& glyph : glyphs) {
    std::vector<uint8_t> rows = glyph.rows;
    rows.resize(height, 0);
    bytes.append(rows.begin(), rows.end());
  }
  for (const TestGlyph& glyph : glyphs) {
    for (char32_t code_point : glyph.shows) AppendUtf8(code_point, bytes);
    bytes.push_back('\xFF');
  }
  return bytes;
}

// A PSF1 font of 256 glyphs with a Unicode table; glyphs beyond the given
// ones are blank and show nothing.
inline std::string Psf1(int height, const std::vector<TestGlyph>& glyphs) {
  std::string bytes = {'\x36', '\x04', '\x02', static_cast<char>(height)};
  for (size_t i = 0; i < 256; ++i) {
    std::vector<uint8_t> rows = i < glyphs.size() ? glyphs[i].rows : std::vector<uint8_t>{};
    rows.resize(height, 0);
    bytes.append(rows.begin(), rows.end());
  }
  for (size_t i = 0; i < 256; ++i) {
    if (i < glyphs.size()) {
      for (char32_t code_point : glyphs[i].shows) {
        bytes.push_back(static_cast<char>(code_point & 0xFF));
        bytes.push_back(static_cast<char>(code_point >> 8));
      }
    }
    bytes += "\xFF\xFF";
  }
  return bytes;
}

// The test font's glyph for 'A' and its look: a frame with a bar.
inline const std::vector<uint8_t> kGlyphA = {0xFF, 0x81, 0x81, 0xFF, 0x81, 0x81, 0x81,
                                             0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
inline const std::vector<TestGlyph> kTestGlyphs = {
    {{U' '}, {}},
    {{U'A', U'\u0391'}, kGlyphA},       // Latin and Greek capital A
    {{U'\u25B6'}, {0x80, 0xC0, 0xE0}},  // a triangle, the look-alike of the pointer
};

inline ConsoleFont TestFont(int height) { return *ConsoleFont::FromPsf(Psf2(height, kTestGlyphs)); }

// The rows of a glyph as text, or "none".
inline std::string Rows(const ConsoleFont& font, char32_t code_point) {
  const uint8_t* rows = font.Glyph(code_point);
  return rows == nullptr ? "none" : std::string(rows, rows + font.height());
}

}  // namespace testing
}  // namespace corvan
