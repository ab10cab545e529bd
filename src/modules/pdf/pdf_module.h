// The PDF module's table: PDF printouts through cairo (text in DejaVu Sans
// Mono found by fontconfig) and the system's paper size through libpaper,
// in plain C types so that the program and the module share nothing else.
#pragma once

#include <cstddef>

namespace corvan {

// Where the printer's lines and columns stand on the sheet, in points.
struct PdfSheet {
  double width_pt;
  double height_pt;
  double column_pitch_pt;
  double line_pitch_pt;
  double left_pt;  // the left edge of column 1
  double top_pt;   // the top edge of line 1
};

// One strike of a printed line: UTF-8 text whose first character stands
// in the given column (0 for the first), on a line (0 for the first) of a
// page (0 for the first).
struct PdfStrike {
  int page;
  int line;
  int column;
  const char* utf8;
  size_t length;
};

// Takes the PDF's bytes as they are made; 0 when it cannot keep them.
using PdfByteSink = int (*)(const char* bytes, size_t length, void* sink_data);

struct PdfModule {
  static constexpr char kFileName[] = "corvan-pdf.so";
  static constexpr int kVersion = 1;
  static constexpr char kPurpose[] = "PDF printouts";

  // Draws page_count pages holding the strikes (in page order) and hands
  // the PDF to sink; 0 with the reason in error (a text of error_size
  // bytes at most) when the font is missing or the sink failed.
  int (*write_pdf)(const PdfStrike* strikes, size_t strike_count, int page_count,
                   const PdfSheet* sheet, PdfByteSink sink, void* sink_data, char* error,
                   size_t error_size);
  // The system's paper in points (PAPERSIZE, PAPERCONF, /etc/papersize);
  // 0 when libpaper names none it knows.
  int (*system_paper)(double* width_pt, double* height_pt);
};

}  // namespace corvan
