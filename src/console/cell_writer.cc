// Direct cell writes into the text page.
#include "console/cell_writer.h"

namespace corvan {

// Stores each character of text as the next cell of the page.
void PutCells(Console& console, const std::string& text, const int16_t& row, const int16_t& col,
              const int16_t& attribute, const int16_t& page, const int16_t& no_wait) {
  (void)no_wait;  // no retrace: every write is immediate
  if (text.empty() || page != 0) return;
  const uint8_t cell_attribute = static_cast<uint8_t>(attribute & 0xFF);
  int offset = (row - 1) * kColumns + (col - 1);
  for (char ch : text) {
    if (offset >= 0 && offset < kRows * kColumns) {
      console.screen().Put(offset / kColumns + 1, offset % kColumns + 1,
                           Cell{static_cast<uint8_t>(ch), cell_attribute});
    }
    ++offset;
  }
}

}  // namespace corvan
