// Font files read through zlib's gzip reader, which passes plain files as they are.
#include "host/font_file.h"

#include <zlib.h>

#include <map>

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

// Loads Uni2-VGA8 or Uni2-VGA14 the first time either is asked for.
const ConsoleFont* SystemFont(int height) {
  static std::map<int, std::optional<ConsoleFont>> fonts;
  auto found = fonts.find(height);
  if (found == fonts.end()) {
    const std::string path =
        kFontFolder + std::string("Uni2-VGA") + std::to_string(height) + ".psf.gz";
    found = fonts.emplace(height, LoadFontFile(path)).first;
  }
  return found->second ? &*found->second : nullptr;
}

}  // namespace corvan
