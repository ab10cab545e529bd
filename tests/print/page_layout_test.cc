// The printer's page layout: its rules as a table of byte streams and the
// pages they give, and random byte streams that never upset the layout.
#include "print/page_layout.h"

#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "print/sheet_layout.h"

namespace corvan {
namespace {

// The pages in a short form: pages apart by " | ", lines by " ", each line
// as its number, a colon and its strikes joined by "+".
std::string Describe(const std::vector<PrintedPage>& pages) {
  // Each page's lines are gathered apart from the running text, so an empty page can be told from
  // one with lines and shown in its own words.
  std::string text;
  for (const PrintedPage& page : pages) {
    if (!text.empty()) text += " | ";
    std::string lines;
    for (const PrintedLine& line : page.lines) {
      if (!lines.empty()) lines += " ";
      lines += std::to_string(line.line) + ":";
      // Each strike is one pass of marks over the same line, joined in order: "ABC\r___" gives
      // "0:ABC+___".
      for (size_t i = 0; i < line.strikes.size(); ++i) {
        lines += (i > 0 ? "+" : "") + line.strikes[i];
      }
    }
    // A page with no lines shows as "(blank)", so "A\f\fB" gives "0:A | (blank) | 0:B" and the
    // middle page stays visible.
    text += lines.empty() ? "(blank)" : lines;
  }
  return text;
}

// Lines "1" to "count", each CR LF ended.
std::string NumberedLines(int count) {
  std::string text;
  // NumberedLines(3) gives "1\r\n2\r\n3\r\n": each line holds its own number, counted from 1.
  for (int line = 1; line <= count; ++line) text += std::to_string(line) + "\r\n";
  return text;
}

// The description of lines first..last of a page holding their numbers,
// starting at the page's line 0.
std::string NumberedPage(int first, int last) {
  std::string text;
  for (int line = first; line <= last; ++line) {
    // The place is counted from the page's top and the text is the number, so NumberedPage(67, 70)
    // gives "0:67 1:68 2:69 3:70", the second page of 70 lines on pages of 66.
    text += (line > first ? " " : "") + std::to_string(line - first) + ":" + std::to_string(line);
  }
  return text;
}

// Each case feeds its bytes to LayOutPages at its page height and compares the short form of the
// pages; the rule's text names a failing case.
TEST(PageLayoutTest, PrinterRules) {
  struct Case {
    const char* rule;
    std::string bytes;
    int lines_per_page;
    std::string pages;
  };
  // A line exactly as wide as the wrap cases below allow before the line moves on.
  const std::string eighty(80, 'a');
  const std::vector<Case> cases = {
      {"nothing sent", "", 66, ""},
      {"CR LF ends lines", "AB\r\nCD\r\n", 66, "0:AB 1:CD"},
      {"a lone LF goes to the next line's start", "AB\nCD", 66, "0:AB 1:CD"},
      {"VT moves down like LF", "AB\vCD", 66, "0:AB 1:CD"},
      {"blank lines keep their place", "A\r\n\r\n\r\nB", 66, "0:A 3:B"},
      {"spaces take room and leave no mark", "  A  B  ", 66, "0:  A  B"},
      {"a form feed starts a new page", "A\r\n\fB\r\n", 66, "0:A | 0:B"},
      {"FF then CR LF starts the page one line down", "A\f\r\nB", 66, "0:A | 1:B"},
      {"no blank page follows the last one", "A\r\n\f\r\n\f\r\n", 66, "0:A"},
      {"two form feeds leave a blank page between", "A\f\fB", 66, "0:A | (blank) | 0:B"},
      {"a form feed at the very start is no page", "\fA", 66, "0:A"},
      {"a text of 70 lines flows onto a second page", NumberedLines(70), 66,
       NumberedPage(1, 66) + " | " + NumberedPage(67, 70)},
      {"a form feed right after a full page is no blank page", NumberedLines(66) + "\fX", 66,
       NumberedPage(1, 66) + " | 0:X"},
      {"small pages flow too", "1\r\n2\r\n3\r\n4", 2, "0:1 1:2 | 0:3 1:4"},
      {"CR goes back: text printed over a line stays", "ABC\r___", 66, "0:ABC+___"},
      {"printing over blanks fills them", "A C\r B", 66, "0:ABC"},
      {"a third pass strikes a third time", "AB\r__\r--", 66, "0:AB+__+--"},
      {"BS steps back one column to strike over", "A\bB", 66, "0:A+B"},
      {"a character struck over itself adds no mark", "AB\rAB\rAB", 66, "0:AB"},
      {"bold by striking twice, then underlined", "AB\rAB\r__", 66, "0:AB+__"},
      {"the underline idiom, _ BS X", "_\bX_\bY", 66, "0:__+XY"},
      {"marks on one cell are kept once each, in order", "A\bB\bA\bC", 66, "0:A+B+C"},
      {"BS at the start of a line stays there", "\bA", 66, "0:A"},
      {"HT goes on to the next stop of every 8 columns", "A\tB\tC", 66, "0:A       B       C"},
      {"HT near the end of a line wraps what follows", std::string(78, ' ') + "\tX", 66, "1:X"},
      {"a line of 100 columns wraps after column 80", eighty + std::string(20, 'b') + "\r\nC", 66,
       "0:" + eighty + " 1:" + std::string(20, 'b') + " 2:C"},
      {"exactly 80 columns and CR LF do not wrap", eighty + "\r\nC", 66, "0:" + eighty + " 1:C"},
      {"a wrap on the last line goes on to the next page", "A\r\n" + eighty + "Z", 2,
       "0:A 1:" + eighty + " | 0:Z"},
      {"Esc y, the printer reset, takes no room", "\x1by\r\nText", 66, "1:Text"},
      {"any escape takes its byte with it",
       "\x1b"
       "A\x1b\x1b"
       "B\x1b"
       "\x0c"
       "C",
       66, "0:BC"},
      {"an Esc as the last byte is harmless", "A\x1b", 66, "0:A"},
      {"other control bytes and DEL take no room",
       "A\x01\x02\x03\x04\x05\x06\x07\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1c"
       "\x1d\x1e\x1f\x7f"
       "B" +
           std::string(1, '\0') + "C",
       66, "0:ABC"},
      {"CP437 high characters print as they are", "\xc9\xcd\xbb\r\n\xba\xb0\xba\r\n\x9c\xe1", 66,
       "0:\xc9\xcd\xbb 1:\xba\xb0\xba 2:\x9c\xe1"},
      {"255 is the PC's blank",
       "A\xff"
       "B",
       66, "0:A B"},
      {"a job of control bytes alone prints no page", "\x1by\r\n\f\r\n\f\r\n", 66, ""},
  };
  // EXPECT rather than ASSERT, so every case runs and each failing rule is reported.
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(LayOutPages(c.bytes, c.lines_per_page)), c.pages) << c.rule;
  }
}

