// Frames sent by change: the changed rectangle of two frames, and the
// split-box animation sent as sixel and as kitty graphics, step by step,
// rebuilt from what was sent alone (sixel decoded by libsixel, kitty's PNG
// by libpng, its base64 by libcups) and compared with the composed frames
// pixel for pixel; the sixel bytes of the whole animation stay below a
// third of sending every frame whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/frame.h"
#include "effects/split_box_animation.h"
#include "host/graphics/font_file.h"
#include "host/graphics/frame_change.h"
#include "host/graphics/kitty_image.h"
#include "host/graphics/png_snapshot.h"
#include "host/graphics/sixel_image.h"
#include "host/testing/headless_host.h"
#include "kitty_commands.h"
#include "split_box_frames.h"

namespace corvan {
namespace {

// Counts the pixels where a picture is not the frame in the PC palette.
int WrongPixels(const std::vector<Rgb>& picture, const Frame& frame) {
  int wrong = 0;
  for (size_t i = 0; i < frame.pixels.size(); ++i)
    wrong += picture[i] != kPcPalette[frame.pixels[i]];
  return wrong;
}

TEST(ChangedRectTest, HoldsEveryChangedPixelAndNoMore) {
  const Frame blank{8, 4, std::vector<uint8_t>(32, 0)};
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;
    std::optional<PixelRect> expected;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, std::nullopt},
      {"one pixel", {{3, 2}}, PixelRect{3, 2, 1, 1}},
      {"two corners", {{7, 0}, {1, 3}}, PixelRect{1, 0, 7, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame next = blank;
    for (const auto& [x, y] : c.changed) next.pixels[y * 8 + x] = 12;
    EXPECT_EQ(ChangedRect(blank, next), c.expected);
    if (c.expected) {
      const Frame part = CropFrame(next, *c.expected);
      EXPECT_EQ(part.At(c.changed[0].first - c.expected->x, c.changed[0].second - c.expected->y),
                12);
    }
  }
  const Frame taller{8, 5, std::vector<uint8_t>(40, 0)};
  EXPECT_EQ(ChangedRect(blank, taller), (PixelRect{0, 0, 8, 5}));
}

TEST(SixelUpdatesTest, TheSplitBoxesRebuiltFromTheChangesSentAreTheFrames) {
  const std::vector<Frame> frames = SplitBoxFrames();
  ASSERT_NE(SystemFont(14), nullptr);
  ASSERT_EQ(frames.size(), 55u);  // the cleared screen, then 54 steps
  std::vector<Rgb> shown;
  size_t changes_bytes = 0, whole_bytes = 0;
  const Frame* previous = nullptr;
  for (size_t step = 0; step < frames.size(); ++step) {
    SCOPED_TRACE(step);
    const Frame& frame = frames[step];
    const std::string sent = SixelUpdateSequence(previous, frame);
    previous = &frame;
    changes_bytes += sent.size();
    whole_bytes += SixelUpdateSequence(nullptr, frame).size();
    const size_t start = sent.find("\x1bP"), end = sent.find("\x1b\\", start);
    ASSERT_NE(end, std::string::npos);
    const std::optional<SixelPicture> picture = DecodeSixel(sent.substr(start, end + 2 - start));
    ASSERT_TRUE(picture.has_value());
    if (step == 0) {
      EXPECT_EQ(sent.compare(start, 3, "\x1bPq"), 0);  // whole and opaque
      shown = picture->pixels;
      continue;
    }
    EXPECT_EQ(sent.compare(start, 6, "\x1bP0;1q"), 0);  // unpainted pixels stay
    ASSERT_LE(picture->width, frame.width);
    ASSERT_LE(picture->height, frame.height);
    for (int y = 0; y < picture->height; ++y) {
      for (int x = 0; x < picture->width; ++x) {
        const uint8_t reg = picture->registers[static_cast<size_t>(y) * picture->width + x];
        if (reg < kPcPalette.size())
          shown[static_cast<size_t>(y) * frame.width + x] = kPcPalette[reg];
      }
    }
    ASSERT_EQ(WrongPixels(shown, frame), 0);
  }
  RecordProperty("sixel_bytes_changes", static_cast<int>(changes_bytes));
  RecordProperty("sixel_bytes_whole", static_cast<int>(whole_bytes));
  EXPECT_LT(changes_bytes * 3, whole_bytes);
  EXPECT_EQ(SixelUpdateSequence(&frames.back(), frames.back()), "");
}

TEST(KittyUpdatesTest, TheSplitBoxesRebuiltFromTheImagesSentAreTheFrames) {
  const std::vector<Frame> frames = SplitBoxFrames();
  ASSERT_FALSE(frames.empty());
  std::vector<Rgb> shown;
  const Frame* previous = nullptr;
  int edits = 0;
  for (size_t step = 0; step < frames.size(); ++step) {
    SCOPED_TRACE(step);
    const Frame& frame = frames[step];
    const std::string sent = KittyFrameSequence(previous, frame);
    previous = &frame;
    const std::vector<KittyCommand> commands = KittyCommands(sent);
    ASSERT_EQ(commands.size(), 1u);
    const KittyCommand& command = commands[0];
    EXPECT_EQ(KeyValue(command.keys, "i"), kKittyImageId);
    EXPECT_EQ(KeyValue(command.keys, "f"), 100);  // PNG
    const std::optional<RgbPicture> picture = DecodePng(command.payload);
    ASSERT_TRUE(picture.has_value());
    if (command.keys.starts_with("a=T")) {
      // The whole frame, placed at the top-left cell over 80x25 cells.
      EXPECT_EQ(sent.substr(0, 5),
                "\x1b"
                "7\x1b[H");
      EXPECT_EQ(KeyValue(command.keys, "c"), 80);
      EXPECT_EQ(KeyValue(command.keys, "r"), 25);
      ASSERT_EQ(picture->width, frame.width);
      ASSERT_EQ(picture->height, frame.height);
      shown = picture->pixels;
    } else {
      // An edit of the image's pixels at x, y.
      ASSERT_TRUE(command.keys.starts_with("a=f")) << command.keys;
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(KeyValue(command.keys, "r"), 1);
      ++edits;
      const int left = KeyValue(command.keys, "x"), top = KeyValue(command.keys, "y");
      for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
          shown[static_cast<size_t>(top + y) * frame.width + left + x] = picture->At(x, y);
        }
      }
    }
    ASSERT_EQ(WrongPixels(shown, frame), 0);
  }
  EXPECT_GT(edits, 0);  // the small late steps are sent as edits
  EXPECT_EQ(KittyFrameSequence(&frames.back(), frames.back()), "");
  EXPECT_EQ(KittyDeleteSequence(), "\x1b_Ga=d,d=I,i=1,q=2\x1b\\");
}

TEST(KittyUpdatesTest, Base64MatchesTheStandard) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xFF\x00\xFE", 3), "/wD+"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text) << text;
}

}  // namespace
}  // namespace corvan
