// The window's terminal: the program's output split into cells and sixel
// images however it is cut, the program's colours mapped back to the PC's
// exactly, and images laid at the cursor (or the top-left corner in the
// sixel display mode) until text takes their cells back.
#include <gtest/gtest.h>

#ifdef CORVAN_WINDOW_BUILT
#include <string>
#include <vector>

#include "console/frame.h"
#include "host/graphics/font_file.h"
#include "host/graphics/sixel_image.h"
#include "window/cell_colours.h"
#include "window/stream_splitter.h"
#include "window/terminal_screen.h"

namespace corvan::window {
namespace {

// What the splitter handed on, in order.
class Recorder : public StreamSink {
 public:
  void Pass(std::string_view bytes) override { passed += bytes; }
  void Sixel(std::string_view sequence) override {
    events.push_back("sixel:" + std::string(sequence));
  }
  void SixelDisplayMode(bool on) override { events.push_back(on ? "mode on" : "mode off"); }

  std::string passed;
  std::vector<std::string> events;
};

TEST(StreamSplitterTest, SequencesArriveWholeWhereverTheBytesAreCut) {
  const std::string sixel = "\x1bP0;1q\"1;1;2;1#1;2;0;0;67#1~~\x1b\\";
  const std::string stream = "ab\x1b[2J\x1b[?80h" + sixel + "\x1b[?80l\x1b_Ga=d\x1b\\" +
                             "\x1bP$qm\x1b\\" +
                             "\x1b"
                             "7z";
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    StreamSplitter splitter;
    Recorder recorder;
    splitter.Feed(std::string_view(stream).substr(0, cut), recorder);
    splitter.Feed(std::string_view(stream).substr(cut), recorder);
    EXPECT_EQ(recorder.passed,
              "ab\x1b[2J\x1b[?80h\x1b[?80l\x1bP$qm\x1b\\\x1b"
              "7z")
        << "cut at " << cut;
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"mode on", "sixel:" + sixel, "mode off"}))
        << "cut at " << cut;
  }
}

TEST(StreamSplitterTest, TheBackgroundParameterSaysWhetherUnpaintedPixelsStay) {
  const struct {
    const char* header;
    bool keeps;
  } cases[] = {{"\x1bP0;1q", true},
               {"\x1bP;1;0q", true},
               {"\x1bPq", false},
               {"\x1bP0;0;8q", false},
               {"\x1bP0;2q", false}};
  for (const auto& c : cases) {
    EXPECT_TRUE(IsSixelSequence(c.header)) << c.header + 1;
    EXPECT_EQ(SixelKeepsUnpainted(c.header), c.keeps) << c.header + 1;
  }
  EXPECT_FALSE(IsSixelSequence("\x1bP$qm"));
  EXPECT_FALSE(IsSixelSequence("\x1bP+q544e"));
}

TEST(CellColoursTest, TheProgramsColoursMapBackExactlyAndAnsiColoursAsThePcs) {
  const int program_indexes[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                   240, 63, 83, 87, 203, 207, 227, 231};
  const uint8_t pc_of_ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    VTermColor colour;
    vterm_color_indexed(&colour, static_cast<uint8_t>(program_indexes[pc]));
    EXPECT_EQ(PcColour(colour), pc) << "index " << program_indexes[pc];
    vterm_color_indexed(&colour, static_cast<uint8_t>(pc));
    EXPECT_EQ(PcColour(colour), pc_of_ansi[pc]) << "ANSI " << pc;
    vterm_color_rgb(&colour, kPcPalette[pc].red, kPcPalette[pc].green, kPcPalette[pc].blue);
    EXPECT_EQ(PcColour(colour), pc) << "RGB of PC colour " << pc;
  }
}

// A terminal whose answers are kept.
class TerminalScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = SystemFont(kCellHeight);
    if (font_ == nullptr || !SixelEncoderAvailable()) GTEST_SKIP() << "fonts or sixel module";
    screen_.emplace(*font_, [&](std::string_view bytes) { answers_ += bytes; });
  }

  // The colour numbers of the cell's pixels.
  std::vector<uint8_t> CellPixels(const Frame& frame, int row, int column) const {
    std::vector<uint8_t> pixels;
    for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
      for (int x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x) {
        pixels.push_back(frame.At(x, y));
      }
    }
    return pixels;
  }

  const ConsoleFont* font_ = nullptr;
  std::string answers_;
  std::optional<TerminalScreen> screen_;
};

