// Colour mapping: the program's own 256-colour indexes, the ANSI colours,
// and the xterm palette for everything else.
#include "window/cell_colours.h"

#include <array>

namespace corvan::window {
namespace {

// The PC colour of each ANSI colour 0-7 (black red green yellow blue
// magenta cyan white); 8-15 are their bright forms.
constexpr std::array<uint8_t, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t kDefaultForeground = 7;
constexpr uint8_t kDefaultBackground = 0;

// The xterm palette colour of a 256-colour index from 16 on.
Rgb Xterm256Rgb(int index) {
  if (index >= 232) {
    const auto level = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  static constexpr std::array<uint8_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

// The PC colour of a 256-colour index.
uint8_t PcOfIndex(int index) {
  if (index < 16) return static_cast<uint8_t>(kPcOfAnsi[index & 7] + (index & 8));
  for (size_t pc = 0; pc < kXterm256NearestPc.size(); ++pc) {
    if (kXterm256NearestPc[pc] == index) return static_cast<uint8_t>(pc);
  }
  return NearestPcColour(Xterm256Rgb(index));
}

}  // namespace

uint8_t NearestPcColour(const Rgb& rgb) {
  uint8_t best = 0;
  int best_distance = 1 << 30;
  for (size_t pc = 0; pc < kPcPalette.size(); ++pc) {
    const int red = rgb.red - kPcPalette[pc].red, green = rgb.green - kPcPalette[pc].green,
              blue = rgb.blue - kPcPalette[pc].blue;
    const int distance = red * red + green * green + blue * blue;
    if (distance < best_distance) {
      best_distance = distance;
      best = static_cast<uint8_t>(pc);
    }
  }
  return best;
}

uint8_t PcColour(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return kDefaultForeground;
  if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return kDefaultBackground;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return PcOfIndex(colour.indexed.idx);
  const Rgb rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
  for (size_t pc = 0; pc < kXterm256NearestPc.size(); ++pc) {
    if (Xterm256Rgb(kXterm256NearestPc[pc]) == rgb) return static_cast<uint8_t>(pc);
  }
  return NearestPcColour(rgb);
}

}  // namespace corvan::window
