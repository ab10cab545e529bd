// Composition of the PC glyph set and the drawn look-alikes.
#include "console/pc_glyph_set.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "console/cp437.h"

namespace corvan {
namespace {

constexpr char32_t kFirstBoxDrawing = U'\u2500';
constexpr char32_t kLastBoxDrawing = U'\u257F';
constexpr char32_t kNotSign = U'\u00AC';
constexpr char32_t kReversedNotSign = U'\u2310';
constexpr int kTallHeight = 14;
constexpr int kShortHeight = 8;

// A glyph drawn here, in the 8x14 and 8x8 cells of the PC.
struct DrawnGlyph {
  char32_t code_point;
  std::array<uint8_t, kTallHeight> tall;
  std::array<uint8_t, kShortHeight> short_rows;
};

// Characters that neither font has, or that both draw the same as another
// character (the fonts' pointers are their arrows, and the 8-pixel fonts'
// Greek letters are other characters' glyphs).
constexpr std::array<DrawnGlyph, 14> kDrawnGlyphs = {{
    // black right-pointing pointer
    {U'\u25BA',
     {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00},
     {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},
    // black left-pointing pointer
    {U'\u25C4',
     {0x00, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0xFE, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0x00, 0x00},
     {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},
    // pilcrow
    {U'\u00B6',
     {0x00, 0x00, 0x7F, 0xDB, 0xDB, 0xDB, 0x7B, 0x1B, 0x1B, 0x1B, 0x1B, 0x00, 0x00, 0x00},
     {0x7F, 0xDB, 0xDB, 0x7B, 0x1B, 0x1B, 0x1B, 0x00}},
    // peseta sign: Pt
    {U'\u20A7',
     {0x00, 0x00, 0xF8, 0xCC, 0xCC, 0xF8, 0xC4, 0xCC, 0xDE, 0xCC, 0xCC, 0xC6, 0x00, 0x00},
     {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},
    // alpha
    {U'\u03B1',
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x76, 0xDC, 0xD8, 0xD8, 0xDC, 0x76, 0x00, 0x00, 0x00},
     {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},
    // capital gamma
    {U'\u0393',
     {0x00, 0x00, 0xFE, 0xC6, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00, 0x00, 0x00},
     {0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},
    // capital theta
    {U'\u0398',
     {0x00, 0x00, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x6C, 0x38, 0x00, 0x00, 0x00},
     {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},
    // capital omega
    {U'\u03A9',
     {0x00, 0x00, 0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0x6C, 0x6C, 0x6C, 0xEE, 0x00, 0x00, 0x00},
     {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},
    // phi
    {U'\u03C6',
     {0x00, 0x00, 0x00, 0x03, 0x06, 0x7E, 0xDB, 0xDB, 0xF3, 0x7E, 0x60, 0xC0, 0x00, 0x00},
     {0x06, 0x0C, 0x7C, 0xDB, 0xDB, 0x7C, 0x60, 0xC0}},
    // infinity
    {U'\u221E',
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x7E, 0xDB, 0xDB, 0xDB, 0x7E, 0x00, 0x00, 0x00, 0x00},
     {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},
    // intersection
    {U'\u2229',
     {0x00, 0x00, 0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00},
     {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},
    // identical to: three bars
    {U'\u2261',
     {0x00, 0x00, 0x00, 0x00, 0xFE, 0x00, 0x00, 0xFE, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x00},
     {0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00}},
    // reversed not sign (drawn only when the fonts lack the not sign too)
    {U'\u2310',
     {0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0xC0, 0xC0, 0x00, 0x00, 0x00, 0x00},
     {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}},
    // superscript n
    {U'\u207F',
     {0x00, 0x00, 0xD8, 0x6C, 0x6C, 0x6C, 0x6C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     {0x78, 0x6C, 0x6C, 0x6C, 0x00, 0x00, 0x00, 0x00}},
}};

using Rows = std::vector<uint8_t>;

// True for the characters of the Unicode box-drawing block.
bool IsBoxDrawing(char32_t code_point) {
  return code_point >= kFirstBoxDrawing && code_point <= kLastBoxDrawing;
}

// True for the PC's blank characters (code 0 shows as the space).
bool IsBlank(char32_t code_point) { return code_point == U' ' || code_point == U'\u00A0'; }

// A font's glyph rows for a character; empty when it has none.
Rows GlyphRows(const ConsoleFont& font, char32_t code_point) {
  const uint8_t* rows = font.Glyph(code_point);
  return rows == nullptr ? Rows{} : Rows(rows, rows + font.height());
}

// Which of the PC's non-blank characters the two fonts draw with each shape.
using ShapeUses = std::map<Rows, std::set<char32_t>>;
ShapeUses UsesOfShapes(const ConsoleFont& text_font, const ConsoleFont& box_font) {
  ShapeUses uses;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code_point = Cp437ToUnicode(static_cast<uint8_t>(byte));
    if (IsBlank(code_point)) continue;
    for (const ConsoleFont* font : {&text_font, &box_font}) {
      const Rows rows = GlyphRows(*font, code_point);
      if (!rows.empty()) uses[rows].insert(code_point);
    }
  }
  return uses;
}

// A font's glyph that surely is the character's own: neither font draws
// another character of the PC alike, and the glyph is not blank.
Rows ClearGlyph(const ConsoleFont& font, const ShapeUses& uses, char32_t code_point) {
  Rows rows = GlyphRows(font, code_point);
  if (rows.empty()) return {};
  const bool blank = std::all_of(rows.begin(), rows.end(), [](uint8_t row) { return row == 0; });
  const auto shared = uses.find(rows);
  if ((blank && !IsBlank(code_point)) || (shared != uses.end() && shared->second.size() > 1)) {
    return {};
  }
  return rows;
}

// A drawn glyph at the given height: its own rows at 8 and 14, the 14-row
// drawing taken row by row at other heights; empty when none is drawn.
Rows DrawnRows(char32_t code_point, int height) {
  for (const DrawnGlyph& drawn : kDrawnGlyphs) {
    if (drawn.code_point != code_point) continue;
    Rows rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      rows[y] = height == kShortHeight ? drawn.short_rows[y] : drawn.tall[y * kTallHeight / height];
    }
    return rows;
  }
  return {};
}

// A glyph mirrored left to right.
Rows Mirrored(Rows rows) {
  for (uint8_t& row : rows) {
    uint8_t mirrored = 0;
    for (int bit = 0; bit < 8; ++bit) mirrored |= ((row >> bit) & 1) << (7 - bit);
    row = mirrored;
  }
  return rows;
}

}  // namespace

// Takes each of the 256 characters, in this order of choice: the clear
// glyph of the font that should draw it, the clear glyph of the other, the
// not sign mirrored (for the reversed one), a drawing, and last whatever
// glyph either font has.
std::optional<ConsoleFont> ComposePcGlyphSet(const ConsoleFont& text_font,
                                             const ConsoleFont& box_font) {
  if (text_font.height() != box_font.height()) return std::nullopt;
  const int height = text_font.height();
  const ShapeUses uses = UsesOfShapes(text_font, box_font);
  ConsoleFont set(height);
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code_point = Cp437ToUnicode(static_cast<uint8_t>(byte));
    const bool box = IsBoxDrawing(code_point);
    const ConsoleFont& first = box ? box_font : text_font;
    const ConsoleFont& second = box ? text_font : box_font;
    Rows rows = ClearGlyph(first, uses, code_point);
    if (rows.empty()) rows = ClearGlyph(second, uses, code_point);
    if (rows.empty() && code_point == kReversedNotSign) {
      rows = ClearGlyph(text_font, uses, kNotSign);
      if (!rows.empty()) rows = Mirrored(rows);
    }
    if (rows.empty()) rows = DrawnRows(code_point, height);
    if (rows.empty()) rows = GlyphRows(first, code_point);
    if (rows.empty()) rows = GlyphRows(second, code_point);
    if (!rows.empty()) set.AddGlyph(code_point, rows.data());
  }
  return set;
}

}  // namespace corvan
