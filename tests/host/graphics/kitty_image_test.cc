// Kitty graphics: the split-box animation sent as kitty images, step by
// step, rebuilt from what was sent alone (the PNG by libpng, its base64 by
// libcups) and compared with the composed frames pixel for pixel, and the
// base64 of the standard.
#include "host/graphics/kitty_image.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/frame.h"
#include "effects/split_box_animation.h"
#include "host/graphics/font_file.h"
#include "host/graphics/png_snapshot.h"
#include "host/testing/headless_host.h"
#include "kitty_commands.h"
#include "split_box_frames.h"

namespace corvan {
namespace {

// Each way of updating the image, the split boxes rebuilt from the
// commands sent: whole frames only, or one-chunk edits besides (every edit
// one escape sequence, never chunked); the bytes stay within 250,000.
TEST(KittyUpdatesTest, TheSplitBoxesRebuiltFromTheImagesSentAreTheFrames) {
  const std::vector<Frame> frames = SplitBoxFrames();
  ASSERT_FALSE(frames.empty());
  for (const KittyUpdate update : {KittyUpdate::kWholeFrames, KittyUpdate::kOneChunkEdits}) {
    SCOPED_TRACE(update == KittyUpdate::kWholeFrames ? "whole frames" : "one-chunk edits");
    std::vector<Rgb> shown;
    const Frame* previous = nullptr;
    int edits = 0;
    size_t bytes = 0;
    for (size_t step = 0; step < frames.size(); ++step) {
      SCOPED_TRACE(step);
      const Frame& frame = frames[step];
      const std::string sent = KittyFrameSequence(previous, frame, update);
      previous = &frame;
      bytes += sent.size();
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
        // An edit of the image's pixels at x, y, in one escape sequence.
        ASSERT_EQ(update, KittyUpdate::kOneChunkEdits);
        ASSERT_TRUE(command.keys.starts_with("a=f")) << command.keys;
        EXPECT_EQ(command.keys.find("m=1"), std::string::npos);
        EXPECT_EQ(sent.find("\x1b_G", 1), std::string::npos) << "an edit in chunks";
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
    if (update == KittyUpdate::kOneChunkEdits) {
      EXPECT_GT(edits, 0);  // the small late steps are sent as edits
    }
    EXPECT_LT(bytes, 250'000u);
    EXPECT_EQ(KittyFrameSequence(&frames.back(), frames.back(), update), "");
  }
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
