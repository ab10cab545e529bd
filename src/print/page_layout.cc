// The printer's page layout: a small print head that walks the bytes.
#include "print/page_layout.h"

#include <algorithm>
#include <cstdint>

namespace corvan {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kVerticalTab = 11;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kPcBlank = 255;
constexpr int kTabStopColumns = 8;

// The print head over the page in the printer: where it stands and what
// the page holds so far.
class PrintHead {
 public:
  explicit PrintHead(int lines_per_page)
      : lines_per_page_(std::max(1, lines_per_page)), page_(lines_per_page_) {}

  // Acts on one byte that is not part of a printer command.
  void Take(uint8_t byte) {
    switch (byte) {
      case kCarriageReturn:
        column_ = 0;
        return;
      case kLineFeed:
      case kVerticalTab:
        LineFeed();
        return;
      case kFormFeed:
        FormFeed();
        return;
      case kTab:
        column_ = std::min(kPrintColumns, (column_ / kTabStopColumns + 1) * kTabStopColumns);
        untouched_ = false;
        return;
      case kBackspace:
        column_ = std::max(0, column_ - 1);
        return;
      default:
        if (byte < 32 || byte == kDelete) return;
        Print(byte);
    }
  }

  // The pages, the last one included when it holds marks, without the
  // blank pages at the end.
  std::vector<PrintedPage> Finish() {
    EjectPage();
    while (!pages_.empty() && pages_.back().lines.empty()) pages_.pop_back();
    return std::move(pages_);
  }

 private:
  // Prints one character at the head, wrapping a full line first.
  void Print(uint8_t byte) {
    if (column_ >= kPrintColumns) LineFeed();
    untouched_ = false;
    if (byte != ' ' && byte != kPcBlank) Strike(byte);
    ++column_;
  }

  // Leaves the mark on the first strike of the line with room at the head.
  void Strike(uint8_t byte) {
    std::vector<std::string>& strikes = page_[line_];
    for (std::string& strike : strikes) {
      if (strike[column_] == ' ') {
        strike[column_] = static_cast<char>(byte);
        return;
      }
    }
    strikes.emplace_back(kPrintColumns, ' ');
    strikes.back()[column_] = static_cast<char>(byte);
  }

  // Down one line, to its start; past the last line, the next page.
  void LineFeed() {
    column_ = 0;
    untouched_ = false;
    if (++line_ < lines_per_page_) return;
    EjectPage();
    untouched_ = true;
  }

  // To the top of the next page, unless the paper stands there already.
  void FormFeed() {
    const bool at_top_of_form = untouched_;
    column_ = 0;
    untouched_ = false;
    if (!at_top_of_form) EjectPage();
  }

  // Puts the page in the printer on the pile and starts a new one.
  void EjectPage() {
    PrintedPage page;
    for (int line = 0; line < lines_per_page_; ++line) {
      if (page_[line].empty()) continue;
      PrintedLine printed{line, std::move(page_[line])};
      for (std::string& strike : printed.strikes) strike.erase(strike.find_last_not_of(' ') + 1);
      page.lines.push_back(std::move(printed));
    }
    pages_.push_back(std::move(page));
    page_.assign(lines_per_page_, {});
    line_ = 0;
    column_ = 0;
  }

  const int lines_per_page_;
  std::vector<std::vector<std::string>> page_;  // each line's strikes
  std::vector<PrintedPage> pages_;
  int line_ = 0;
  int column_ = 0;
  bool untouched_ = true;  // at the top of a form nothing has touched yet
};

}  // namespace

// Walks the bytes with a print head, skipping each Esc and its byte.
std::vector<PrintedPage> LayOutPages(std::string_view bytes, int lines_per_page) {
  PrintHead head(lines_per_page);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte == kEscape) {
      ++i;
      continue;
    }
    head.Take(byte);
  }
  return head.Finish();
}

}  // namespace corvan
