// The double-line text frame and the rectangle tunnel.
#include "effects/window5.h"

#include <string>

#include "console/attributes.h"
#include "console/cell_writer.h"

namespace corvan {
namespace {

// Code-page-437 box-drawing characters of the double-line frame.
constexpr char kTopLeft = static_cast<char>(201);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);
constexpr char kHorizontal = static_cast<char>(205);
constexpr char kVertical = static_cast<char>(186);

// Colours of the tunnel: from kFirstColour up to kLastColour, then again.
constexpr int16_t kFirstColour = 9;
constexpr int16_t kLastColour = 14;

// One line of the frame: an end character, width fill characters, an end.
std::string FrameLine(char first, char fill, char last, int width) {
  std::string line(1, first);
  if (width > 0) line.append(static_cast<size_t>(width), fill);
  line.push_back(last);
  return line;
}

// The double-line frame around the rectangle, its inside blanked.
void TextFrame(Console& console, int16_t top, int16_t left, int16_t bottom, int16_t right,
               int16_t& attribute) {
  int16_t foreground = 0;
  int16_t background = 0;
  SplitAttribute(foreground, background, attribute);
  console.HideCursor();
  ComposeAttribute(foreground, background, attribute);
  const int width = right - left + 1;
  const std::string top_line = FrameLine(kTopLeft, kHorizontal, kTopRight, width);
  const std::string middle_line = FrameLine(kVertical, ' ', kVertical, width);
  const std::string bottom_line = FrameLine(kBottomLeft, kHorizontal, kBottomRight, width);
  const int16_t page = 0;
  const int16_t no_wait = 0;
  const int16_t first_column = static_cast<int16_t>(left - 1);
  PutCells(console, top_line, static_cast<int16_t>(top - 1), first_column, attribute, page,
           no_wait);
  for (int16_t row = top; row <= bottom; ++row) {
    PutCells(console, middle_line, row, first_column, attribute, page, no_wait);
  }
  PutCells(console, bottom_line, static_cast<int16_t>(bottom + 1), first_column, attribute, page,
           no_wait);
}

// Nested rectangle outlines, each stepX and stepY further in.
void Tunnel(Console& console, int16_t limit, int16_t step_x, int16_t step_y) {
  int16_t colour = kFirstColour;
  int16_t x1 = 0, y1 = 0, x2 = 639, y2 = 329;
  while (limit > x1) {
    console.DrawRect(x1, y1, x2, y2, colour);
    ++colour;
    x1 = static_cast<int16_t>(x1 + step_x);
    x2 = static_cast<int16_t>(x2 - step_x);
    y1 = static_cast<int16_t>(y1 + step_y);
    y2 = static_cast<int16_t>(y2 - step_y);
    if (colour > kLastColour) colour = kFirstColour;
  }
}

}  // namespace

// Draws the text frame or the rectangle tunnel, as the mode says.
void WINDOW5(Console& console, const int16_t& mode, const int16_t& limit, const int16_t& stepX,
             const int16_t& stepY, const int16_t& top, const int16_t& left, const int16_t& bottom,
             const int16_t& right, int16_t& attribute) {
  if (mode == 0) {
    TextFrame(console, top, left, bottom, right, attribute);
  } else {
    Tunnel(console, limit, stepX, stepY);
  }
}

}  // namespace corvan
