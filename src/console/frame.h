// The composed frame: what a PC screen of the current mode would show, as
// a plane of colour numbers. In a graphics mode it is the pixel plane with
// every cell written in that mode drawn in from the console font (a space
// blanks its cell); in text mode every cell is drawn, 8x14 pixels each.
// Displays and snapshots take their pictures from it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/console_font.h"
#include "console/screen.h"

namespace corvan {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The 16 colours of the PC palette, in colour-number order.
inline constexpr std::array<Rgb, 16> kPcPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The colour indexes of a 256-colour terminal nearest the 16 PC colours,
// which the terminal shows the PC colours with and the window maps back.
inline constexpr std::array<int, 16> kXterm256NearestPc = {16,  19, 34, 37, 124, 127, 130, 248,
                                                           240, 63, 83, 87, 203, 207, 227, 231};

struct Frame {
  int width = 0;
  int height = 0;
  // Colour numbers 0-15, row after row.
  std::vector<uint8_t> pixels;

  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Frame&) const = default;
};

// Pixel height of a character cell in the screen's mode: 8 or 14.
int FrameCellHeight(const Screen& screen);

// Composes the frame of the screen; font must have FrameCellHeight(screen)
// rows. A character the font cannot show comes out blank.
Frame ComposeFrame(const Screen& screen, const ConsoleFont& font);

// Draws one glyph into a frame at a pixel position, foreground on black.
void DrawGlyph(Frame& frame, int x, int y, const ConsoleFont& font, uint8_t ch, uint8_t colour);

// The frame enlarged or reduced to width x height by nearest pixel.
Frame ScaleFrame(const Frame& frame, int width, int height);

}  // namespace corvan
