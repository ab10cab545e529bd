// Pacing of an animation's frames by deadline. A frame's pause that follows
// the previous one promptly (an animation going from frame to frame) ends a
// fixed time after the previous pause ended, not after the frame was
// drawn: the time spent composing and sending a frame comes out of its
// pause instead of adding up over the run. A frame whose time has already
// passed is not shown (its changes show with the next one), so a slow
// terminal keeps the total. Whole pauses are never paced: each is its own
// full length, and breaks the chain.
#pragma once

#include <chrono>
#include <optional>

namespace corvan {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // When a pause asked for at now should end, and whether its frame is
  // still worth showing.
  struct Plan {
    Clock::time_point deadline;
    bool show_frame = true;
  };

  // Plans a pause of delay starting at now: chained to the previous pause's
  // end when now lies within two delays after it, else from now.
  Plan Begin(Clock::time_point now, std::chrono::milliseconds delay);
  // Forgets the previous pause: the next one starts afresh (after a wait
  // for a key, say).
  void Break() { previous_deadline_.reset(); }

 private:
  std::optional<Clock::time_point> previous_deadline_;
};

}  // namespace corvan
