// A console font: 8-pixel-wide glyph bitmaps of one height (8 or 14) and
// the Unicode characters each glyph shows, read from the bytes of a PSF
// file (version 1 or 2) with its Unicode table. The font knows nothing of
// files or compression; the host reads the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvan {

class ConsoleFont {
 public:
  // Parses PSF bytes; nullopt when they are not a font 8 pixels wide with a
  // Unicode table.
  static std::optional<ConsoleFont> FromPsf(std::string_view bytes);

  // An empty font of glyphs height pixels high, filled by AddGlyph.
  explicit ConsoleFont(int height) : height_(height) {}

  // Adds a glyph (height() row bytes) showing code_point, unless the font
  // already shows that character.
  void AddGlyph(char32_t code_point, const uint8_t* rows);

  int height() const { return height_; }
  // The row bits of the glyph showing code_point (bit 7 the leftmost pixel),
  // height() bytes; a close glyph when the font lacks it, else nullptr.
  const uint8_t* Glyph(char32_t code_point) const;

 private:
  ConsoleFont() = default;

  int height_ = 0;
  std::vector<uint8_t> bitmaps_;
  std::unordered_map<char32_t, int> glyph_of_;
};

}  // namespace corvan
