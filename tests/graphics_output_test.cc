// The ways a graphics mode leaves the program: sixel images (decoded again
// through libsixel, the title screen's in mode 9 compared pixel for pixel
// with its 64 rectangles and its text), braille art of pixel blocks, PNG
// snapshots read back, and the terminal probe and choice of presentation
// on canned answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/frame.h"
#include "console/screen_text.h"
#include "host/graphics/braille_art.h"
#include "host/graphics/font_file.h"
#include "host/graphics/frame_fit.h"
#include "host/graphics/png_snapshot.h"
#include "host/graphics/sixel_image.h"
#include "host/system/posix_files.h"
#include "host/terminal/terminal_probe.h"
#include "host/testing/headless_host.h"
#include "launcher/program.h"
#include "screens/title_screen.h"
#include "temp_folder.h"
#include "test_files.h"

namespace corvan {
namespace {

// Sixel colour registers hold percentages, so a colour may come back one
// or two steps off.
constexpr int kColourSlack = 2;

// Each channel may differ by up to kColourSlack, so a decoded red of 168 still matches a wanted
// 170.
bool Near(const Rgb& got, const Rgb& wanted) {
  return std::abs(got.red - wanted.red) <= kColourSlack &&
         std::abs(got.green - wanted.green) <= kColourSlack &&
         std::abs(got.blue - wanted.blue) <= kColourSlack;
}

// The sixel image inside a frame sequence (between the mode switches).
std::string SixelPart(const std::string& sequence) {
  // The image starts with the DCS introducer ESC P and ends with the string terminator ESC
  // backslash. The search for the terminator begins at the start, so an earlier terminator is
  // never picked.
  const size_t start = sequence.find("\x1bP");
  const size_t end = sequence.find("\x1b\\", start);
  // end + 2 keeps the two-byte terminator as part of the image handed to DecodeSixel.
  return sequence.substr(start, end + 2 - start);
}

// Counts the pixels of a decoded picture whose colour is not the frame's.
int WrongPixels(const SixelPicture& picture, const Frame& frame) {
  // Pixels are looked up with the picture's own width, so a decoded picture larger than the frame
  // is compared over the frame's area only.
  int wrong = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      // Frame pixels hold palette indexes, turned into colours through kPcPalette before
      // comparing.
      wrong += !Near(picture.pixels[static_cast<size_t>(y) * picture.width + x],
                     kPcPalette[frame.At(x, y)]);
    }
  }
  return wrong;
}

TEST(SixelTest, AFrameOfAllSixteenColoursDecodesToItself) {
  Frame frame{64, 18, {}};
  for (int y = 0; y < frame.height; ++y) {
    // Colour (x / 4 + y) % 16 makes 4-pixel stripes, 16 per row, shifted one step per row, so each
    // row shows all 16 colours. The 18 rows fill three six-pixel sixel bands exactly.
    for (int x = 0; x < frame.width; ++x) frame.pixels.push_back((x / 4 + y) % 16);
  }
  const std::optional<SixelPicture> picture = DecodeSixel(EncodeSixel(frame));
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 64);
  ASSERT_EQ(picture->height, 18);
  EXPECT_EQ(WrongPixels(*picture, frame), 0);
}

