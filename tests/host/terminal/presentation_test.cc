// The presentation of the graphics modes: the terminal's name, version and
// attributes read out of its answers, the way kitty graphics are sent to
// each terminal, and the presentation's form in the environment, by which
// it crosses a program switch.
#include "host/terminal/presentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/terminal_probe.h"

namespace corvan {
namespace {

// Checks how a terminal's probe answer becomes a graphics mode. ParseProbeAnswer reads the name,
// version and secondary attributes. ChooseKittyUpdate decides from the version and the environment
// how kitty images are updated. ChoosePresentation calls the probe at most once. PresentationText
// and ParsePresentation give a text form that must read back to an equal value. The probe is
// passed in as a callable, so calls are counted and answers canned with no terminal at all, and
// every table row is named with SCOPED_TRACE so a failure shows its row.
TEST(PresentationTest, ReadsTheNameAndTheSecondaryAttributes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string version;
    int type, version_number;
  };
  // The secondary type and version are the first two numbers of the ">...c" reply, so ">41;379;0c"
  // gives type 41 and version 379. Without that reply both stay -1, and without a name reply the
  // version text stays empty.
  const std::vector<Case> cases = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[>1;4000;26c\x1b[?62;c",
       "kitty(0.26.5)", 1, 4000},
      {"xterm", "\x1b[6;13;6t\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[?63;1;4c", "XTerm(379)", 41,
       379},
      {"Konsole: no name", "\x1b_Gi=31;OK\x1b\\\x1b[>1;115;0c\x1b[?62;c", "", 1, 115},
      {"nothing but the primary attributes", "\x1b[?62;c", "", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeAnswer answer = ParseProbeAnswer(c.bytes);
    // Every row ends with the primary attributes reply, so each parse is complete, and every byte
    // belongs to some reply, which leaves nothing over in other.
    EXPECT_TRUE(answer.complete);
    EXPECT_EQ(answer.version, c.version);
    EXPECT_EQ(answer.secondary_type, c.type);
    EXPECT_EQ(answer.secondary_version, c.version_number);
    EXPECT_EQ(answer.other, "");
  }
  // The primary attributes, which every terminal answers, come last.
  EXPECT_TRUE(kProbeQuestion.ends_with("\x1b[>0q\x1b[>c\x1b[c"));
}

TEST(PresentationTest, KittyGraphicsEditsOnlyWhereTheyAreApplied) {
  struct Case {
    const char* name;
    std::string version;
    TerminalEnvironment environment;
    KittyUpdate expected;
  };
  // As the rows expect, only a kitty whose version is 0.37 or later gets one-chunk edits. Versions
  // 0.36 and older, a version that does not parse, a name that is not kitty, and the rows with the
  // second environment field set all fall back to whole frames, even when a new kitty version is
  // named.
  const std::vector<Case> cases = {
      {"kitty 0.26 garbles edits in chunks", "kitty(0.26.5)", {}, KittyUpdate::kWholeFrames},
      {"kitty 0.36", "kitty(0.36.4)", {}, KittyUpdate::kWholeFrames},
      {"kitty 0.37", "kitty(0.37.0)", {}, KittyUpdate::kOneChunkEdits},
      {"kitty 1.2", "kitty(1.2.0)", {}, KittyUpdate::kOneChunkEdits},
      {"Konsole ignores edits", "", {"", "221203", ""}, KittyUpdate::kWholeFrames},
      {"a kitty inside Konsole's variable",
       "kitty(0.40.0)",
       {"", "221203", ""},
       KittyUpdate::kWholeFrames},
      {"WezTerm",
       "WezTerm 20230712-072601-f4abf8fd",
       {"", "", "WezTerm"},
       KittyUpdate::kWholeFrames},
      {"Ghostty", "ghostty 1.1.0", {"", "", "ghostty"}, KittyUpdate::kWholeFrames},
      {"a terminal that does not say", "", {}, KittyUpdate::kWholeFrames},
      {"a broken version", "kitty(0.x)", {}, KittyUpdate::kWholeFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeAnswer answer;
    // Chained assignment marks the answer complete and kitty-capable, so only the version and the
    // environment differ between rows.
    answer.complete = answer.kitty = true;
    answer.version = c.version;
    EXPECT_EQ(ChooseKittyUpdate(answer, c.environment), c.expected);
  }
}

TEST(PresentationTest, ChoosesOnceAndSaysWhetherItAsked) {
  ProbeAnswer kitty;
  kitty.complete = kitty.kitty = true;
  kitty.version = "kitty(0.38.1)";
  kitty.cell_width = 9;
  kitty.cell_height = 18;
  int asked = 0;
  bool probed = false;
  // `++asked, kitty` uses the comma operator: it counts the call and returns the canned answer.
  // The expected cell, 9x18, comes from the answer, and the text area stays 0x0 because the answer
  // reports none.
  const Presentation chosen = ChoosePresentation(
      "auto", {}, [&] { return ++asked, kitty; }, probed);
  EXPECT_EQ(chosen,
            (Presentation{GraphicsKind::kKitty, KittyUpdate::kOneChunkEdits, {9, 18, 0, 0}}));
  EXPECT_TRUE(probed);
  EXPECT_EQ(asked, 1);

  // With no setting and a non-empty first environment field, as in the tmux rows of the chooser
  // tests, the result is braille without calling the probe. So probed is set back to false and
  // asked stays at 1.
  const Presentation in_tmux = ChoosePresentation(
      nullptr, {"/tmp/tmux-0/default,1,0", "", ""}, [&] { return ++asked, kitty; }, probed);
  EXPECT_EQ(in_tmux.kind, GraphicsKind::kBraille);
  EXPECT_FALSE(probed);
  EXPECT_EQ(asked, 1);

  // xterm.js, 100 columns of 8.43 pixels: the cell told rounded, the text
  // area as it is, scaled to the screen's 80 columns.
  ProbeAnswer web;
  web.complete = web.sixel = true;
  web.cell_width = 8;
  web.cell_height = 16;
  web.area_width = 843;
  web.area_height = 480;
  web.columns = 100;
  web.rows = 30;
  // The width traces as 843 * 80 / 100 = 674.4, kept as 674. The height of 400 is 25 rows of the
  // 16-pixel cell, out of 480 pixels for 30 rows. The cell itself is kept as told, 8x16.
  const Presentation sixel = ChoosePresentation(
      "auto", {}, [&] { return web; }, probed);
  EXPECT_EQ(sixel,
            (Presentation{GraphicsKind::kSixel, KittyUpdate::kWholeFrames, {8, 16, 674, 400}}));
  EXPECT_EQ(PresentationText(sixel), "sixel,8x16,674x400");
}

TEST(PresentationTest, CrossesTheSwitchInTheEnvironment) {
  // The rows show the form: the edits flavour writes as "kitty-edits", whole-frame kitty with no
  // geometry as bare "kitty", and the area part appears only when it is non-zero.
  const std::vector<std::pair<Presentation, std::string>> round_trips = {
      {{GraphicsKind::kKitty, KittyUpdate::kOneChunkEdits, {8, 16, 0, 0}}, "kitty-edits,8x16"},
      {{GraphicsKind::kKitty, KittyUpdate::kWholeFrames, {}}, "kitty"},
      {{GraphicsKind::kSixel, KittyUpdate::kWholeFrames, {6, 13, 0, 0}}, "sixel,6x13"},
      {{GraphicsKind::kSixel, KittyUpdate::kWholeFrames, {8, 16, 674, 400}}, "sixel,8x16,674x400"},
      {{GraphicsKind::kBraille, KittyUpdate::kWholeFrames, {}}, "braille"},
  };
  for (const auto& [presentation, text] : round_trips) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PresentationText(presentation), text);
    EXPECT_EQ(ParsePresentation(text.c_str()), presentation);
  }
  // Refused here: an empty or unknown kind, wrong case, a leading space, a missing or extra
  // dimension, trailing text, a negative area, and a cell 3 or 100 pixels wide.
  // "sixel,8x16,100x100" shows that a well-formed area can still be refused.
  for (const char* malformed : {"", "pixels", "sixel,", "sixel,8", "sixel,8x14x2", "sixel,100x100",
                                "sixel,3x14", "kitty,8x14junk", "Sixel", " sixel", "sixel,8x16,",
                                "sixel,8x16,674", "sixel,8x16,674x400x1", "sixel,8x16,100x100",
                                "sixel,8x16,-674x400", "sixel,8x16,674x400junk"}) {
    SCOPED_TRACE(malformed);
    EXPECT_FALSE(ParsePresentation(malformed).has_value());
  }
  // A null text also gives no value.
  EXPECT_FALSE(ParsePresentation(nullptr).has_value());
}

TEST(PresentationTest, AsksToGrowOnlyWhereTheWindowGrows) {
  // Growing is asked for with an empty environment or with a third field such as "vscode". It is
  // not asked for when the first field holds a tmux path or the second field is set.
  EXPECT_TRUE(AsksToGrow({}));
  EXPECT_TRUE(AsksToGrow({"", "", "vscode"}));
  EXPECT_FALSE(AsksToGrow({"/tmp/tmux-0/default,1,0", "", ""}));
  EXPECT_FALSE(AsksToGrow({"", "221203", ""}));
}

}  // namespace
}  // namespace corvan
