// The headless host: the console's machine for tests. Keys come from a
// script, the clock is a fake that the test sets and that pauses move on,
// and every pause is recorded instead of slept. When a wait finds the
// script used up, it throws KeysExhausted so that a test run ends there.
#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ports/console_host.h"

namespace corvan {

struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the scripted keys are used up") {}
};

class HeadlessHost : public ConsoleHost {
 public:
  // Queues scripted keys; each byte of keys is one key press.
  void Type(std::string_view keys);
  // Sets the fake clock.
  void SetClock(const ClockReading& now) { now_ = now; }

  void Present(Screen& screen) override;
  void TakeKeys(Screen& screen, KeyQueue& queue, bool wait) override;
  void Pause(Screen& screen, int delay_ms) override;
  ClockReading Now() override { return now_; }

  const std::vector<int>& pauses_ms() const { return pauses_ms_; }
  int presents() const { return presents_; }
  // Presents that had something new to show.
  int changed_presents() const { return changed_presents_; }
  // Scripted keys not yet handed to the console.
  size_t keys_left() const { return script_.size(); }

 private:
  std::deque<uint8_t> script_;
  ClockReading now_;
  std::vector<int> pauses_ms_;
  int presents_ = 0;
  int changed_presents_ = 0;
};

}  // namespace corvan
