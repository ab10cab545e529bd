// The "Bye for Now" exit screen: a frame or a graphics effect, the session
// time report, the version notice, the invitation to register, where to
// send the registration, and the choice to print the form, begin again or
// quit.
#pragma once

#include <string_view>

#include "launcher/next_step.h"
#include "launcher/program.h"

namespace corvan {

// What the exit screen draws before its text.
enum class ExitEffect { TextFrame, Tunnel, SplitBoxes };

// The effect for a screen mode setting and a time of day (HH:MM:SS): the
// text frame in the text mode; in a graphics mode the tunnel when the units
// digit of the seconds is 0-3, the split boxes otherwise.
ExitEffect ChooseExitEffect(int16_t screen_mode_setting, std::string_view time);

// Draws the screen and returns the step chosen by P, B, Q or Esc.
NextStep ExitScreen(Program& program);

}  // namespace corvan
