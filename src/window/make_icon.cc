// corvan-window-icon, a tool the build runs: the window's icon, made from
// the program's own frame. The exit screen's split boxes are drawn in mode
// 9 by the program's own effect routine, composed with the PC glyph set,
// scaled by nearest pixel to the PC monitor's 4:3 shape at the icon's width
// and centred on black in a square PNG in the PC palette.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/frame.h"
#include "effects/split_box_animation.h"
#include "host/graphics/font_file.h"
#include "host/graphics/png_snapshot.h"
#include "ports/console_host.h"

namespace {

constexpr int kIconSize = 256;
constexpr int16_t kGraphicsMode = 9;

// A console host that shows nothing and never waits: only the screen model
// is wanted.
class DrawingOnly : public corvan::ConsoleHost {
 public:
  void Present(corvan::Screen& screen) override { screen.ClearDamage(); }
  void TakeKeys(corvan::Screen&, corvan::KeyQueue&, bool) override {}
  void Pause(corvan::Screen&, int) override {}
  corvan::ClockReading Now() override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvan-window-icon OUTPUT.png\n");
    return 2;
  }
  DrawingOnly host;
  corvan::Console console(host);
  console.SetScreenMode(kGraphicsMode);
  corvan::SplitBoxAnimation(console);
  const corvan::ConsoleFont* font = corvan::SystemFont(corvan::FrameCellHeight(console.screen()));
  if (font == nullptr) {
    std::fprintf(stderr, "corvan-window-icon: the PC console fonts are missing\n");
    return 1;
  }
  const corvan::Frame frame = corvan::ComposeFrame(console.screen(), *font);
  const int shown_height = kIconSize * 3 / 4;
  const corvan::Frame shown = corvan::ScaleFrame(frame, kIconSize, shown_height);
  corvan::Frame icon{kIconSize, kIconSize, std::vector<uint8_t>(kIconSize * kIconSize, 0)};
  const int top = (kIconSize - shown_height) / 2;
  std::copy(shown.pixels.begin(), shown.pixels.end(),
            icon.pixels.begin() + static_cast<ptrdiff_t>(top) * kIconSize);
  if (!corvan::WritePngSnapshot(icon, std::string(argv[1]))) {
    std::fprintf(stderr, "corvan-window-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
