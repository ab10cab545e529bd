// Reading PDF printouts back with the poppler tools (pdftotext, pdfinfo,
// pdffonts), and the pages a capture of plain text lines should give: a
// page as its lines from the top without trailing blanks, or as its words
// line by line.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "gtest/gtest.h"
#include "print/sheet_layout.h"

namespace corvan::testing {

// The standard output of a shell command, and its exit status.
struct CommandResult {
  std::string output;
  int exit_status = -1;
};

// Runs command through the shell, reading its standard output.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char block[4096];
  size_t count = 0;
  while ((count = fread(block, 1, sizeof block, pipe)) > 0) result.output.append(block, count);
  const int status = pclose(pipe);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The lines of text, split at LF (a CR before it dropped).
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A page's lines joined, each LF ended, without trailing blanks and
// without the blank lines at the page's foot.
inline std::string PageText(std::vector<std::string> lines) {
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string page;
  for (const std::string& line : lines) page += line + "\n";
  return page;
}

// A page's words, one line of text a line, single spaced, without blank
// lines: what a text reader that guesses the layout must get right.
inline std::string PageWords(std::string_view page) {
  std::string words;
  for (const std::string& line : SplitLines(page)) {
    std::istringstream in(line);
    std::string word, joined;
    while (in >> word) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) words += joined + "\n";
  }
  return words;
}

// The value of an attribute in one tag of pdftotext's -bbox report.
inline double BboxAttribute(std::string_view tag, std::string_view name) {
  const size_t at = tag.find(std::string(name) + "=\"");
  return at == std::string_view::npos ? 0
                                      : std::stod(std::string(tag.substr(at + name.size() + 2)));
}

// Undoes the HTML escapes of pdftotext's -bbox report.
inline std::string HtmlText(std::string_view text) {
  static const std::pair<std::string_view, char> kEscapes[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string plain;
  for (size_t i = 0; i < text.size();) {
    bool escaped = false;
    for (const auto& [escape, c] : kEscapes) {
      if (text.substr(i).starts_with(escape)) {
        plain += c;
        i += escape.size();
        escaped = true;
        break;
      }
    }
    if (!escaped) plain += text[i++];
  }
  return plain;
}

// The text of each page of a PDF, every word put back on the printer's
// grid of lines and columns from the position poppler reads for it
// (pdftotext -bbox): exact lines and columns, blank lines kept.
inline std::vector<std::string> PdfGridPages(const std::string& pdf_path,
                                             const SheetLayout& sheet) {
  const std::string report = RunCommand("pdftotext -bbox '" + pdf_path + "' - 2>&1").output;
  std::vector<std::string> pages;
  std::vector<std::vector<std::string>> grid;  // lines of UTF-8 cells
  const auto end_page = [&] {
    std::vector<std::string> lines;
    for (const auto& cells : grid) {
      std::string line;
      for (const std::string& cell : cells) line += cell;
      lines.push_back(line);
    }
    pages.push_back(PageText(lines));
    grid.clear();
  };
  bool in_page = false;
  for (size_t at = 0; (at = report.find('<', at)) != std::string::npos;) {
    const size_t close = report.find('>', at);
    const std::string_view tag(report.data() + at, close - at);
    if (tag.starts_with("<page ")) in_page = true;
    if (tag.starts_with("</page") && in_page) end_page(), in_page = false;
    at = close;
    if (!tag.starts_with("<word ")) continue;
    const size_t text_end = report.find("</word>", close);
    const std::string word = HtmlText(report.substr(close + 1, text_end - close - 1));
    const long line =
        std::lround((BboxAttribute(tag, "yMin") - sheet.top_pt) / sheet.line_pitch_pt);
    long column = std::lround((BboxAttribute(tag, "xMin") - sheet.left_pt) / sheet.column_pitch_pt);
    if (line < 0 || column < 0) continue;
    if (grid.size() <= static_cast<size_t>(line)) grid.resize(line + 1);
    std::vector<std::string>& cells = grid[line];
    for (size_t i = 0; i < word.size(); ++column) {
      size_t length = 1;  // one UTF-8 character
      while (i + length < word.size() && (word[i + length] & 0xC0) == 0x80) ++length;
      if (cells.size() <= static_cast<size_t>(column)) cells.resize(column + 1, " ");
      cells[column] = word.substr(i, length);
      i += length;
    }
  }
  return pages;
}

// The words of each page of a PDF as pdftotext -layout reads them.
inline std::vector<std::string> PdfLayoutWords(const std::string& pdf_path) {
  const std::string text = RunCommand("pdftotext -layout '" + pdf_path + "' - 2>&1").output;
  std::vector<std::string> pages;
  std::string_view rest = text;
  for (size_t form_feed; (form_feed = rest.find('\f')) != std::string_view::npos;) {
    pages.push_back(PageWords(rest.substr(0, form_feed)));
    rest.remove_prefix(form_feed + 1);
  }
  return pages;
}

// The pages a capture of plain text lines gives on paper of lines_per_page
// lines, in UTF-8: the reset Esc y removed, a form feed ends a page, CR LF
// ends a line, and a full page goes on to the next; blank pages at the end
// drop.
inline std::vector<std::string> CapturePages(std::string capture, int lines_per_page) {
  for (size_t reset; (reset = capture.find("\x1by")) != std::string::npos;) {
    capture.erase(reset, 2);
  }
  std::vector<std::string> pages;
  std::string_view rest = capture;
  for (bool last = false; !last;) {
    const size_t form_feed = rest.find('\f');
    last = form_feed == std::string_view::npos;
    std::vector<std::string> lines = SplitLines(rest.substr(0, form_feed));
    for (std::string& line : lines) line = Cp437ToUtf8(line);
    for (size_t top = 0; top < lines.size() || top == 0; top += lines_per_page) {
      const size_t end = std::min(lines.size(), top + lines_per_page);
      pages.push_back(PageText(
          std::vector<std::string>(lines.begin() + std::min(top, end), lines.begin() + end)));
    }
    if (!last) rest.remove_prefix(form_feed + 1);
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// The words of each page.
inline std::vector<std::string> PagesWords(const std::vector<std::string>& pages) {
  std::vector<std::string> words;
  for (const std::string& page : pages) words.push_back(PageWords(page));
  return words;
}

// One field of pdfinfo's report ("Pages", "Page size"), as it prints it.
inline std::string PdfInfoField(const std::string& pdf_path, const std::string& field) {
  std::istringstream report(RunCommand("pdfinfo '" + pdf_path + "' 2>&1").output);
  for (std::string line; std::getline(report, line);) {
    if (line.starts_with(field + ":")) {
      const size_t value = line.find_first_not_of(' ', field.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return "";
}

// The PDF's pages hold the capture's lines, as pdftotext reads them back:
// at the printer's lines and columns, and word for word with -layout.
inline ::testing::AssertionResult PdfReadsBackAs(const std::string& pdf_path,
                                                 const std::string& capture,
                                                 const SheetLayout& sheet) {
  const std::vector<std::string> expected = CapturePages(capture, sheet.lines_per_page);
  const std::vector<std::string> grid = PdfGridPages(pdf_path, sheet);
  if (grid != expected) {
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(grid) << "\nwhere the capture gives\n"
           << ::testing::PrintToString(expected);
  }
  const std::vector<std::string> words = PdfLayoutWords(pdf_path);
  if (words != PagesWords(expected)) {
    return ::testing::AssertionFailure() << "pdftotext -layout reads\n"
                                         << ::testing::PrintToString(words);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace corvan::testing
