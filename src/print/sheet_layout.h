// Where the printer's lines and columns stand on a sheet of paper: 10
// characters and 6 lines to the inch, as many whole lines as the sheet's
// height holds, 80 columns centred across its width. Lengths are in points
// (1/72 inch), measured from the sheet's top-left corner.
#pragma once

namespace corvan {

inline constexpr double kPointsPerInch = 72.0;
// 10 characters to the inch.
inline constexpr double kColumnPitchPt = kPointsPerInch / 10;
// 6 lines to the inch.
inline constexpr double kLinePitchPt = kPointsPerInch / 6;

struct SheetLayout {
  double width_pt = 0;
  double height_pt = 0;
  int lines_per_page = 0;
  double column_pitch_pt = kColumnPitchPt;  // narrower on a sheet under 8 inches wide
  double line_pitch_pt = kLinePitchPt;
  double left_pt = 0;  // the left edge of column 1
  double top_pt = 0;   // the top edge of line 1
};

// The layout on a sheet of the given size: the lines that fit whole (at
// least one), the spare height shared above and below; 80 columns at 10
// to the inch centred, or squeezed to the sheet's width when it is narrower.
SheetLayout LayOutSheet(double width_pt, double height_pt);

}  // namespace corvan
