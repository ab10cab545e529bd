// The PDF of a printout through the PDF module (cairo, with DejaVu Sans
// Mono found by fontconfig, loaded when the first PDF is made): the pages'
// strikes handed over as UTF-8 text at their lines and columns.
#include "host/printer/pdf_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/cp437.h"
#include "host/system/optional_module.h"
#include "modules/pdf/pdf_module.h"

namespace corvan {
namespace {

// The module's sink: hands the bytes to the caller's sink.
int PassToSink(const char* bytes, size_t length, void* sink_data) {
  return (*static_cast<const PdfSink*>(sink_data))(std::string_view(bytes, length)) ? 1 : 0;
}

}  // namespace

// Flattens the pages into strikes (blank-led strikes start at their first
// mark) and has the module draw them, one PDF page per page.
bool WritePdf(const std::vector<PrintedPage>& pages, const SheetLayout& sheet, const PdfSink& sink,
              std::string& error) {
  if (pages.empty()) {
    error = "nothing printed on any page";
    return false;
  }
  const PdfModule* pdf = Module<PdfModule>();
  if (pdf == nullptr) {
    error = std::string("the PDF module ") + PdfModule::kFileName + " is missing";
    return false;
  }
  std::vector<std::string> texts;
  std::vector<PdfStrike> strikes;
  for (size_t page = 0; page < pages.size(); ++page) {
    for (const PrintedLine& line : pages[page].lines) {
      for (const std::string& strike : line.strikes) {
        const size_t first = strike.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        texts.push_back(Cp437ToUtf8(std::string_view(strike).substr(first)));
        strikes.push_back({static_cast<int>(page), line.line, static_cast<int>(first), nullptr, 0});
      }
    }
  }
  for (size_t i = 0; i < strikes.size(); ++i) {
    strikes[i].utf8 = texts[i].data();
    strikes[i].length = texts[i].size();
  }
  const PdfSheet on_sheet{sheet.width_pt,      sheet.height_pt, sheet.column_pitch_pt,
                          sheet.line_pitch_pt, sheet.left_pt,   sheet.top_pt};
  char reason[256] = "";
  if (!pdf->write_pdf(strikes.data(), strikes.size(), static_cast<int>(pages.size()), &on_sheet,
                      PassToSink, const_cast<PdfSink*>(&sink), reason, sizeof reason)) {
    error = reason;
    return false;
  }
  return true;
}

// Rewinds and empties the file, writes the PDF and flushes it.
bool WritePdfFile(std::FILE* file, const std::vector<PrintedPage>& pages, const SheetLayout& sheet,
                  std::string& error) {
  std::rewind(file);
  if (ftruncate(fileno(file), 0) != 0) {
    error = std::strerror(errno);
    return false;
  }
  int write_errno = 0;
  const bool written = WritePdf(
      pages, sheet,
      [&](std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
        write_errno = errno;
        return false;
      },
      error);
  if (written && std::fflush(file) != 0) write_errno = errno;
  if (write_errno != 0) error = std::strerror(write_errno);
  return written && write_errno == 0;
}

}  // namespace corvan
