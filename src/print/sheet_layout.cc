// The lines and columns of the printer on a sheet.
#include "print/sheet_layout.h"

#include <algorithm>
#include <cmath>

#include "print/page_layout.h"

namespace corvan {

// Fits whole lines and 80 columns on the sheet and centres them.
SheetLayout LayOutSheet(double width_pt, double height_pt) {
  SheetLayout sheet;
  sheet.width_pt = width_pt;
  sheet.height_pt = height_pt;
  // A hair of tolerance: paper sizes are given to a fraction of a point.
  sheet.lines_per_page = std::max(1, static_cast<int>(std::floor(height_pt / kLinePitchPt + 1e-6)));
  sheet.column_pitch_pt = std::min(kColumnPitchPt, width_pt / kPrintColumns);
  sheet.left_pt = (width_pt - sheet.column_pitch_pt * kPrintColumns) / 2;
  sheet.top_pt = std::max(0.0, (height_pt - sheet.line_pitch_pt * sheet.lines_per_page) / 2);
  return sheet;
}

}  // namespace corvan
