// The PC's blink rates, counted in frames of its 60 Hz display: the cursor
// is on for 8 frames and off for 8, blinking text on for 16 and off for 16.
#pragma once

#include <cstdint>

#include "window/terminal_screen.h"

namespace corvan::window {

// The phases at a time in milliseconds (of any steady clock).
BlinkPhases PhasesAt(int64_t time_ms);

// Milliseconds from time_ms to the next change of phase (at least 1).
int MsToNextPhase(int64_t time_ms);

}  // namespace corvan::window
