// corvan-window end to end, on an X display of its own: what the window
// shows is the program's own frame (its PNG snapshot) scaled by nearest
// pixel to the size the window shows it at, pixel for pixel, in text mode
// and in the graphics modes, with blinking text in both its phases; keys
// typed into the window drive a whole session; closing the window hangs
// the session up.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/frame.h"
#include "host/graphics/png_snapshot.h"
#include "launcher/control_file.h"
#include "temp_folder.h"
#include "test_files.h"

#ifdef CORVAN_WINDOW_BINARY
#include "window_run.h"

namespace corvan {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPatience{10000};
// The size the window shows the 640x350 frame at on the test's screen: the
// largest whole scale (2), in the PC monitor's 4:3 shape or square pixels.
struct ShownSize {
  int width;
  int height;
};
constexpr ShownSize kMonitorShape{1280, 960};
constexpr ShownSize kSquarePixels{1280, 700};
constexpr const char* kToTitle = "CORVAN_HANDOFF=69,17:00:00,0";

// A picture in the PC palette as colour numbers; nullopt when a pixel is
// no PC colour.
std::optional<Frame> AsFrame(const RgbPicture& picture) {
  Frame frame{picture.width, picture.height, {}};
  for (const Rgb& pixel : picture.pixels) {
    size_t colour = 0;
    while (colour < kPcPalette.size() && !(kPcPalette[colour] == pixel)) ++colour;
    if (colour == kPcPalette.size()) return std::nullopt;
    frame.pixels.push_back(static_cast<uint8_t>(colour));
  }
  return frame;
}

// The pixels where the screenshot is not the frame scaled to the shown
// size and centred on black (all of them when the window is too small).
size_t Differences(const RgbPicture& shot, const Frame& frame, ShownSize size) {
  if (shot.width < size.width || shot.height < size.height) return shot.pixels.size() + 1;
  const Frame expected = ScaleFrame(frame, size.width, size.height);
  const int left = (shot.width - size.width) / 2, top = (shot.height - size.height) / 2;
  size_t differences = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= left && x < left + size.width && y >= top && y < top + size.height;
      const uint8_t colour = inside ? expected.At(x - left, y - top) : 0;
      differences += !(shot.At(x, y) == kPcPalette[colour]);
    }
  }
  return differences;
}

// A run of the window in a folder of its own, the program writing its
// snapshot there.
class WindowTest : public ::testing::Test {
 protected:
  // Starts the window on the front-end with a control file of this mode
  // and colour slots (default ones when empty).
  void Start(int16_t mode, std::vector<std::string> environment = {},
             std::optional<std::array<int16_t, 7>> slots = std::nullopt,
             const std::vector<std::string>& options = {}) {
    ControlRecord record = DefaultControlRecord("12-12-2026", "");
    record.screenMode = mode;
    if (slots) record.colourSlots = *slots;
    const ControlRecordBytes bytes = EncodeControlRecord(record);
    testing::WriteFile("Corvan.ctl",
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::filesystem::copy_file(CORVAN_MAIN_MODULE, folder_.path() / "CVMain.ovl");
    snapshot_path_ = (folder_.path() / "snapshot.png").string();
    environment.push_back("CORVAN_SNAPSHOT=" + snapshot_path_);
    run_.emplace(std::vector<std::string>{CORVAN_BINARY}, environment, options);
    if (!run_->display_started()) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run_->window_found()) << testing::ReadWholeFile("window.log");
  }

  // The program's latest frame, as colour numbers.
  std::optional<Frame> LatestFrame() const {
    if (!std::filesystem::exists(snapshot_path_)) return std::nullopt;
    const std::optional<RgbPicture> picture = ReadPng(snapshot_path_);
    return picture ? AsFrame(*picture) : std::nullopt;
  }

  // Waits until a screenshot of the window is the program's latest frame
  // changed by alter; the differences of the last try (0 when it was).
  size_t AwaitFrameShown(const std::function<void(Frame&)>& alter = [](Frame&) {}) {
    size_t last = SIZE_MAX;
    testing::AwaitFor<bool>(kPatience, [&]() -> std::optional<bool> {
      std::optional<Frame> frame = LatestFrame();
      const std::optional<RgbPicture> shot = run_->Screenshot();
      if (!frame || !shot) return std::nullopt;
      alter(*frame);
      last = Differences(*shot, *frame, shown_);
      return last == 0 ? std::optional<bool>(true) : std::nullopt;
    });
    return last;
  }

  testing::TempFolder folder_;
  std::string snapshot_path_;
  ShownSize shown_ = kMonitorShape;
  std::optional<testing::WindowRun> run_;
};

TEST_F(WindowTest, TheWelcomeScreenIsTheProgramsFrameScaledAndHangingUpEndsTheRun) {
  ASSERT_NO_FATAL_FAILURE(Start(0));
  EXPECT_EQ(run_->Title(), "Corvane - Marrowby");
  EXPECT_EQ(AwaitFrameShown(), 0u) << "pixels differ from the welcome screen's frame";
  run_->Close();
  EXPECT_EQ(run_->ExitStatus(kPatience), 129) << "closing the window hangs the session up";
}

TEST_F(WindowTest, WithSquarePixelsTheFrameIsScaledByTheSameWholeNumberBothWays) {
  shown_ = kSquarePixels;
  ASSERT_NO_FATAL_FAILURE(Start(9, {kToTitle}, std::nullopt, {"--square-pixels"}));
  EXPECT_EQ(AwaitFrameShown(), 0u) << "pixels differ from the title screen's frame";
  // A larger window keeps the picture's scale and centres it.
  ASSERT_TRUE(run_->Resize(1400, 1000));
  EXPECT_EQ(AwaitFrameShown(), 0u) << "the picture centred in the resized window";
}

