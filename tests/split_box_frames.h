// The composed frames of the split-box animation as a terminal is shown
// them, for the tests and the benchmark of frames sent by change.
#pragma once

#include <vector>

#include "console/console.h"
#include "console/frame.h"
#include "effects/split_box_animation.h"
#include "host/graphics/font_file.h"
#include "host/testing/headless_host.h"

namespace corvan {

// A headless host that keeps the composed frame of every change shown.
class FrameRecorder : public HeadlessHost {
 public:
  void Present(Screen& screen) override {
    const ConsoleFont* font = SystemFont(FrameCellHeight(screen));
    if (screen.Damaged() && font != nullptr) frames_.push_back(ComposeFrame(screen, *font));
    HeadlessHost::Present(screen);
  }
  const std::vector<Frame>& frames() const { return frames_; }

 private:
  std::vector<Frame> frames_;
};

// The frames of the split-box animation in mode 9, from the cleared screen on.
inline std::vector<Frame> SplitBoxFrames() {
  FrameRecorder host;
  Console console(host);
  console.SetScreenMode(9);
  console.ClearScreen();
  console.ShowScreen();
  SplitBoxAnimation(console);
  return host.frames();
}

}  // namespace corvan
