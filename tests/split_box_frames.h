// The composed frames of the split-box animation as a terminal is shown
// them, for the tests and the benchmark of frames sent by change, and the
// count of pixels a picture rebuilt from what was sent gets wrong.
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

// Counts the pixels where a picture, as a terminal was sent it, is not the
// frame in the PC palette.
inline int WrongPixels(const std::vector<Rgb>& picture, const Frame& frame) {
  int wrong = 0;
  for (size_t i = 0; i < frame.pixels.size(); ++i)
    wrong += picture[i] != kPcPalette[frame.pixels[i]];
  return wrong;
}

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
