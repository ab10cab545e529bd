// Composition of frames from the screen model and a console font.
#include "console/frame.h"

#include "console/cp437.h"

namespace corvan {
namespace {

constexpr int kCellWidth = 8;
constexpr int kTextCellHeight = 14;

}  // namespace

// Text mode draws 8x14 cells; the graphics modes have their own height.
int FrameCellHeight(const Screen& screen) {
  return screen.graphics() ? screen.cell_height() : kTextCellHeight;
}

// Draws a glyph's row bits as foreground and background pixels.
void DrawGlyph(Frame& frame, int x, int y, const ConsoleFont& font, uint8_t ch, uint8_t colour) {
  const uint8_t* rows = font.Glyph(Cp437ToUnicode(ch));
  for (int dy = 0; dy < font.height() && y + dy < frame.height; ++dy) {
    const uint8_t bits = rows == nullptr ? 0 : rows[dy];
    for (int dx = 0; dx < kCellWidth && x + dx < frame.width; ++dx) {
      frame.pixels[static_cast<size_t>(y + dy) * frame.width + x + dx] =
          (bits & (0x80 >> dx)) ? colour : 0;
    }
  }
}

// Starts from the pixel plane (graphics) or black (text) and draws the cells in.
Frame ComposeFrame(const Screen& screen, const ConsoleFont& font) {
  const int cell_height = FrameCellHeight(screen);
  Frame frame{kPixelWidth, kRows * cell_height, {}};
  frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, 0);
  if (screen.graphics()) {
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        frame.pixels[static_cast<size_t>(y) * frame.width + x] = screen.Pixel(x, y);
      }
    }
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (screen.graphics() && !screen.WrittenInGraphics(row, column)) continue;
      const Cell& cell = screen.At(row, column);
      DrawGlyph(frame, (column - 1) * kCellWidth, (row - 1) * cell_height, font, cell.ch,
                cell.attribute & 15);
    }
  }
  return frame;
}

// Picks, for each target pixel, the source pixel under its centre.
Frame ScaleFrame(const Frame& frame, int width, int height) {
  Frame scaled{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    const int source_y = static_cast<int>((int64_t{2} * y + 1) * frame.height / (2 * height));
    for (int x = 0; x < width; ++x) {
      const int source_x = static_cast<int>((int64_t{2} * x + 1) * frame.width / (2 * width));
      scaled.pixels[static_cast<size_t>(y) * width + x] = frame.At(source_x, source_y);
    }
  }
  return scaled;
}

}  // namespace corvan