TEST(SixelTest, TheSequenceKeepsScrollingOffAndScalesToTheCells) {
  // 640 by 350 is 80 by 25 cells of 8 by 14, so cells of 8 and 14 give the frame at its own size.
  Frame frame{640, 350, std::vector<uint8_t>(640 * 350, 0)};
  // A single pixel of colour 15 at the corner lets the scaled picture be checked below.
  frame.pixels[0] = 15;
  const std::string fitting = SixelFrameSequence(frame, 8, 14);
  // ESC 7 saves the cursor first and ESC 8 restores it last, with private mode 80 set before the
  // image and reset after it.
  EXPECT_EQ(fitting.substr(0, 8),
            "\x1b"
            "7\x1b[?80h");
  EXPECT_EQ(fitting.substr(fitting.size() - 8),
            "\x1b[?80l\x1b"
            "8");
  const std::optional<SixelPicture> same = DecodeSixel(SixelPart(fitting));
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(WrongPixels(*same, frame), 0);

  // Cells of 10 by 20 scale the frame to 80 * 10 = 800 by 25 * 20 = 500.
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
  // The queued key lets TitleScreen get past its wait for a key and return.
  host.Type("x");
  TitleScreen(program);
  const Screen& screen = console.screen();
  ASSERT_NE(ScreenCharacters(screen).find("Press any Key to Begin"), std::string::npos);

  // The expected frame is built by hand: the rectangle outlines first, then the glyph of every
  // text cell on top of them.
  Frame expected{640, 350, std::vector<uint8_t>(640 * 350, 0)};
  auto plot = [&](int x, int y, int colour) { expected.pixels[y * 640 + x] = colour; };
  for (int k = 0; k < 64; ++k) {
    const int colour = 9 + k % 6;
    // Top and bottom edges of rectangle k; e.g. k = 63, in colour 12, runs from x 189 to 450 on
    // rows 63 and 266.
    for (int x = 3 * k; x <= 639 - 3 * k; ++x) plot(x, k, colour), plot(x, 329 - k, colour);
    for (int y = k; y <= 329 - k; ++y) plot(3 * k, y, colour), plot(639 - 3 * k, y, colour);
  }
  const ConsoleFont* font = SystemFont(14);
  ASSERT_NE(font, nullptr);
  int text_cells = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Only cells written in graphics mode are drawn, so the other cells leave the rectangles
      // showing.
      if (!screen.WrittenInGraphics(row, column)) continue;
      ++text_cells;
      const Cell& cell = screen.At(row, column);
      // Cells are 8 by 14 pixels, so cell (row, column) starts at x (column - 1) * 8 and y (row -
      // 1) * 14. The attribute's low four bits give the glyph's colour.
      DrawGlyph(expected, (column - 1) * 8, (row - 1) * 14, *font, cell.ch, cell.attribute & 15);
    }
  }
  EXPECT_EQ(text_cells, 9 * 28);  // nine rows of 28 cells

  // Cells of 8 by 14 keep the 640 by 350 frame unscaled, so the pixels compare one to one.
  const std::string sequence = SixelFrameSequence(ComposeFrame(screen, *font), 8, 14);
  const std::optional<SixelPicture> picture = DecodeSixel(SixelPart(sequence));
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 640);
  ASSERT_EQ(picture->height, 350);
  EXPECT_EQ(WrongPixels(*picture, expected), 0);
}

TEST(FitFrameTest, GrowsByCentresAndShrinksKeepingEveryLitPixel) {
  // A 4 by 2 source: row 0 is 1, 0, 0, 0 and row 1 is 0, 0, 7, 7.
  const Frame source{4, 2, {1, 0, 0, 0, 0, 0, 7, 7}};
  struct Case {
    const char* name;
    int width, height;
    std::vector<uint8_t> pixels;
  };
  // Growing copies each pixel into its block. Shrinking lights a target pixel if any source pixel
  // in its block is lit: the 2 by 2 case gives 1 for the block {1, 0} and 7 for {7, 7}. The single
  // pixel takes 7, which occurs twice against 1's once.
  const std::vector<Case> cases = {
      {"same size", 4, 2, source.pixels},
      {"twice as wide", 8, 2, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7}},
      {"half as wide: any lit pixel lights", 2, 2, {1, 0, 0, 7}},
      {"one pixel: the commonest lit colour", 1, 1, {7}},
      {"half as high", 4, 1, {1, 0, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitFrame(source, c.width, c.height).pixels, c.pixels);
  }
}