TEST_F(WindowTest, TheTitleScreenInMode9IsTheProgramsFrameScaled) {
  ASSERT_NO_FATAL_FAILURE(Start(9, {kToTitle}));
  const std::optional<Frame> frame =
      testing::AwaitFor<Frame>(kPatience, [&] { return LatestFrame(); });
  ASSERT_TRUE(frame.has_value());
  ASSERT_EQ(frame->height, 350);
  EXPECT_EQ(frame->At(0, 0), 9) << "the tunnel's first rectangle";
  EXPECT_EQ(AwaitFrameShown(), 0u) << "pixels differ from the title screen's frame";
}

// Blinking text (colour slot 1 set to blue, 1, with the blink bit: the
// only blue of the welcome screen) shows and hides at the PC's rate.
TEST_F(WindowTest, BlinkingTextIsShownInBothPhases) {
  ASSERT_NO_FATAL_FAILURE(Start(0, {}, std::array<int16_t, 7>{16 + 1, 10, 11, 12, 13, 14, 15}));
  const std::optional<Frame> frame =
      testing::AwaitFor<Frame>(kPatience, [&] { return LatestFrame(); });
  ASSERT_TRUE(frame.has_value());
  ASSERT_GT(std::count(frame->pixels.begin(), frame->pixels.end(), 1), 500)
      << "the blinking text is drawn in the frame";
  EXPECT_EQ(AwaitFrameShown(), 0u) << "the blinking text shown";
  EXPECT_EQ(AwaitFrameShown([](Frame& hidden) {
              for (uint8_t& pixel : hidden.pixels) pixel = pixel == 1 ? 0 : pixel;
            }),
            0u)
      << "the blinking text hidden";
}

// Welcome, V and Esc (the viewer and back), B, the title in mode 9, a key:
// the switch to the main module; X at a time whose seconds end in 4-9: the
// exit screen's split boxes, drawn after the switch back; Q ends the
// session.
TEST_F(WindowTest, KeysTypedDriveASessionThroughTheSplitBoxesToItsEnd) {
  ASSERT_NO_FATAL_FAILURE(Start(9));
  std::filesystem::copy_file(std::filesystem::path(CORVAN_DATA_DIR) / "Corvan.Doc", "Corvan.Doc");
  ASSERT_EQ(AwaitFrameShown(), 0u) << "the welcome screen";
  const std::optional<Frame> welcome = LatestFrame();
  ASSERT_TRUE(welcome.has_value());
  // V shows the documentation; Esc comes back to the welcome screen.
  ASSERT_TRUE(run_->Key("v"));
  const std::optional<bool> viewer = testing::AwaitFor<bool>(kPatience, [&] {
    const std::optional<Frame> frame = LatestFrame();
    return frame && !(*frame == *welcome) ? std::optional<bool>(true) : std::nullopt;
  });
  ASSERT_TRUE(viewer.has_value()) << "the documentation viewer";
  EXPECT_EQ(AwaitFrameShown(), 0u) << "the documentation viewer";
  ASSERT_TRUE(run_->Key("Escape"));
  const std::optional<bool> back = testing::AwaitFor<bool>(kPatience, [&] {
    const std::optional<Frame> frame = LatestFrame();
    return frame && *frame == *welcome ? std::optional<bool>(true) : std::nullopt;
  });
  ASSERT_TRUE(back.has_value()) << "Esc back to the welcome screen";
  EXPECT_EQ(AwaitFrameShown(), 0u) << "the welcome screen again";
  ASSERT_TRUE(run_->Key("b"));
  EXPECT_EQ(AwaitFrameShown(), 0u) << "the title screen in mode 9";
  const std::optional<Frame> title = LatestFrame();
  ASSERT_TRUE(title && title->height == 350) << "the title screen is in mode 9";
  ASSERT_TRUE(run_->Key("space"));
  // The main module draws in text mode: the tunnel's corner goes black.
  const std::optional<bool> main_module = testing::AwaitFor<bool>(kPatience, [&] {
    const std::optional<RgbPicture> shot = run_->Screenshot();
    return shot && shot->width > 0 && shot->At(0, 0) == kPcPalette[0] ? std::optional<bool>(true)
                                                                      : std::nullopt;
  });
  ASSERT_TRUE(main_module.has_value()) << "the main module's screen after the switch";
  // The split boxes come when the clock's seconds end in 4-9.
  testing::AwaitFor<bool>(kPatience, [] {
    const int last_digit = static_cast<int>(std::time(nullptr) % 10);
    return last_digit >= 4 && last_digit <= 6 ? std::optional<bool>(true) : std::nullopt;
  });
  ASSERT_TRUE(run_->Key("x"));
  EXPECT_EQ(AwaitFrameShown(), 0u) << "the exit screen with the split boxes";
  const std::optional<Frame> exit_frame = LatestFrame();
  ASSERT_TRUE(exit_frame.has_value());
  EXPECT_EQ(exit_frame->At(0, 0), 13) << "the outer split box (the tunnel's corner is 9)";
  ASSERT_TRUE(run_->Key("q"));
  EXPECT_EQ(run_->ExitStatus(kPatience), 0) << testing::ReadWholeFile("window.log");
}

}  // namespace
}  // namespace corvan

#else
TEST(WindowTest, NeedsTheWindow) { GTEST_SKIP() << "corvan-window is not built (SDL2 missing)"; }
#endif
