// The terminal probe and the choice of presentation on canned answers: the
// answers read (the kitty graphics reply among them), one question asked
// and a stop at the answer or the deadline, forced kinds winning and tmux
// never asked.
#include "host/terminal/terminal_probe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace corvan {
namespace {

// Checks the probe's parser and the probe itself on canned bytes. ParseProbeAnswer reads a buffer
// that mixes replies with typed keys. The primary attributes reply marks the answer complete, and
// its attribute 4 means sixel. Cell and text-area reports give pixel sizes within bounds, a kitty
// OK for image 31 marks kitty, and any other byte lands in other. ProbeTerminal runs over two
// pipes to check that it writes kProbeQuestion once and returns at the answer or the deadline.
// ChooseGraphics is checked with a probe callable that counts its calls.
TEST(TerminalProbeTest, ReadsTheAnswers) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete, sixel;
    int cell_width, cell_height;
    std::string other;
  };
  // The cell report gives height before width, so "6;14;8t" is a cell 14 pixels high and 8 wide.
  // Only the closing "c" of the primary attributes makes an answer complete; a cell report alone
  // leaves complete false.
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
  // 4294967310 is 2^32 + 14, so a parser that wrapped at 32 bits would see a believable 14; the
  // row expects the whole report dropped instead. A width of 3 is refused while height 64 with
  // width 4 is kept, so these rows pin both ends of the accepted range.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeAnswer answer = ParseProbeAnswer(c.bytes);
    EXPECT_EQ(answer.complete, c.complete);
    EXPECT_EQ(answer.sixel, c.sixel);
    EXPECT_EQ(answer.cell_width, c.cell_width);
    EXPECT_EQ(answer.cell_height, c.cell_height);
    // Plain letters and escapes that are not replies, such as an arrow key, stay in other in their
    // order, even when split around a reply: "ab", then a reply, then "c" gives "abc". A reply cut
    // off at the end is also handed back whole in other.
    EXPECT_EQ(answer.other, c.other);
  }
}

// The text area's pixels beside the cell's: xterm.js rounds a cell of a
// fractional width but tells the text area as it is.
TEST(TerminalProbeTest, ReadsTheTextAreaReport) {
  struct Case {
    const char* name;
    std::string bytes;
    int area_width, area_height, cell_width;
  };
  // The text-area report also puts height first, so "4;400;674t" is an area 674 wide and 400 high.
  // A zero or oversized area is dropped, and the "8;...t" report, which counts characters, is not
  // read as pixels.
  const std::vector<Case> cases = {
      {"xterm.js", "\x1b[6;16;8t\x1b[4;400;674t\x1b[?62;4c", 674, 400, 8},
      {"the area alone", "\x1b[4;350;640t\x1b[?62;4c", 640, 350, 0},
      {"an empty area is no answer", "\x1b[4;0;0t\x1b[?62;4c", 0, 0, 0},
      {"a huge area is no answer", "\x1b[4;400;99999t\x1b[?62;4c", 0, 0, 0},
      {"the size in characters is not the area", "\x1b[8;25;80t\x1b[?62;4c", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeAnswer answer = ParseProbeAnswer(c.bytes);
    EXPECT_TRUE(answer.complete);
    EXPECT_EQ(answer.area_width, c.area_width);
    EXPECT_EQ(answer.area_height, c.area_height);
    EXPECT_EQ(answer.cell_width, c.cell_width);
    EXPECT_EQ(answer.other, "");
  }
}

TEST(TerminalProbeTest, ReadsTheKittyGraphicsReply) {
  struct Case {
    const char* name;
    std::string bytes;
    bool kitty, complete;
    std::string other;
  };
  // Only image id 31, the id the question uses, counts. Another id or an error reply leaves kitty
  // false but is still consumed, not left in other.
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
  // The primary attributes reply is what marks an answer complete. Asking for it last means the
  // replies to the earlier queries are read before the wait ends.
  EXPECT_TRUE(kProbeQuestion.ends_with("\x1b[c"));
}

// A terminal stand-in: what the program writes, and what it answers.
class FakeTerminal {
 public:
  // to_program_ carries the canned answer toward the probe, and from_program_ carries the question
  // back. Only the question's pipe is non-blocking, so Asked returns "" instead of hanging when
  // nothing was written.
  FakeTerminal() {
    EXPECT_EQ(pipe2(to_program_, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(from_program_, O_CLOEXEC | O_NONBLOCK), 0);
  }
  ~FakeTerminal() {
    for (int fd : {to_program_[0], to_program_[1], from_program_[0], from_program_[1]}) close(fd);
  }
  // The answer is written before Probe, so it already waits in the pipe when the probe starts
  // reading. It fits in the pipe's buffer, so this write does not block.
  void Answer(const std::string& bytes) {
    EXPECT_EQ(write(to_program_[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // This is a single read of at most 256 bytes, so comparing it with kProbeQuestion relies on the
  // whole question arriving in one read.
  std::string Asked() {
    char buffer[256];
    const ssize_t got = read(from_program_[0], buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "";
  }
  // The probe reads from to_program_'s read end and writes its question into from_program_'s write
  // end.
  ProbeAnswer Probe(int deadline_ms, bool inside_synchronized_update = false) {
    return ProbeTerminal(to_program_[0], from_program_[1], deadline_ms, inside_synchronized_update);
  }

 private:
  // These stay -1 until pipe2 fills them.
  int to_program_[2] = {-1, -1};
  int from_program_[2] = {-1, -1};
};

TEST(TerminalProbeTest, AsksOnceAndStopsAtTheAnswerOrTheDeadline) {
  {
    FakeTerminal terminal;
    terminal.Answer("\x1b[?63;1;2;4;6;9;15;16;22;28c");
    // The 60-second deadline is never reached, because the complete reply ends the wait; the test
    // hangs only if the probe ignores that reply.
    const ProbeAnswer answer = terminal.Probe(60'000);  // returns at the answer
    EXPECT_EQ(terminal.Asked(), kProbeQuestion);
    EXPECT_TRUE(answer.complete);
    EXPECT_TRUE(answer.sixel);
  }
  {
    FakeTerminal terminal;
    terminal.Answer("\x1b[?1;2c");
    const ProbeAnswer answer = terminal.Probe(60'000);
    EXPECT_TRUE(answer.complete);
    EXPECT_FALSE(answer.sixel);
  }
  {
    FakeTerminal terminal;  // says nothing: the deadline ends the wait
    terminal.Answer("\x1b[6;14;8t");
    // With a deadline of 0 the probe still writes its question and reads what is already waiting.
    // The lone cell report gives cell_height 14 but no complete answer.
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
  // The expected bytes put "\x1b[?2026l" before the question, which ends the open synchronized
  // update, and "\x1b[?2026h" after it, which opens the update again as the caller left it.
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
  // A forced "sixel", "braille" or "kitty" is returned without asking, even inside tmux or on a
  // terminal able to do another kind. "auto", null or an unknown value asks, unless TMUX is
  // non-empty, which gives braille. A terminal reporting both kitty and sixel gets kitty.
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
    // The lambda counts its calls, so asks checks that the terminal was asked exactly once or not
    // at all.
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

}  // namespace
}  // namespace corvan
