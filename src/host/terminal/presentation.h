// The presentation of the graphics modes for a session: kitty graphics
// (whole frames, or one-chunk edits besides where the terminal applies
// them reliably), sixel or braille, with the cell and screen sizes the
// terminal told.
// It is chosen once, when the session's first run starts in a graphics
// mode, and travels across every program switch in CORVAN_PRESENTATION,
// so that the program started by a switch never asks the terminal again
// (it would be asking inside the synchronized update the switch holds
// open, which some terminals answer only after it ends).
//
// Kitty graphics edits (a=f) are sent only to kitty from version 0.37 on:
// earlier versions garble an edit sent in several chunks, and the program
// sends none, but the safe choice for them is whole frames; Konsole
// answers the query with OK but ignores edits; every other terminal that
// answers OK (WezTerm, Ghostty, the unknown) gets whole frames, which any
// implementation of the protocol shows right.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/graphics/kitty_image.h"
#include "host/terminal/terminal_probe.h"

namespace corvan {

// The variable that hands the presentation to the next program.
inline constexpr const char* kPresentationVariable = "CORVAN_PRESENTATION";

struct Presentation {
  GraphicsKind kind = GraphicsKind::kBraille;
  KittyUpdate kitty_update = KittyUpdate::kWholeFrames;
  // The cell size (4-64 pixels a side) and the pixels of 80x25 cells that
  // the terminal told; 0 for what it did not.
  TerminalPixels pixels;
  bool operator==(const Presentation&) const = default;
};

// What the environment says about the terminal; empty when unset.
struct TerminalEnvironment {
  std::string_view tmux;
  std::string_view konsole_version;
  std::string_view term_program;
};

// The environment of this process.
TerminalEnvironment ProcessTerminalEnvironment();

// True when a terminal smaller than the screen is asked to grow: never
// inside tmux (the pane is not a window), nor in Konsole, which takes the
// request and reports the new size but keeps its window as it was, so
// that the screen's first row would be out of sight and no notice shown.
bool AsksToGrow(const TerminalEnvironment& environment);

// How kitty graphics are best sent to the terminal that answered so.
KittyUpdate ChooseKittyUpdate(const ProbeAnswer& answer, const TerminalEnvironment& environment);

// Chooses from CORVAN_GRAPHICS (setting, may be null) and the
// environment, calling probe when the terminal must be asked; probed is
// set when it was.
Presentation ChoosePresentation(const char* setting, const TerminalEnvironment& environment,
                                const std::function<ProbeAnswer()>& probe, bool& probed);

// The presentation as the variable holds it: "kitty-edits,8x14",
// "kitty", "sixel,6x13", "sixel,8x16,674x400" (cell, then screen),
// "braille".
std::string PresentationText(const Presentation& presentation);

// Reads the variable's value; nullopt when missing or malformed.
std::optional<Presentation> ParsePresentation(const char* text);

}  // namespace corvan
