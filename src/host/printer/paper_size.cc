// The system's paper size through libpaper in the PDF module.
#include "host/printer/paper_size.h"

#include "host/system/optional_module.h"
#include "modules/pdf/pdf_module.h"

namespace corvan {
namespace {

constexpr double kLetterWidthPt = 612;
constexpr double kLetterHeightPt = 792;

}  // namespace

// Asks libpaper for the system's paper and lays the printer out on it;
// Letter when it names none (or the PDF module is missing).
SheetLayout SystemSheet() {
  double width_pt = kLetterWidthPt, height_pt = kLetterHeightPt;
  const PdfModule* pdf = Module<PdfModule>();
  if (pdf != nullptr && !pdf->system_paper(&width_pt, &height_pt)) {
    width_pt = kLetterWidthPt;
    height_pt = kLetterHeightPt;
  }
  return LayOutSheet(width_pt, height_pt);
}

}  // namespace corvan
