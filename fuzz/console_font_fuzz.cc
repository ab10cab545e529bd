// Fuzz target: the console font reader. Any bytes either give no font or a
// font whose every glyph, looked up for any character, lies within it.
#include <cstdint>
#include <string_view>

#include "console/console_font.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvan;
  using fuzz::Check;
  const auto font = ConsoleFont::FromPsf(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!font) return 0;
  Check(font->height() > 0, "a font has glyphs of some height");
  unsigned sum = 0;
  for (char32_t code_point :
       {U' ', U'A', U'é', U'█', U'╬', U'╔', U'ñ', U'å', U'\0', U'\U0010FFFF'}) {
    const uint8_t* glyph = font->Glyph(code_point);
    if (glyph == nullptr) continue;
    for (int row = 0; row < font->height(); ++row) sum += glyph[row];  // every row readable
  }
  return static_cast<int>(sum & 0);
}