// Cells smaller than the PC's (xterm's default 6x13 font): every letter
// and digit still lights wherever its strokes were, and no two of them
// look alike, where dropping pixel rows and columns made "P" read "T".
TEST(FitFrameTest, GlyphsShrunkToSmallCellsStayReadable) {
  const ConsoleFont* font = SystemFont(14);
  ASSERT_NE(font, nullptr);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  Screen screen;
  screen.SetMode(9);
  // The 36 glyphs fill the first cell row, one per cell in colour 15, so glyph i covers source x
  // 8i to 8i + 7.
  for (size_t i = 0; i < letters.size(); ++i) {
    screen.Put(1, static_cast<int>(i) + 1, {static_cast<uint8_t>(letters[i]), 15});
  }
  const Frame frame = ComposeFrame(screen, *font);
  for (const auto& [width, height] :
       std::vector<std::pair<int, int>>{{6, 13}, {7, 13}, {6, 12}, {7, 9}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    // The width check confirms the shrunk frame is still 80 cells across.
    const Frame small = FitFrameToCells(frame, width, height);
    ASSERT_EQ(small.width, 80 * width);
    // Each glyph's shrunk block goes into a set, so two identical blocks would collapse into one
    // entry and fall short of 36.
    std::set<std::vector<uint8_t>> looks;
    for (size_t i = 0; i < letters.size(); ++i) {
      std::vector<uint8_t> look;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
          look.push_back(small.At(static_cast<int>(i) * width + x, y));
      }
      looks.insert(look);
    }
    EXPECT_EQ(looks.size(), letters.size()) << "two glyphs look alike";
    // Every lit source pixel of the first cell row, across the glyphs' columns, must stay lit in
    // the shrunk frame.
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < static_cast<int>(letters.size()) * 8; ++x) {
        if (frame.At(x, y) == 0) continue;
        // The target pixel whose block holds the source pixel.
        const int target_x = ((x + 1) * small.width + frame.width - 1) / frame.width - 1;
        const int target_y = ((y + 1) * small.height + frame.height - 1) / frame.height - 1;
        EXPECT_NE(small.At(target_x, target_y), 0) << "lost pixel " << x << "," << y;
      }
    }
  }
}

