// Deadline pacing of pauses.
#include "host/terminal/frame_pacer.h"

namespace corvan {

// Chains the pause to the previous deadline when the caller came back in
// time; a frame already due is skipped rather than shown late.
FramePacer::Plan FramePacer::Begin(Clock::time_point now, std::chrono::milliseconds delay) {
  Plan plan{now + delay, true};
  if (previous_deadline_ && now < *previous_deadline_ + 2 * delay) {
    plan.deadline = *previous_deadline_ + delay;
    plan.show_frame = now < plan.deadline;
  }
  previous_deadline_ = plan.deadline;
  return plan;
}

}  // namespace corvan