// Long runs of strikes over one place, each a job in itself: the job's
// marks stay those a page can hold, however long the run.
TEST(PageLayoutTest, LongOverstrikeRunsKeepEachMarkOnce) {
  const auto repeat = [](std::string_view piece, int times) {
    std::string bytes;
    for (int i = 0; i < times; ++i) bytes += piece;
    return bytes;
  };
  std::string every_character;  // each printable character struck on one cell
  // Bytes 33 to 254 without 127 are 221 characters, each followed by CR so all land on column 0;
  // this is why the last case below expects 221 rows.
  for (int byte = 33; byte < 255; ++byte) {
    if (byte != 127) every_character += {static_cast<char>(byte), '\r'};
  }
  struct Case {
    const char* run;
    std::string bytes;
    // A mark struck again adds no row, so "_\bX\b" repeated gives just the two rows "_" and "X".
    size_t strikes;  // rows of marks on the first line
  };
  const std::vector<Case> cases = {
      {"100,000 X CR", repeat("X\r", 100000), 1},
      {"100,000 _ BS", repeat("_\b", 100000), 1},
      {"100,000 underlined X in one place", repeat("_\bX\b", 100000), 2},
      {"a full line struck 10,000 times", repeat(std::string(80, '#') + "\r", 10000), 1},
      {"every character on one cell, 100 times", repeat(every_character, 100), 221},
  };
  for (const Case& c : cases) {
    // The outcome starts as a bound, so the check below passes only if LayOutPages writes kWhole.
    LayoutOutcome outcome = LayoutOutcome::kTooManyPages;
    const std::vector<PrintedPage> pages = LayOutPages(c.bytes, 66, &outcome);
    EXPECT_EQ(outcome, LayoutOutcome::kWhole) << c.run;
    // ASSERT here because the next lines index pages[0] and lines[0]; a wrong count ends the test
    // instead of reading past the end.
    ASSERT_EQ(pages.size(), 1u) << c.run;
    ASSERT_EQ(pages[0].lines.size(), 1u) << c.run;
    EXPECT_EQ(pages[0].lines[0].strikes.size(), c.strikes) << c.run;
  }
}