TEST(BrailleTest, MapsPixelBlocksToDotsInTheCommonestColour) {
  struct Pixel {
    int x, y;
    uint8_t colour;
  };
  struct Case {
    const char* name;
    int16_t mode;
    std::vector<Pixel> pixels;  // relative to cell (2, 3)
    BrailleCell expected;
  };
  // Dots follow the Unicode braille bits above U+2800: dot 1 is 0x01, dot 4 is 0x08, dot 7 is 0x40
  // and dot 8 is 0x80. Columns split at x 4. In the commonest-colour case, three pixels of 9
  // against two of 12 give colour 9, so pixels are counted, not dots, and the code is 0x01 | 0x80
  // = 0x81. In the tie, 11 and 12 have one pixel each, and the code is 0x01 | 0x08.
  const std::vector<Case> cases = {
      {"empty", 9, {}, {0x2800, 0}},
      {"top left", 9, {{0, 0, 9}}, {0x2801, 9}},
      {"bottom right", 9, {{7, 13, 12}}, {0x2880, 12}},
      {"second dot row starts at y 3", 9, {{4, 3, 10}}, {0x2810, 10}},
      {"third dot row starts at y 7", 9, {{3, 7, 10}}, {0x2804, 10}},
      {"fourth dot row starts at y 10", 9, {{0, 10, 10}}, {0x2840, 10}},
      {"commonest colour",
       9,
       {{0, 0, 9}, {1, 0, 9}, {2, 0, 9}, {7, 13, 12}, {6, 13, 12}},
       {0x2881, 9}},
      {"a tie goes to the lower colour", 9, {{0, 0, 12}, {7, 0, 11}}, {0x2809, 11}},
      {"full block",
       9,
       {{0, 0, 14},
        {4, 0, 14},
        {0, 4, 14},
        {4, 4, 14},
        {0, 8, 14},
        {4, 8, 14},
        {0, 12, 14},
        {4, 12, 14}},
       {0x28FF, 14}},
      {"8x8 cells: second dot row starts at y 2", 2, {{0, 2, 13}}, {0x2802, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    screen.SetMode(c.mode);
    const int height = screen.cell_height();
    for (const Pixel& pixel : c.pixels)
      screen.SetPixel(16 + pixel.x, height + pixel.y, pixel.colour);
    // x 15 is the last pixel column of column 2; the empty case still expecting 0x2800 and colour
    // 0 shows it does not leak into cell (2, 3).
    screen.SetPixel(15, height, 15);  // a lit pixel of the cell to the left
    EXPECT_EQ(BrailleForCell(screen, 2, 3), c.expected);
  }
}

TEST(PngSnapshotTest, WritesTheFrameInThePcPalette) {
  testing::TempFolder folder;
  Frame frame{16, 3, {}};
  // Index i % 16 makes each of the three rows run through all 16 colours.
  for (int i = 0; i < 48; ++i) frame.pixels.push_back(i % 16);
  ASSERT_TRUE(WritePngSnapshot(frame, "frame.png"));
  const std::optional<RgbPicture> picture = ReadPng("frame.png");
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 16);
  ASSERT_EQ(picture->height, 3);
  // PNG colours must equal the palette exactly, with no slack, unlike the sixel tests.
  for (int i = 0; i < 48; ++i) EXPECT_EQ(picture->pixels[i], kPcPalette[i % 16]) << i;

  // A missing folder makes writing return false and reading return an empty optional.
  EXPECT_FALSE(WritePngSnapshot(frame, "no-such-folder/frame.png"));
  EXPECT_FALSE(ReadPng("no-such-folder/frame.png").has_value());
}

TEST(TerminalProbeTest, ReadsTheAnswers) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete, sixel;
    int cell_width, cell_height;
    std::string other;
  };
  // The cell report ESC [6;h;wt gives the height before the width, so "6;14;8t" is 14 high and 8
  // wide. Sixel comes from attribute 4 in the device attributes reply ESC [? ... c. That reply's
  // first number is the class, not an attribute, and 44 is not 4. complete needs that reply. Cell
  // widths of 3 and sizes of 100000 are dropped, while a width of 4 and a height of 64 are kept.
  const std::vector<Case> cases = {
      {"xterm as a VT340", "\x1b[6;14;8t\x1b[?63;1;2;4;6;9;15;16;22;28c", true, true, 8, 14, ""},
      {"no sixel", "\x1b[?62;1;6;9;15;22c", true, false, 0, 0, ""},
      {"attribute 4 must be a whole number", "\x1b[?64;14;44c", true, false, 0, 0, ""},
      {"the service class is not an attribute", "\x1b[?4;1c", true, false, 0, 0, ""},
      {"nothing", "", false, false, 0, 0, ""},
      {"cut short", "\x1b[6;16;9t\x1b[?63;4", false, false, 9, 16, "\x1b[?63;4"},
      {"a huge cell is no answer", "\x1b[6;100000;100000t\x1b[?62c", true, false, 0, 0, ""},
      {"ten digits do not overflow", "\x1b[6;4294967310;8t", false, false, 0, 0, ""},
      {"too small a cell", "\x1b[6;14;3t", false, false, 0, 0, ""},
      {"the largest cell believed", "\x1b[6;64;4t", false, false, 4, 64, ""},
      {"strings and other reports are not keys",
       "\x1b_Gi=31;OK\x1b\\\x1b]11;rgb:0/0/0\x07\x1b[8;24;80t\x1b[?63;4c", true, true, 0, 0, ""},
      {"an arrow, then an answer cut off", "a\x1b[A\x1b[?6", false, false, 0, 0, "a\x1b[A\x1b[?6"},
      {"keys typed meanwhile",
       "ab\x1b[?63;4c"
       "c",
       true, true, 0, 0, "abc"},
  };
  // other collects the bytes that belong to no answer, in order: typed keys, key sequences, and an
  // unfinished sequence at the end. Other reports and APC or OSC strings are dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeAnswer answer = ParseProbeAnswer(c.bytes);
    EXPECT_EQ(answer.complete, c.complete);
    EXPECT_EQ(answer.sixel, c.sixel);
    EXPECT_EQ(answer.cell_width, c.cell_width);
    EXPECT_EQ(answer.cell_height, c.cell_height);
    EXPECT_EQ(answer.other, c.other);
  }
}

