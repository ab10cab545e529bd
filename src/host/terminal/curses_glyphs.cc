// The locale, colour pairs and glyphs of the terminal's cells.
#include "host/terminal/curses_glyphs.h"

#include <langinfo.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/frame.h"
#include "console/screen.h"

namespace corvan {
namespace {

constexpr short kXterm256Black = kXterm256NearestPc[0];
// The colour of blank cells, drawn with the terminal's cleared colours.
constexpr int kBlankColour = kBlankAttribute & 15;
// ANSI colour numbers of the PC colours 0-7, in PC order.
constexpr std::array<short, 8> kAnsi = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The terminal colours that show PC colour pc on black, on a terminal of
// that many colours.
void PairColours(int pc, int colours, short& foreground, short& background) {
  if (colours >= 256) {
    foreground = static_cast<short>(kXterm256NearestPc[pc]);
    background = kXterm256Black;
  } else if (colours >= 16) {
    foreground = static_cast<short>(kAnsi[pc & 7] + (pc & 8));
    background = COLOR_BLACK;
  } else {
    foreground = kAnsi[pc & 7];
    background = COLOR_BLACK;
  }
}

}  // namespace

// As curses programs do; a UTF-8 locale named but not installed is taken
// as C.UTF-8. The program formats its dates, times and numbers itself, and
// loading the other categories would cost more than the rest of the start.
bool FollowLocale() {
  std::setlocale(LC_MESSAGES, "");
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    const char* names[] = {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
    for (const char* name : names) {
      if (name == nullptr || *name == '\0') continue;
      const std::string_view wanted(name);
      if (wanted.find("UTF-8") != std::string_view::npos ||
          wanted.find("utf8") != std::string_view::npos) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
      }
      break;
    }
  }
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// The blank cell's colours are the terminal's cleared colours as well (pair
// 0), so blank cells cost nothing to draw. Told before the colours start,
// pair 0 begins so, and curses has no screen to look over for it.
void StartPcColours() {
  if (!has_colors()) return;
  const int colours = tigetnum("colors");
  short foreground, background;
  PairColours(kBlankColour, colours, foreground, background);
  assume_default_colors(foreground, background);
  start_color();
  for (short pc = 0; pc < 16; ++pc) {
    PairColours(pc, colours, foreground, background);
    init_pair(static_cast<short>(pc + 1), foreground, background);
  }
}

// The blank cell's colour is the terminal's cleared colour pair 0.
void GlyphLook(uint8_t attribute, attr_t& attributes, short& pair) {
  const int colour = attribute & 15;
  attributes = (attribute & 128) ? A_BLINK : A_NORMAL;
  if (COLORS < 16 && colour >= 8) attributes |= A_BOLD;
  pair = has_colors() && colour != kBlankColour ? static_cast<short>(colour + 1) : 0;
}

// A wide-character cell of one code point.
cchar_t Glyph(char32_t code_point, uint8_t attribute) {
  attr_t attributes = A_NORMAL;
  short pair = 0;
  GlyphLook(attribute, attributes, pair);
  const wchar_t text[2] = {static_cast<wchar_t>(code_point), 0};
  cchar_t glyph;
  setcchar(&glyph, text, attributes, pair, nullptr);
  return glyph;
}

}  // namespace corvan
