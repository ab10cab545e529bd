// Text pictures of the cell grid.
#include "console/screen_text.h"

#include "console/cp437.h"

namespace corvan {

// Renders the characters row by row.
std::string ScreenCharacters(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string bytes;
    for (int column = 1; column <= kColumns; ++column)
      bytes += static_cast<char>(screen.At(row, column).ch);
    out += Cp437ToUtf8(bytes);
    out += '\n';
  }
  return out;
}

// Renders one mark per cell for the attributes.
std::string ScreenAttributes(const Screen& screen) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (cell == Cell{}) {
        out += '.';
      } else if (cell.attribute < 16) {
        out += kHex[cell.attribute];
      } else {
        out += '*';
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace corvan
