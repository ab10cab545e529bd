// The paper the system prints on, as Debian programs find it through
// libpaper: PAPERSIZE, then the PAPERCONF file, then /etc/papersize; Letter
// when none names a known size.
#pragma once

#include "print/sheet_layout.h"

namespace corvan {

// The printer's layout on the system's paper.
SheetLayout SystemSheet();

}  // namespace corvan
