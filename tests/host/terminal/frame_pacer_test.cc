// Deadline pacing of pauses: each pause ends a fixed time after the one
// before it when the caller comes straight back, so the time spent drawing
// comes out of the pauses; a frame already due is skipped; a late or
// interrupted sequence starts afresh. Times are made up, nothing sleeps.
#include "host/terminal/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace corvan {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using TimePoint = FramePacer::Clock::time_point;

const TimePoint kStart = FramePacer::Clock::time_point() + std::chrono::hours(1);
constexpr milliseconds kFrame{15};

TimePoint At(microseconds since_start) { return kStart + since_start; }
microseconds Since(TimePoint time) {
  return std::chrono::duration_cast<microseconds>(time - kStart);
}

TEST(FramePacerTest, EachPauseIsPlannedFromThePreviousDeadlineWhileTheCallerKeepsUp) {
  struct Step {
    microseconds now;
    microseconds deadline;
    bool show_frame;
  };
  const std::vector<Step> steps = {
      {microseconds(0), microseconds(15000), true},        // the first pause: from now
      {microseconds(17000), microseconds(30000), true},    // 2 ms of drawing come off
      {microseconds(30100), microseconds(45000), true},    // straight back
      {microseconds(61000), microseconds(60000), false},   // its time has passed: skipped
      {microseconds(61100), microseconds(75000), true},    // caught up again
      {microseconds(120000), microseconds(135000), true},  // far too late: afresh
      {microseconds(135000), microseconds(150000), true},  // and paced from there
  };
  FramePacer pacer;
  for (const Step& step : steps) {
    const FramePacer::Plan plan = pacer.Begin(At(step.now), kFrame);
    EXPECT_EQ(Since(plan.deadline), step.deadline) << "at " << step.now.count() << " us";
    EXPECT_EQ(plan.show_frame, step.show_frame) << "at " << step.now.count() << " us";
  }
}

TEST(FramePacerTest, AWaitForAKeyStartsTheNextPauseAfresh) {
  FramePacer pacer;
  pacer.Begin(At(microseconds(0)), kFrame);
  pacer.Break();
  const FramePacer::Plan plan = pacer.Begin(At(microseconds(20000)), kFrame);
  EXPECT_EQ(Since(plan.deadline), microseconds(35000));
  EXPECT_TRUE(plan.show_frame);
}

// 54 frames of 15 ms, each costing draw_cost to show before its pause.
TEST(FramePacerTest, FiftyFourFramesTakeFiftyFourPausesWhateverTheyCostToDraw) {
  constexpr int kFrames = 54;
  for (const microseconds draw_cost : {microseconds(0), microseconds(2000), microseconds(14900),
                                       microseconds(20000), microseconds(29000)}) {
    FramePacer pacer;
    TimePoint now = kStart;
    int shown = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      const FramePacer::Plan plan = pacer.Begin(now, kFrame);
      if (plan.show_frame) {
        now += draw_cost;
        ++shown;
      }
      now = std::max(now, plan.deadline);  // the sleep
    }
    const auto total = std::chrono::duration_cast<microseconds>(now - kStart);
    EXPECT_GE(total, kFrames * kFrame) << "drawing costs " << draw_cost.count() << " us";
    EXPECT_LE(total, kFrames * kFrame + draw_cost) << "drawing costs " << draw_cost.count();
    if (draw_cost < kFrame) {
      EXPECT_EQ(shown, kFrames) << "drawing costs " << draw_cost.count() << " us";
    }
    EXPECT_GT(shown, kFrames / 2) << "drawing costs " << draw_cost.count() << " us";
  }
}

}  // namespace
}  // namespace corvan
