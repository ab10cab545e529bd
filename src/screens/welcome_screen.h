// The welcome screen: banner, version notice, shareware notice, where to
// send the registration form, and the one-key menu of an ordinary start.
#pragma once

#include "launcher/next_step.h"
#include "launcher/program.h"

namespace corvan {

// Draws the screen and returns the step chosen by the first accepted key:
// R registration form, V view docs, P print docs, B begin, Q or Esc exit.
NextStep WelcomeScreen(Program& program);

}  // namespace corvan