// The bounds of a job: pages that would print, and rows of marks; past
// either, no page at all, and the outcome names the bound.
TEST(PageLayoutTest, AJobPastItsBoundsLaysOutNoPage) {
  const auto repeat = [](std::string_view piece, size_t times) {
    std::string bytes;
    for (size_t i = 0; i < times; ++i) bytes += piece;
    return bytes;
  };
  // One line struck over with 221 different characters: 221 rows.
  std::string deep_line;
  // As in the test above, 221 characters struck on one cell, then LF: one line carrying 221 rows
  // of marks.
  for (int byte = 33; byte < 255; ++byte) {
    if (byte != 127) deep_line += {static_cast<char>(byte), '\r'};
  }
  deep_line += "\n";
  // The most whole lines of 221 rows that fit in kMaxJobStrikeRows; one line more goes past the
  // bound.
  const size_t deep_lines = kMaxJobStrikeRows / 221;
  struct Case {
    const char* job;
    std::string bytes;
    int lines_per_page;
    LayoutOutcome outcome;
    size_t pages;
  };
  // The form feed after the last x opens no page, so kMaxJobPages copies give exactly that many
  // pages; "x", 66 * kMaxJobPages LFs and "y" put y one page past the bound, while the same LFs
  // with no mark after them drop as trailing blank pages, leaving 1; at 90 lines a page the row
  // cases need deep_lines / 90 pages rounded up.
  const std::vector<Case> cases = {
      {"the most pages", repeat("x\f", kMaxJobPages), 66, LayoutOutcome::kWhole, kMaxJobPages},
      {"one page more", repeat("x\f", kMaxJobPages + 1), 66, LayoutOutcome::kTooManyPages, 0},
      {"blank pages between count", "x" + repeat("\n", 66 * kMaxJobPages) + "y", 66,
       LayoutOutcome::kTooManyPages, 0},
      {"blank pages at the end do not", "x" + repeat("\n", 66 * (kMaxJobPages + 5)), 66,
       LayoutOutcome::kWhole, 1},
      {"the most rows of marks", repeat(deep_line, deep_lines), 90, LayoutOutcome::kWhole,
       (deep_lines + 89) / 90},
      {"rows of marks past the bound", repeat(deep_line, deep_lines + 1), 90,
       LayoutOutcome::kTooManyStrikeRows, 0},
  };
  for (const Case& c : cases) {
    // Starts at kWhole, so the cases past a bound pass only if LayOutPages writes the bound it
    // met.
    LayoutOutcome outcome = LayoutOutcome::kWhole;
    EXPECT_EQ(LayOutPages(c.bytes, c.lines_per_page, &outcome).size(), c.pages) << c.job;
    EXPECT_EQ(outcome, c.outcome) << c.job;
  }
}

// Random byte streams, rich in control bytes, on pages of a few lines: the
// layout never fails, and every mark it gives stands inside the page.
TEST(PageLayoutTest, RandomBytesNeverUpsetTheLayout) {
  // A fixed seed makes every run see the same 400 streams, so a round named in a failure can be
  // run again.
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> any_byte(0, 255), control(0, 31), length(0, 3000);
  std::uniform_int_distribution<int> lines(1, 8), kind(0, 3);
  for (int round = 0; round < 400; ++round) {
    std::string bytes(static_cast<size_t>(length(random)), '\0');
    for (char& byte : bytes) {
      // One draw in four forces a control byte, so about 1/4 + 3/4 × 32/256 ≈ 34% of the bytes are
      // 0 to 31.
      byte = static_cast<char>(kind(random) == 0 ? control(random) : any_byte(random));
    }
    // Pages of 1 to 8 lines make page breaks and wraps onto the next page frequent.
    const int lines_per_page = lines(random);
    const std::vector<PrintedPage> pages = LayOutPages(bytes, lines_per_page);
    // Pages are held to at most the stream's length, so an empty stream must give no page.
    ASSERT_LE(pages.size(), bytes.size()) << "round " << round;
    if (!pages.empty()) {
      // The last page is never blank, as blank pages at the end drop.
      ASSERT_FALSE(pages.back().lines.empty()) << "round " << round;
    }
    for (const PrintedPage& page : pages) {
      int previous = -1;
      for (const PrintedLine& line : page.lines) {
        ASSERT_GT(line.line, previous) << "round " << round;
        ASSERT_LT(line.line, lines_per_page) << "round " << round;
        previous = line.line;
        // No line is listed without at least one row of marks, and no row is wider than the print
        // line.
        ASSERT_FALSE(line.strikes.empty()) << "round " << round;
        for (const std::string& strike : line.strikes) {
          ASSERT_LE(strike.size(), static_cast<size_t>(kPrintColumns)) << "round " << round;
          for (const char mark : strike) {
            const auto byte = static_cast<unsigned char>(mark);
            // Only a space (a gap within a row) or a byte above 32 other than 127 and 255 may
            // stand as a mark: control bytes, DEL and the PC's blank never print.
            ASSERT_TRUE(byte == ' ' || (byte > 32 && byte != 127 && byte != 255))
                << "round " << round << ": byte " << int(byte);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvan
