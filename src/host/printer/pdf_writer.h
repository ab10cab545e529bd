// The PDF of a printout: printed pages drawn on sheets as real text in the
// monospaced DejaVu Sans Mono (embedded), every CP437 character as the PC
// showed it and given back as Unicode by the PDF's text layer. The one
// place that knows the PDF library.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "print/page_layout.h"
#include "print/sheet_layout.h"

namespace corvan {

// Takes the PDF's bytes as they are made; false when it cannot keep them.
using PdfSink = std::function<bool(std::string_view bytes)>;

// Draws the pages on sheets laid out as sheet and gives the PDF to sink.
// False, with the reason in error, when there is no page, the font is
// missing or the sink fails.
bool WritePdf(const std::vector<PrintedPage>& pages, const SheetLayout& sheet, const PdfSink& sink,
              std::string& error);

// Writes the PDF into file from its start, replacing what it held, and
// flushes it; false with the reason in error.
bool WritePdfFile(std::FILE* file, const std::vector<PrintedPage>& pages, const SheetLayout& sheet,
                  std::string& error);

}  // namespace corvan
