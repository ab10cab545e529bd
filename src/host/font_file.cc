// Font files read through zlib's gzip reader, which passes plain files as they are.
#include "host/font_file.h"

#include <zlib.h>

#include <map>

#include "console/pc_glyph_set.h"

namespace corvan {
namespace {

constexpr const char* kFontFolder = "/usr/share/consolefonts/";
// No console font comes near this size; a larger file is not a font.
constexpr size_t kMostFontBytes = 1 << 20;

}  // namespace

// Reads the whole (decompressed) file, then parses it.
std::optional<ConsoleFont> LoadFontFile(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0 && bytes.size() < kMostFontBytes) {
    bytes.append(buffer, static_cast<size_t>(got));
  }
  gzclose(file);
  if (got < 0) return std::nullopt;
  return ConsoleFont::FromPsf(bytes);
}

namespace {

// Reads one of the system's VGA fonts, such as "Uni2" at height 14.
std::optional<ConsoleFont> LoadVgaFont(const char* family, int height) {
  return LoadFontFile(kFontFolder + std::string(family) + "-VGA" + std::to_string(height) +
                      ".psf.gz");
}

}  // namespace

// Composes the set of a height the first time it is asked for.
const ConsoleFont* SystemFont(int height) {
  static std::map<int, std::optional<ConsoleFont>> fonts;
  auto found = fonts.find(height);
  if (found == fonts.end()) {
    std::optional<ConsoleFont> set;
    const std::optional<ConsoleFont> text_font = LoadVgaFont("Uni2", height);
    if (text_font) {
      const std::optional<ConsoleFont> box_font = LoadVgaFont("FullGreek", height);
      set = ComposePcGlyphSet(*text_font, box_font ? *box_font : *text_font);
    }
    found = fonts.emplace(height, std::move(set)).first;
  }
  return found->second ? &*found->second : nullptr;
}

}  // namespace corvan
