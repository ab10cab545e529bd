// What the console needs from the machine it runs on: keys in, frames out,
// the clock, and pauses. The terminal realises it for the user; a headless
// host realises it for tests with scripted keys and a fake clock.
#pragma once

#include <cstdint>
#include <deque>

#include "console/screen.h"

namespace corvan {

// Local date and time of day, as the clock shows it.
struct ClockReading {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Keys typed and not yet read, oldest first; one code-page-437 byte each.
using KeyQueue = std::deque<uint8_t>;

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  // Shows what has changed in the screen model and clears its damage.
  virtual void Present(Screen& screen) = 0;
  // Presents the screen, then appends the keys that have arrived to queue.
  // With wait set it blocks until at least one key has been appended.
  virtual void TakeKeys(Screen& screen, KeyQueue& queue, bool wait) = 0;
  // Presents the screen, then pauses for the whole delay, whatever came
  // before; keys typed meanwhile stay pending.
  virtual void Pause(Screen& screen, int delay_ms) = 0;
  // Presents the screen, then pauses for one frame of an animation. A host
  // may pace frames by deadline (the time spent drawing a frame comes out
  // of its pause); by default it is an ordinary pause.
  virtual void FramePause(Screen& screen, int delay_ms) { Pause(screen, delay_ms); }
  // The local date and time now.
  virtual ClockReading Now() = 0;
  // Ends the run at once when Ctrl+C, SIGTERM or SIGHUP has arrived; long
  // loops call it between steps so that they never outlast those signals.
  virtual void HonourEndingSignals() {}
};

}  // namespace corvan
