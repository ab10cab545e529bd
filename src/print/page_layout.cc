// The printer's page layout: a small print head that walks the bytes.
#include "print/page_layout.h"

#include <algorithm>
#include <array>
#include <bitset>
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

// One line of the page in the printer: its rows of marks, and for each
// cell how many marks it holds and which characters, so that a mark finds
// its row at once instead of looking through the rows.
struct LineInPrinter {
  std::vector<std::string> strikes;
  std::array<uint8_t, kPrintColumns> depth{};  // marks on each cell
  std::vector<std::bitset<256>> struck;        // each cell's characters, once marked
};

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

  // Whole, or the bound the job has passed.
  LayoutOutcome outcome() const { return outcome_; }

  // The pages, the last one included when it holds marks, without the
  // blank pages at the end; none past a bound.
  std::vector<PrintedPage> Finish() {
    EjectPage();
    if (outcome_ != LayoutOutcome::kWhole) pages_.clear();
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

  // Leaves the mark in the cell's next row, unless the cell holds that
  // character already.
  void Strike(uint8_t byte) {
    LineInPrinter& line = page_[line_];
    if (line.struck.empty()) line.struck.resize(kPrintColumns);
    std::bitset<256>& struck = line.struck[column_];
    if (struck.test(byte)) return;
    struck.set(byte);
    const size_t row = line.depth[column_]++;
    if (row == line.strikes.size()) {
      if (++strike_rows_ > kMaxJobStrikeRows) outcome_ = LayoutOutcome::kTooManyStrikeRows;
      line.strikes.emplace_back(kPrintColumns, ' ');
    }
    line.strikes[row][column_] = static_cast<char>(byte);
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

  // Puts the page in the printer on the pile and starts a new one. Blank
  // pages are only counted until a page with marks follows them, so that
  // blank pages at the end cost nothing.
  void EjectPage() {
    PrintedPage page;
    for (int line = 0; line < lines_per_page_; ++line) {
      LineInPrinter& in_printer = page_[line];
      if (in_printer.strikes.empty()) continue;
      PrintedLine printed{line, std::move(in_printer.strikes)};
      for (std::string& strike : printed.strikes) strike.erase(strike.find_last_not_of(' ') + 1);
      page.lines.push_back(std::move(printed));
      in_printer.strikes.clear();
      in_printer.depth.fill(0);
      for (std::bitset<256>& struck : in_printer.struck) struck.reset();
    }
    line_ = 0;
    column_ = 0;
    if (page.lines.empty()) {
      ++blank_pages_;
      return;
    }
    if (pages_.size() + blank_pages_ >= static_cast<size_t>(kMaxJobPages)) {
      outcome_ = LayoutOutcome::kTooManyPages;
      return;
    }
    pages_.resize(pages_.size() + blank_pages_);
    blank_pages_ = 0;
    pages_.push_back(std::move(page));
  }

  const int lines_per_page_;
  std::vector<LineInPrinter> page_;
  std::vector<PrintedPage> pages_;
  size_t blank_pages_ = 0;  // blank pages ejected since the last page with marks
  size_t strike_rows_ = 0;  // the job's rows of marks so far
  LayoutOutcome outcome_ = LayoutOutcome::kWhole;
  int line_ = 0;
  int column_ = 0;
  bool untouched_ = true;  // at the top of a form nothing has touched yet
};

}  // namespace

// Walks the bytes with a print head, skipping each Esc and its byte,
// until the job ends or passes a bound.
std::vector<PrintedPage> LayOutPages(std::string_view bytes, int lines_per_page,
                                     LayoutOutcome* outcome) {
  PrintHead head(lines_per_page);
  for (size_t i = 0; i < bytes.size() && head.outcome() == LayoutOutcome::kWhole; ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte == kEscape) {
      ++i;
      continue;
    }
    head.Take(byte);
  }
  std::vector<PrintedPage> pages = head.Finish();
  if (outcome != nullptr) *outcome = head.outcome();
  return pages;
}

}  // namespace corvan