TEST(TerminalProbeTest, ReadsTheKittyGraphicsReply) {
  struct Case {
    const char* name;
    std::string bytes;
    bool kitty, complete;
    std::string other;
  };
  // kitty is set only by image id 31 with OK; an error or another id leaves it false, and a reply
  // cut short lands in other.
  const std::vector<Case> cases = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c", true, true, ""},
      {"an error reply", "\x1b_Gi=31;EINVAL:bad format\x1b\\\x1b[?62;4c", false, true, ""},
      {"another image's reply", "\x1b_Gi=7;OK\x1b\\\x1b[?62c", false, true, ""},
      {"no reply", "\x1b[?62;4c", false, true, ""},
      {"the reply cut short", "\x1b_Gi=31;O", false, false, "\x1b_Gi=31;O"},
      {"keys around the reply", "q\x1b_Gi=31;OK\x1b\\b\x1b[?62c", true, true, "qb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeAnswer answer = ParseProbeAnswer(c.bytes);
    EXPECT_EQ(answer.kitty, c.kitty);
    EXPECT_EQ(answer.complete, c.complete);
    EXPECT_EQ(answer.other, c.other);
  }
  // The question asks kitty graphics first, the device attributes last.
  EXPECT_TRUE(kProbeQuestion.starts_with("\x1b_Gi=31,"));
  // The device attributes reply comes last, so its arrival is what lets the probe return at once
  // in the tests below.
  EXPECT_TRUE(kProbeQuestion.ends_with("\x1b[c"));
}

