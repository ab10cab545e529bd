// One run of the window: the child in its pseudo-terminal, a reader thread
// that hands the child's output to the window's event loop, and the loop
// itself, which sleeps until an event, the child's output, or (only while
// something blinks) the next blink phase. Closing the window hangs up the
// child's session; the run's status is the child's.
#pragma once

#include <string>
#include <vector>

#include "window/window_view.h"

namespace corvan::window {

struct WindowOptions {
  std::vector<std::string> command;
  PixelShape shape = PixelShape::kMonitor;
};

// Runs the window until the child ends or the window is closed; the
// child's status (exit code, or 128 + signal), or 1 when nothing could
// start.
int RunWindow(const WindowOptions& options);

}  // namespace corvan::window
