// Scripted keys, a fake clock and recorded pauses for tests.
#include "host/testing/headless_host.h"

namespace corvan {
namespace {

// Moves the fake clock on by whole seconds, carrying into minutes and hours.
void Advance(ClockReading& now, int seconds) {
  int total = now.hour * 3600 + now.minute * 60 + now.second + seconds;
  now.day += total / 86400;
  total %= 86400;
  now.hour = total / 3600;
  now.minute = total / 60 % 60;
  now.second = total % 60;
}

}  // namespace

// Adds keys to the script.
void HeadlessHost::Type(std::string_view keys) {
  for (char ch : keys) script_.push_back(static_cast<uint8_t>(ch));
}

// Counts the frame and forgets the damage, as a display would.
void HeadlessHost::Present(Screen& screen) {
  ++presents_;
  if (screen.Damaged()) ++changed_presents_;
  screen.ClearDamage();
}

// Hands over one scripted key per call, as a person types one at a time.
void HeadlessHost::TakeKeys(Screen& screen, KeyQueue& queue, bool wait) {
  Present(screen);
  if (script_.empty()) {
    if (wait) throw KeysExhausted();
    return;
  }
  queue.push_back(script_.front());
  script_.pop_front();
}

// Records the pause and moves the clock on instead of sleeping.
void HeadlessHost::Pause(Screen& screen, int delay_ms) {
  Present(screen);
  pauses_ms_.push_back(delay_ms);
  Advance(now_, delay_ms / 1000);
}

}  // namespace corvan