TEST_F(TerminalScreenTest, ImagesLieAtTheCursorOrTheCornerUntilTextTakesTheirCellsBack) {
  Frame tile{16, 14, std::vector<uint8_t>(16 * 14, 12)};
  const std::string sixel = EncodeSixel(tile);
  ASSERT_FALSE(sixel.empty());
  // Cursor hidden so that it draws nowhere; the image at row 3, column 5.
  screen_->Feed("\x1b[?25l\x1b[3;5H" + sixel);
  Frame frame = screen_->Compose({}, {});
  EXPECT_EQ(CellPixels(frame, 2, 4), std::vector<uint8_t>(8 * 14, 12));
  EXPECT_EQ(CellPixels(frame, 2, 5), std::vector<uint8_t>(8 * 14, 12));
  EXPECT_EQ(CellPixels(frame, 2, 6), std::vector<uint8_t>(8 * 14, 0));
  // In the display mode the image stands at the top-left corner.
  screen_->Feed("\x1b[?80h" + sixel + "\x1b[?80l");
  frame = screen_->Compose({}, {});
  EXPECT_EQ(CellPixels(frame, 0, 0), std::vector<uint8_t>(8 * 14, 12));
  // A space written over the image's first cell blanks it; its second stays.
  screen_->Feed("\x1b[3;5H ");
  frame = screen_->Compose({}, {});
  EXPECT_EQ(CellPixels(frame, 2, 4), std::vector<uint8_t>(8 * 14, 0));
  EXPECT_EQ(CellPixels(frame, 2, 5), std::vector<uint8_t>(8 * 14, 12));
}

TEST_F(TerminalScreenTest, BlinkingTextAndTheCursorFollowTheirPhases) {
  screen_->Feed("\x1b[5;38;5;231mA\x1b[m");  // a blinking white A; the cursor after it
  const Frame on = screen_->Compose({true, true}, {});
  const Frame off = screen_->Compose({false, false}, {});
  const std::vector<uint8_t> blank(8 * 14, 0);
  EXPECT_NE(CellPixels(on, 0, 0), blank);
  EXPECT_EQ(CellPixels(off, 0, 0), blank);
  // The cursor: two lines near the foot of its cell, in light grey.
  std::vector<uint8_t> cursor = blank;
  std::fill(cursor.begin() + 11 * 8, cursor.begin() + 13 * 8, 7);
  EXPECT_EQ(CellPixels(on, 0, 1), cursor);
  EXPECT_EQ(CellPixels(off, 0, 1), blank);
  EXPECT_TRUE(screen_->AnythingBlinks());
}

TEST_F(TerminalScreenTest, SelectedTextIsCopiedLineByLineAndPastedAsKeys) {
  screen_->Feed("\x1b[2;3HInvest \xe2\x95\x90 now   \x1b[3;1Hmore");
  const Selection selection{{1, 4}, {2, 1}, true};  // either way round
  EXPECT_EQ(screen_->SelectedText(selection), "vest \u2550 now\nmo");
  EXPECT_EQ(screen_->SelectedText(Selection{{2, 1}, {1, 4}, true}), "vest \u2550 now\nmo");
  // Selected cells are shown in reverse colours.
  const Frame frame = screen_->Compose({}, selection);
  EXPECT_EQ(CellPixels(frame, 1, 20)[0], 7) << "a selected blank is light grey";
  EXPECT_EQ(CellPixels(frame, 3, 30)[0], 0) << "a blank outside is black";

  screen_->Paste("a\nb");
  EXPECT_EQ(answers_, "a\rb");
  answers_.clear();
  screen_->Feed("\x1b[?2004h");  // the program asks for bracketed pastes
  screen_->Paste("c");
  EXPECT_EQ(answers_, "\x1b[200~c\x1b[201~");
}

}  // namespace
}  // namespace corvan::window

#else
TEST(WindowTerminalTest, NeedsTheWindow) { GTEST_SKIP() << "corvan-window is not built"; }
#endif
