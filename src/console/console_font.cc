// PSF parsing and glyph lookup.
#include "console/console_font.h"

#include <array>
#include <cstring>
#include <utility>

namespace corvan {
namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x06;
constexpr uint16_t kPsf1Separator = 0xFFFF;
constexpr uint16_t kPsf1SequenceStart = 0xFFFE;
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2SequenceStart = 0xFE;

// Code-page-437 pointers that the VGA console fonts lack, each with the
// triangle those fonts draw in its place. (The PC glyph set draws its own
// look-alikes for the few other characters they lack.)
constexpr std::array<std::pair<char32_t, char32_t>, 2> kLookAlikes = {{
    {U'\u25BA', U'\u25B6'},  // black right-pointing pointer: triangle
    {U'\u25C4', U'\u25C0'},  // black left-pointing pointer: triangle
}};

// Reads a little-endian 32-bit number.
uint32_t Le32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Decodes one UTF-8 character at at, advancing at; nullopt when malformed.
std::optional<char32_t> NextUtf8(std::string_view bytes, size_t& at) {
  const auto lead = static_cast<uint8_t>(bytes[at]);
  const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || at + extra >= bytes.size()) return std::nullopt;
  char32_t code_point = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) code_point = code_point << 6 | (bytes[at + i] & 0x3F);
  at += extra + 1;
  return code_point;
}

}  // namespace

// Reads the glyphs and the Unicode table of a PSF1 or PSF2 font.
std::optional<ConsoleFont> ConsoleFont::FromPsf(std::string_view bytes) {
  ConsoleFont font;
  size_t glyphs = 0, table_at = 0;
  const bool psf2 = bytes.size() >= 32 && std::memcmp(bytes.data(), kPsf2Magic, 4) == 0;
  const bool psf1 = bytes.size() >= 4 && std::memcmp(bytes.data(), kPsf1Magic, 2) == 0;
  if (psf2) {
    const uint32_t header = Le32(bytes, 8), flags = Le32(bytes, 12), count = Le32(bytes, 16);
    const uint32_t glyph_bytes = Le32(bytes, 20), height = Le32(bytes, 24), width = Le32(bytes, 28);
    if (width != 8 || height == 0 || height > 32 || glyph_bytes != height ||
        !(flags & kPsf2HasTable) || count > 4096 ||
        header + size_t{count} * height > bytes.size()) {
      return std::nullopt;
    }
    font.height_ = static_cast<int>(height);
    glyphs = count;
    table_at = header + glyphs * height;
    font.bitmaps_.assign(bytes.begin() + header, bytes.begin() + table_at);
  } else if (psf1) {
    const auto mode = static_cast<uint8_t>(bytes[2]);
    font.height_ = static_cast<uint8_t>(bytes[3]);
    glyphs = (mode & kPsf1Mode512) ? 512 : 256;
    table_at = 4 + glyphs * font.height_;
    if (font.height_ == 0 || !(mode & kPsf1ModeHasTable) || table_at > bytes.size()) {
      return std::nullopt;
    }
    font.bitmaps_.assign(bytes.begin() + 4, bytes.begin() + table_at);
  } else {
    return std::nullopt;
  }

  // The table lists, glyph by glyph, the characters it shows, then maybe
  // sequences of combining characters (ignored here), then a separator.
  size_t at = table_at;
  for (size_t glyph = 0; glyph < glyphs && at < bytes.size(); ++glyph) {
    bool in_sequence = false;
    while (at < bytes.size()) {
      if (psf2) {
        const auto byte = static_cast<uint8_t>(bytes[at]);
        if (byte == kPsf2Separator) {
          ++at;
          break;
        }
        if (byte == kPsf2SequenceStart) {
          in_sequence = true;
          ++at;
          continue;
        }
        const std::optional<char32_t> code_point = NextUtf8(bytes, at);
        if (!code_point) return std::nullopt;
        if (!in_sequence) font.glyph_of_.try_emplace(*code_point, static_cast<int>(glyph));
      } else {
        if (at + 1 >= bytes.size()) return std::nullopt;
        const auto unit = static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                                static_cast<uint8_t>(bytes[at + 1]) << 8);
        at += 2;
        if (unit == kPsf1Separator) break;
        if (unit == kPsf1SequenceStart) {
          in_sequence = true;
        } else if (!in_sequence) {
          font.glyph_of_.try_emplace(unit, static_cast<int>(glyph));
        }
      }
    }
  }
  return font;
}

// Appends the rows and points the character at them.
void ConsoleFont::AddGlyph(char32_t code_point, const uint8_t* rows) {
  if (glyph_of_.contains(code_point)) return;
  const int glyph = static_cast<int>(bitmaps_.size()) / height_;
  bitmaps_.insert(bitmaps_.end(), rows, rows + height_);
  glyph_of_.emplace(code_point, glyph);
}

// Finds the glyph of a character, or of its look-alike.
const uint8_t* ConsoleFont::Glyph(char32_t code_point) const {
  auto found = glyph_of_.find(code_point);
  if (found == glyph_of_.end()) {
    for (const auto& [wanted, look_alike] : kLookAlikes) {
      if (wanted == code_point) found = glyph_of_.find(look_alike);
    }
  }
  if (found == glyph_of_.end()) return nullptr;
  return bitmaps_.data() + static_cast<size_t>(found->second) * height_;
}

}  // namespace corvan
