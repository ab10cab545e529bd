// Frames sent by change: the changed rectangle of two frames, the opaque
// sixel tiles of changed cells, and the split-box animation sent as sixel
// and as kitty graphics, step by step, rebuilt from what was sent alone
// (sixel decoded by libsixel, kitty's PNG by libpng, its base64 by
// libcups) and compared with the composed frames pixel for pixel; the
// sixel bytes of the whole animation stay below a third of sending every
// frame whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/frame.h"
#include "effects/split_box_animation.h"
#include "host/graphics/font_file.h"
#include "host/graphics/frame_change.h"
#include "host/graphics/frame_fit.h"
#include "host/graphics/kitty_image.h"
#include "host/graphics/png_snapshot.h"
#include "host/graphics/sixel_image.h"
#include "host/graphics/sixel_tiles.h"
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

// Reads a tile sequence back: each tile's place (from the cursor move
// before it) and picture, pasted into shown; fails on a tile that leaves a
// pixel unpainted, is not whole cells and whole sixel bands, or reaches
// the terminal's last row.
::testing::AssertionResult PasteTiles(const std::string& sent, int cell_width, int cell_height,
                                      int terminal_rows, int frame_width, std::vector<Rgb>& shown) {
  if (!sent.starts_with("\x1b"
                        "7\x1b[?80l") ||
      !sent.ends_with("\x1b"
                      "8")) {
    return ::testing::AssertionFailure() << "not wrapped in sixel scrolling mode";
  }
  for (size_t at = sent.find("\x1b["); at != std::string::npos; at = sent.find("\x1b[", at + 1)) {
    int row = 0, column = 0;
    if (std::sscanf(sent.c_str() + at, "\x1b[%d;%dH", &row, &column) != 2) continue;
    const size_t start = sent.find("\x1bP", at), end = sent.find("\x1b\\", start);
    if (end == std::string::npos) return ::testing::AssertionFailure() << "a tile not ended";
    const std::optional<SixelPicture> picture = DecodeSixel(sent.substr(start, end + 2 - start));
    if (!picture) return ::testing::AssertionFailure() << "a tile libsixel cannot read";
    const int rows = picture->height / cell_height;
    if (picture->width % cell_width != 0 || picture->height % cell_height != 0 ||
        picture->height % 6 != 0 || row - 1 + rows >= terminal_rows) {
      return ::testing::AssertionFailure() << "tile at " << row << ";" << column << " of "
                                           << picture->width << "x" << picture->height;
    }
    for (int y = 0; y < picture->height; ++y) {
      for (int x = 0; x < picture->width; ++x) {
        const size_t from = static_cast<size_t>(y) * picture->width + x;
        if (picture->registers[from] >= kPcPalette.size()) {
          return ::testing::AssertionFailure() << "an unpainted pixel at " << x << "," << y;
        }
        const size_t to = static_cast<size_t>((row - 1) * cell_height + y) * frame_width +
                          (column - 1) * cell_width + x;
        shown[to] = kPcPalette[picture->registers[from]];
      }
    }
    at = end;
  }
  return ::testing::AssertionSuccess();
}

// The split boxes sent as sixel on terminals of several cell sizes and
// heights, rebuilt from what was sent alone: the first frame whole, each
// later one as opaque tiles (or whole, when a change reaches the last
// row), every step showing exactly the frame fitted to the cells.
TEST(SixelUpdatesTest, TheSplitBoxesRebuiltFromTheTilesSentAreTheFrames) {
  const std::vector<Frame> frames = SplitBoxFrames();
  ASSERT_NE(SystemFont(14), nullptr);
  ASSERT_EQ(frames.size(), 55u);  // the cleared screen, then 54 steps
  struct Case {
    int cell_width, cell_height, terminal_rows;
  };
  for (const Case& c : {Case{8, 14, 25}, Case{6, 13, 25}, Case{10, 20, 40}, Case{9, 18, 25}}) {
    SCOPED_TRACE(std::to_string(c.cell_width) + "x" + std::to_string(c.cell_height) + " cells, " +
                 std::to_string(c.terminal_rows) + " rows");
    std::vector<Rgb> shown;
    size_t tile_bytes = 0, whole_bytes = 0;
    std::optional<Frame> previous;
    for (size_t step = 0; step < frames.size(); ++step) {
      SCOPED_TRACE(step);
      const Frame frame = FitFrameToCells(frames[step], c.cell_width, c.cell_height);
      const std::string sent = SixelTileSequence(previous ? &*previous : nullptr, frame,
                                                 c.cell_width, c.cell_height, c.terminal_rows);
      previous = frame;
      tile_bytes += sent.size();
      whole_bytes += SixelFrameSequence(frame, c.cell_width, c.cell_height).size();
      if (step == 0 || sent.find("\x1b[?80h") != std::string::npos) {
        const size_t start = sent.find("\x1bP"), end = sent.find("\x1b\\", start);
        ASSERT_NE(end, std::string::npos);
        const std::optional<SixelPicture> picture =
            DecodeSixel(sent.substr(start, end + 2 - start));
        ASSERT_TRUE(picture.has_value());
        shown = picture->pixels;
      } else if (!sent.empty()) {
        ASSERT_TRUE(
            PasteTiles(sent, c.cell_width, c.cell_height, c.terminal_rows, frame.width, shown));
      }
      ASSERT_EQ(WrongPixels(shown, frame), 0);
    }
    // Tiles of cells 13 pixels high are six cells high (whole bands): they
    // save less than those of the PC's cells.
    EXPECT_LT(tile_bytes, whole_bytes);
    if (c.cell_width == 8 && c.cell_height == 14) {
      EXPECT_LT(tile_bytes * 3, whole_bytes);
      RecordProperty("sixel_bytes_changes", static_cast<int>(tile_bytes));
      EXPECT_LT(tile_bytes, 450'000u);
    }
    EXPECT_EQ(SixelTileSequence(&*previous, *previous, c.cell_width, c.cell_height, 25), "");
  }
}

// Tiles cover whole cells and whole bands, grow away from the last row,
// and a change in the last row of a terminal just high enough is sent whole.
TEST(SixelUpdatesTest, TilesAreWholeCellsAndBandsAboveTheLastRow) {
  const Frame blank{640, 350, std::vector<uint8_t>(640 * 350, 0)};
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> lit;  // pixels
    int terminal_rows;
    std::optional<std::vector<CellRect>> tiles;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, 25, std::vector<CellRect>{}},
      {"one pixel: three cells high (42 pixels, 7 bands)",
       {{9, 15}},
       25,
       std::vector<CellRect>{{1, 1, 1, 3}}},
      {"near runs of a row in one tile",
       {{0, 0}, {3 * 8, 0}},
       25,
       std::vector<CellRect>{{0, 0, 4, 3}}},
      {"far runs in two",
       {{0, 0}, {4 * 8, 0}},
       25,
       std::vector<CellRect>{{0, 0, 1, 3}, {4, 0, 1, 3}}},
      {"row 24 grows upwards", {{0, 23 * 14}}, 25, std::vector<CellRect>{{0, 21, 1, 3}}},
      {"the last row of a 25-row terminal: whole frame", {{0, 24 * 14}}, 25, std::nullopt},
      {"the last row of a taller terminal",
       {{0, 24 * 14}},
       26,
       std::vector<CellRect>{{0, 22, 1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame next = blank;
    for (const auto& [x, y] : c.lit) next.pixels[static_cast<size_t>(y) * 640 + x] = 12;
    EXPECT_EQ(ChangeTiles(blank, next, 8, 14, std::min(25, c.terminal_rows - 1)), c.tiles);
  }
}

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
