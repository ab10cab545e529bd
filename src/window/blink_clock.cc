// Blink phases from frame counts of a 60 Hz display.
#include "window/blink_clock.h"

namespace corvan::window {
namespace {

constexpr int64_t kFramesPerSecond = 60;
constexpr int64_t kCursorHalfFrames = 8;
constexpr int64_t kTextHalfFrames = 16;

int64_t FrameAt(int64_t time_ms) { return time_ms * kFramesPerSecond / 1000; }

}  // namespace

BlinkPhases PhasesAt(int64_t time_ms) {
  const int64_t frame = FrameAt(time_ms);
  return {frame / kCursorHalfFrames % 2 == 0, frame / kTextHalfFrames % 2 == 0};
}

// The phase changes at the next multiple of the cursor's half period.
int MsToNextPhase(int64_t time_ms) {
  const int64_t next_frame = (FrameAt(time_ms) / kCursorHalfFrames + 1) * kCursorHalfFrames;
  const int64_t next_ms = (next_frame * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
  return static_cast<int>(next_ms > time_ms ? next_ms - time_ms : 1);
}

}  // namespace corvan::window
