// The system's paper size through libpaper.
#include "host/paper_size.h"

#include <paper.h>

#include <cstdlib>

namespace corvan {
namespace {

constexpr double kLetterWidthPt = 612;
constexpr double kLetterHeightPt = 792;

}  // namespace

// Asks libpaper for the system's paper and lays the printer out on it.
SheetLayout SystemSheet() {
  double width_pt = kLetterWidthPt, height_pt = kLetterHeightPt;
  paperinit();
  char* name = systempapername();
  const struct paper* paper = name != nullptr ? paperinfo(name) : nullptr;
  if (paper != nullptr && paperpswidth(paper) > 0 && paperpsheight(paper) > 0) {
    width_pt = paperpswidth(paper);
    height_pt = paperpsheight(paper);
  }
  std::free(name);
  paperdone();
  return LayOutSheet(width_pt, height_pt);
}

}  // namespace corvan