// A terminal stand-in: what the program writes, and what it answers.
class FakeTerminal {
 public:
  // to_program_ carries the canned answer into the probe, and from_program_ collects what the
  // probe writes. The read side is non-blocking, so Asked returns empty rather than waiting.
  FakeTerminal() {
    EXPECT_EQ(pipe2(to_program_, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(from_program_, O_CLOEXEC | O_NONBLOCK), 0);
  }
  ~FakeTerminal() {
    for (int fd : {to_program_[0], to_program_[1], from_program_[0], from_program_[1]}) close(fd);
  }
  // Answers are written before Probe runs, so they are already waiting in the pipe when the probe
  // reads.
  void Answer(const std::string& bytes) {
    EXPECT_EQ(write(to_program_[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // A single read of up to 256 bytes; the question has to fit in it for the exact comparisons
  // below.
  std::string Asked() {
    char buffer[256];
    const ssize_t got = read(from_program_[0], buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "";
  }
  // The probe reads from the read end of to_program_ and writes to the write end of from_program_.
  ProbeAnswer Probe(int deadline_ms, bool inside_synchronized_update = false) {
    return ProbeTerminal(to_program_[0], from_program_[1], deadline_ms, inside_synchronized_update);
  }

 private:
  // Index 0 is the read end and index 1 the write end, as pipe2 fills them.
  int to_program_[2] = {-1, -1};
  int from_program_[2] = {-1, -1};
};

TEST(TerminalProbeTest, AsksOnceAndStopsAtTheAnswerOrTheDeadline) {
  {
    FakeTerminal terminal;
    terminal.Answer("\x1b[?63;1;2;4;6;9;15;16;22;28c");
    const ProbeAnswer answer = terminal.Probe(60'000);  // returns at the answer
    // An exact match shows the question was written once.
    EXPECT_EQ(terminal.Asked(), kProbeQuestion);
    EXPECT_TRUE(answer.complete);
    EXPECT_TRUE(answer.sixel);
  }
  {
    FakeTerminal terminal;
    // A device attributes reply without attribute 4: complete, but no sixel.
    terminal.Answer("\x1b[?1;2c");
    const ProbeAnswer answer = terminal.Probe(60'000);
    EXPECT_TRUE(answer.complete);
    EXPECT_FALSE(answer.sixel);
  }
  {
    FakeTerminal terminal;  // says nothing: the deadline ends the wait
    // Only a cell-size report arrives, so the probe cannot finish early. Deadline 0 ends the wait,
    // yet the height of 14 already read is kept.
    terminal.Answer("\x1b[6;14;8t");
    const ProbeAnswer answer = terminal.Probe(0);
    EXPECT_EQ(terminal.Asked(), kProbeQuestion);
    EXPECT_FALSE(answer.complete);
    EXPECT_FALSE(answer.sixel);
    EXPECT_EQ(answer.cell_height, 14);
  }
}

// After a switch the terminal may hold a synchronized update open, and
// kitty answers nothing until it ends: the question goes outside it.
TEST(TerminalProbeTest, AsksOutsideASynchronizedUpdateLeftOpen) {
  FakeTerminal terminal;
  terminal.Answer("\x1b_Gi=31;OK\x1b\\\x1b[?62;c");
  const ProbeAnswer answer = terminal.Probe(60'000, /*inside_synchronized_update=*/true);
  EXPECT_TRUE(answer.kitty);
  // ESC [?2026l closes the open update before the question and ESC [?2026h reopens it after,
  // leaving the terminal as it was.
  EXPECT_EQ(terminal.Asked(), "\x1b[?2026l" + std::string(kProbeQuestion) + "\x1b[?2026h");
}

TEST(ChooseGraphicsTest, ForcedKindsWinAndTmuxIsNeverAsked) {
  struct Case {
    const char* name;
    const char* setting;
    const char* tmux;
    bool terminal_has_sixel;
    GraphicsKind expected;
    bool asks;
    bool terminal_has_kitty;
  };
  // Forced settings never probe. Auto inside tmux, meaning a non-empty TMUX value, picks braille
  // without asking. An empty TMUX counts as none, an unknown setting acts as auto, and a terminal
  // with both kitty and sixel gets kitty.
  const std::vector<Case> cases = {
      {"auto, sixel terminal", "auto", nullptr, true, GraphicsKind::kSixel, true, false},
      {"unset means auto", nullptr, nullptr, true, GraphicsKind::kSixel, true, false},
      {"auto, plain terminal", "auto", nullptr, false, GraphicsKind::kBraille, true, false},
      {"auto inside tmux", "auto", "/tmp/tmux-0/default,1,0", true, GraphicsKind::kBraille, false,
       false},
      {"empty TMUX is no tmux", "auto", "", true, GraphicsKind::kSixel, true, false},
      {"forced sixel, even in tmux", "sixel", "/tmp/tmux-0/default,1,0", false,
       GraphicsKind::kSixel, false, false},
      {"forced braille", "braille", nullptr, true, GraphicsKind::kBraille, false, false},
      {"unknown value means auto", "pixels", nullptr, true, GraphicsKind::kSixel, true, false},
      {"auto, kitty terminal", "auto", nullptr, true, GraphicsKind::kKitty, true, true},
      {"auto, kitty terminal inside tmux", "auto", "/tmp/tmux-0/default,1,0", true,
       GraphicsKind::kBraille, false, true},
      {"forced kitty", "kitty", nullptr, false, GraphicsKind::kKitty, false, false},
      {"forced sixel on a kitty terminal", "sixel", nullptr, false, GraphicsKind::kSixel, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    // The probe is passed as a callable, so ChooseGraphics decides whether to ask; asked counts
    // how often it did.
    const GraphicsKind kind = ChooseGraphics(c.setting, c.tmux, [&] {
      ++asked;
      ProbeAnswer answer;
      answer.complete = true;
      answer.sixel = c.terminal_has_sixel;
      answer.kitty = c.terminal_has_kitty;
      return answer;
    });
    EXPECT_EQ(kind, c.expected);
    EXPECT_EQ(asked, c.asks ? 1 : 0);
  }
}

TEST(PngSnapshotTest, ReplacingNeverWritesThroughAPlantedLink) {
  testing::TempFolder folder;
  // Every pixel has colour 4, so any one pixel read back shows the content.
  Frame frame{16, 3, std::vector<uint8_t>(48, 4)};
  testing::WriteFile("victim", "another user's file");
  // Links planted under the names a snapshot might write through.
  std::filesystem::create_symlink("victim", "snap.png.part");
  std::filesystem::create_symlink("victim", "snap.png");
  // Replacing must succeed even with both names already taken by links to victim.
  ASSERT_TRUE(ReplaceWithPngSnapshot(frame, "snap.png"));
  // The victim's text is unchanged, so neither link was written through.
  EXPECT_EQ(testing::ReadWholeFile("victim"), "another user's file");
  // snap.png is now a regular file: the link was replaced, not followed.
  EXPECT_FALSE(std::filesystem::is_symlink("snap.png"));
  const std::optional<RgbPicture> picture = ReadPng("snap.png");
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->At(0, 0), kPcPalette[4]);
  // Nothing but the snapshot is left behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  // The test made three names, victim and the two links, so a count of three means no extra file
  // was left behind.
  EXPECT_EQ(entries, 3u);
  // A missing folder makes the replacement fail.
  EXPECT_FALSE(ReplaceWithPngSnapshot(frame, "no-such-folder/snap.png"));
}

}  // namespace
}  // namespace corvan
