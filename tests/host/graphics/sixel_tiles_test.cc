// Opaque sixel tiles of changed cells: the split-box animation sent as
// tiles on terminals of several cell sizes and heights, rebuilt from what
// was sent alone (decoded by libsixel) and compared with the frames fitted
// to the cells, pixel for pixel; tiles whole cells and bands, never in the
// terminal's last row; whole rows from the left edge where a cell is not a
// whole number of pixels wide, whole frames where it is not as high.
#include "host/graphics/sixel_tiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/frame.h"
#include "console/screen.h"
#include "effects/split_box_animation.h"
#include "host/graphics/font_file.h"
#include "host/graphics/frame_fit.h"
#include "host/graphics/png_snapshot.h"
#include "host/graphics/sixel_image.h"
#include "host/testing/headless_host.h"
#include "split_box_frames.h"

namespace corvan {
namespace {

// Reads a tile sequence back: each tile's place (from the cursor move
// before it) and picture, pasted into shown; fails on a tile that leaves a
// pixel unpainted, is not whole cells (of cell_width, or the frame's whole
// width from its left edge) and whole sixel bands, or reaches the
// terminal's last row.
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
        picture->height % 6 != 0 || row - 1 + rows >= terminal_rows ||
        (cell_width == frame_width && column != 1)) {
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
// row), every step showing exactly the frame fitted to the screen.
TEST(SixelUpdatesTest, TheSplitBoxesRebuiltFromTheTilesSentAreTheFrames) {
  const std::vector<Frame> frames = SplitBoxFrames();
  ASSERT_NE(SystemFont(14), nullptr);
  ASSERT_EQ(frames.size(), 55u);  // the cleared screen, then 54 steps
  struct Case {
    const char* name;
    int screen_width, screen_height, terminal_rows;
    // The width of a tile's cell: the whole screen's for cells of a
    // fractional width; 0: every change goes whole.
    int tile_width;
  };
  const std::vector<Case> cases = {
      {"the PC's 8x14 cells", 640, 350, 25, 8},       {"6x13 cells", 480, 325, 25, 6},
      {"10x20 cells, 40 rows", 800, 500, 40, 10},     {"9x18 cells", 720, 450, 25, 9},
      {"cells 8.425 pixels wide", 674, 400, 25, 674}, {"cells 15.6 pixels high", 640, 390, 25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int cell_height = c.screen_height / kRows;
    std::vector<Rgb> shown;
    size_t tile_bytes = 0, whole_bytes = 0;
    std::optional<Frame> previous;
    for (size_t step = 0; step < frames.size(); ++step) {
      SCOPED_TRACE(step);
      const Frame frame = FitFrame(frames[step], c.screen_width, c.screen_height);
      const std::string sent =
          SixelTileSequence(previous ? &*previous : nullptr, frame, c.terminal_rows);
      const bool changed = !previous || previous->pixels != frame.pixels;
      previous = frame;
      tile_bytes += sent.size();
      whole_bytes += SixelAtTopLeft(EncodeSixel(frame)).size();
      EXPECT_EQ(sent.empty(), !changed);
      if (step == 0 || sent.find("\x1b[?80h") != std::string::npos) {
        const size_t start = sent.find("\x1bP"), end = sent.find("\x1b\\", start);
        ASSERT_NE(end, std::string::npos);
        const std::optional<SixelPicture> picture =
            DecodeSixel(sent.substr(start, end + 2 - start));
        ASSERT_TRUE(picture.has_value());
        // Colours by register: a register holds percentages, which
        // round the PC colours.
        shown.clear();
        for (const uint8_t colour : picture->registers) {
          ASSERT_LT(colour, kPcPalette.size());
          shown.push_back(kPcPalette[colour]);
        }
      } else if (!sent.empty()) {
        ASSERT_NE(c.tile_width, 0) << "a change sent as tiles";
        ASSERT_TRUE(
            PasteTiles(sent, c.tile_width, cell_height, c.terminal_rows, frame.width, shown));
      }
      ASSERT_EQ(WrongPixels(shown, frame), 0);
    }
    // Tiles of cells 13 pixels high are six cells high (whole bands), and
    // whole rows carry unchanged cells: they save less than those of the
    // PC's cells.
    if (c.tile_width != 0) {
      EXPECT_LT(tile_bytes, whole_bytes);
    }
    if (c.screen_width == 640 && c.screen_height == 350) {
      EXPECT_LT(tile_bytes * 3, whole_bytes);
      RecordProperty("sixel_bytes_changes", static_cast<int>(tile_bytes));
      EXPECT_LT(tile_bytes, 450'000u);
    }
    EXPECT_EQ(SixelTileSequence(&*previous, *previous, 25), "");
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

}  // namespace
}  // namespace corvan
