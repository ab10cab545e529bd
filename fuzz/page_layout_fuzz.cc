// Fuzz target: the printer's page layout. The first byte chooses the lines
// of a page (1 to 90), the rest is the print job's bytes. The layout never
// fails; every mark stands inside its page, on lines in order, in at most
// 80 columns, as a printable character; no blank page ends the job; a cell
// holds each character once, however often it is struck; and a job within
// its bounds prints at most kMaxJobPages pages, one past them none.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "print/page_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvan;
  using fuzz::Check;
  if (size == 0) return 0;
  const int lines_per_page = 1 + data[0] % 90;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  LayoutOutcome outcome = LayoutOutcome::kWhole;
  const std::vector<PrintedPage> pages = LayOutPages(bytes, lines_per_page, &outcome);
  Check(pages.empty() || !pages.back().lines.empty(), "no blank page ends the job");
  Check(pages.size() <= static_cast<size_t>(kMaxJobPages), "no more pages than the bound");
  Check(outcome == LayoutOutcome::kWhole || pages.empty(), "no page past a bound");
  for (const PrintedPage& page : pages) {
    int previous = -1;
    for (const PrintedLine& line : page.lines) {
      Check(line.line > previous && line.line < lines_per_page, "lines in order, on the page");
      previous = line.line;
      Check(!line.strikes.empty(), "a listed line holds marks");
      for (size_t column = 0; column < static_cast<size_t>(kPrintColumns); ++column) {
        std::bitset<256> marks;
        for (const std::string& strike : line.strikes) {
          if (column >= strike.size() || strike[column] == ' ') continue;
          const auto byte = static_cast<uint8_t>(strike[column]);
          Check(!marks.test(byte), "each character once on a cell");
          marks.set(byte);
        }
      }
      for (const std::string& strike : line.strikes) {
        Check(strike.size() <= static_cast<size_t>(kPrintColumns), "at most 80 columns");
        for (const char mark : strike) {
          const auto byte = static_cast<uint8_t>(mark);
          Check(byte == ' ' || (byte > 32 && byte != 127 && byte != 255), "printable marks");
        }
      }
    }
  }
  return 0;
}
