// Sixel images: a frame of all sixteen colours and the title screen's in
// mode 9 decoded again through libsixel and compared pixel for pixel (its
// 64 rectangles and its text), and the sequence's scrolling and scaling.
// The changes sent after the first frame are the tiles of sixel_tiles.
#include "host/graphics/sixel_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/frame.h"
#include "console/screen_text.h"
#include "effects/split_box_animation.h"
#include "host/graphics/font_file.h"
#include "host/graphics/png_snapshot.h"
#include "host/system/posix_files.h"
#include "host/testing/headless_host.h"
#include "launcher/program.h"
#include "screens/title_screen.h"
#include "split_box_frames.h"
#include "temp_folder.h"
#include "test_files.h"

namespace corvan {
namespace {

// Sixel colour registers hold percentages, so a colour may come back one
// or two steps off.
constexpr int kColourSlack = 2;

bool Near(const Rgb& got, const Rgb& wanted) {
  return std::abs(got.red - wanted.red) <= kColourSlack &&
         std::abs(got.green - wanted.green) <= kColourSlack &&
         std::abs(got.blue - wanted.blue) <= kColourSlack;
}

// The sixel image inside a frame sequence (between the mode switches).
std::string SixelPart(const std::string& sequence) {
  const size_t start = sequence.find("\x1bP");
  const size_t end = sequence.find("\x1b\\", start);
  return sequence.substr(start, end + 2 - start);
}

// Counts the pixels of a decoded picture whose colour is not the frame's.
int WrongPixels(const SixelPicture& picture, const Frame& frame) {
  int wrong = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      wrong += !Near(picture.pixels[static_cast<size_t>(y) * picture.width + x],
                     kPcPalette[frame.At(x, y)]);
    }
  }
  return wrong;
}

TEST(SixelTest, AFrameOfAllSixteenColoursDecodesToItself) {
  Frame frame{64, 18, {}};
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) frame.pixels.push_back((x / 4 + y) % 16);
  }
  const std::optional<SixelPicture> picture = DecodeSixel(EncodeSixel(frame));
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 64);
  ASSERT_EQ(picture->height, 18);
  EXPECT_EQ(WrongPixels(*picture, frame), 0);
}

TEST(SixelTest, TheSequenceKeepsScrollingOffAndScalesToTheCells) {
  Frame frame{640, 350, std::vector<uint8_t>(640 * 350, 0)};
  frame.pixels[0] = 15;
  const std::string fitting = SixelFrameSequence(frame, 8, 14);
  EXPECT_EQ(fitting.substr(0, 8),
            "\x1b"
            "7\x1b[?80h");
  EXPECT_EQ(fitting.substr(fitting.size() - 8),
            "\x1b[?80l\x1b"
            "8");
  const std::optional<SixelPicture> same = DecodeSixel(SixelPart(fitting));
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(WrongPixels(*same, frame), 0);

  const std::optional<SixelPicture> larger =
      DecodeSixel(SixelPart(SixelFrameSequence(frame, 10, 20)));
  ASSERT_TRUE(larger.has_value());
  EXPECT_EQ(larger->width, 800);
  EXPECT_EQ(larger->height, 500);
  EXPECT_TRUE(Near(larger->pixels[0], kPcPalette[15]));
}

// The title screen in mode 9: its frame, sent as sixel and decoded, shows
// the tunnel's 64 rectangles, k = 0-63 from (3k, k)-(639-3k, 329-k) in
// colours 9-14 cycling, with the text cells drawn over them.
TEST(SixelTest, TheTitleScreenInMode9DecodesToTheTunnelAndTheText) {
  testing::TempFolder folder;
  HeadlessHost host;
  PosixFiles files;
  Console console(host);
  Program program(console, files);
  program.colour_slots = {9, 10, 11, 12, 13, 14, 15};
  program.screen_mode_setting = 9;
  program.frame_attribute = 1;
  program.control.activeFile = "SAMPLE.DAT  ";
  program.control.lastRunDate = "12-12-2026";
  console.SetScreenMode(9);
  host.Type("x");
  TitleScreen(program);
  const Screen& screen = console.screen();
  ASSERT_NE(ScreenCharacters(screen).find("Press any Key to Begin"), std::string::npos);

  Frame expected{640, 350, std::vector<uint8_t>(640 * 350, 0)};
  auto plot = [&](int x, int y, int colour) { expected.pixels[y * 640 + x] = colour; };
  for (int k = 0; k < 64; ++k) {
    const int colour = 9 + k % 6;
    for (int x = 3 * k; x <= 639 - 3 * k; ++x) plot(x, k, colour), plot(x, 329 - k, colour);
    for (int y = k; y <= 329 - k; ++y) plot(3 * k, y, colour), plot(639 - 3 * k, y, colour);
  }
  const ConsoleFont* font = SystemFont(14);
  ASSERT_NE(font, nullptr);
  int text_cells = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (!screen.WrittenInGraphics(row, column)) continue;
      ++text_cells;
      const Cell& cell = screen.At(row, column);
      DrawGlyph(expected, (column - 1) * 8, (row - 1) * 14, *font, cell.ch, cell.attribute & 15);
    }
  }
  EXPECT_EQ(text_cells, 9 * 28);  // nine rows of 28 cells

  const std::string sequence = SixelFrameSequence(ComposeFrame(screen, *font), 8, 14);
  const std::optional<SixelPicture> picture = DecodeSixel(SixelPart(sequence));
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 640);
  ASSERT_EQ(picture->height, 350);
  EXPECT_EQ(WrongPixels(*picture, expected), 0);
}

}  // namespace
}  // namespace corvan
