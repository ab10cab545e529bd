// The title screen: the framed screen shown just before the main module
// starts, with the product name, a description of the package, the credit
// row, the date of this run and the active data file. Any key goes on to
// the main module.
#pragma once

#include "launcher/next_step.h"
#include "launcher/program.h"

namespace corvan {

// The credit row's text, centred in 28 columns on the screen.
inline constexpr std::string_view kCreditText = "by Example Shareware Press";

// Draws the screen, waits for any key and returns Launch.
NextStep TitleScreen(Program& program);

}  // namespace corvan
