// Fuzz target: the console font reader. Any bytes either give no font or a
// font whose every glyph, looked up for any character, lies within it.
#include <cstdint>
#include <string_view>

#include "console/console_font.h"
#include "fuzz_check.h"

namespace {

// Where glyph rows are read into, so that no read is optimized away.
volatile uint8_t g_row_sink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvan;
  using fuzz::Check;
  const auto font =
      ConsoleFont::FromPsf(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!font) return 0;
  Check(font->height() > 0, "a font has glyphs of some height");
  for (char32_t code_point :
       {U' ', U'A', U'é', U'█', U'╬', U'╔', U'ñ', U'å', U'\0', U'\U0010FFFF'}) {
    const uint8_t* glyph = font->Glyph(code_point);
    if (glyph == nullptr) continue;
    for (int row = 0; row < font->height(); ++row) g_row_sink = glyph[row];
  }
  return 0;
}
