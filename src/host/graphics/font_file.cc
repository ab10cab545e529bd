// Font files read through zlib's gzip reader, which passes plain files as
// they are. zlib is opened the first time a font is read, which only the
// graphics modes do.
#include "host/graphics/font_file.h"

#include <zlib.h>

#include <map>

#include "console/pc_glyph_set.h"
#include "host/system/optional_module.h"

namespace corvan {
namespace {

// The gzip reader's functions; all null when zlib or one of them is missing.
struct GzipFunctions {
  decltype(&gzopen) open = nullptr;
  decltype(&gzread) read = nullptr;
  decltype(&gzclose) close = nullptr;
};

// Opens zlib on first use and takes its functions.
const GzipFunctions& Gzip() {
  static const GzipFunctions functions = [] {
    void* library = LoadSystemLibrary(kZlibLibrary, "console fonts");
    GzipFunctions found;
    found.open = LibraryFunction<decltype(gzopen)>(library, "gzopen");
    found.read = LibraryFunction<decltype(gzread)>(library, "gzread");
    found.close = LibraryFunction<decltype(gzclose)>(library, "gzclose");
    return found.open && found.read && found.close ? found : GzipFunctions{};
  }();
  return functions;
}

constexpr const char* kFontFolder = "/usr/share/consolefonts/";
// No console font comes near this size; a larger file is not a font.
constexpr size_t kMostFontBytes = 1 << 20;

}  // namespace

// Reads the whole (decompressed) file, then parses it.
std::optional<ConsoleFont> LoadFontFile(const std::string& path) {
  const GzipFunctions& gzip = Gzip();
  if (gzip.open == nullptr) return std::nullopt;
  gzFile file = gzip.open(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  int got;
  while ((got = gzip.read(file, buffer, sizeof buffer)) > 0 && bytes.size() < kMostFontBytes) {
    bytes.append(buffer, static_cast<size_t>(got));
  }
  gzip.close(file);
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
