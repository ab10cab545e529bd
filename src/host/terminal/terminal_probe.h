// Which way a terminal shows the graphics modes. CORVAN_GRAPHICS chooses:
// "kitty", "sixel" or "braille" force one; "auto" (or unset, or anything
// else) asks the terminal once, at start, whether it takes kitty graphics
// (the protocol's own query), for its cell and text area sizes, its name
// and version (XTVERSION), its secondary and its primary device
// attributes, and takes kitty graphics when it says OK, sixel when the
// attributes name it, braille otherwise and always inside tmux. The name
// and the secondary attributes tell how kitty graphics are best sent
// (presentation.h). The question and its answers are plain escape
// sequences on the terminal's file descriptors, read until a short
// deadline and framed by the input framer; each kind of answer is read in
// ReadAnswer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/graphics/graphics_presenter.h"

namespace corvan {

// What the terminal said.
struct ProbeAnswer {
  // The device attributes came (they end every answer).
  bool complete = false;
  // The device attributes list sixel graphics (attribute 4).
  bool sixel = false;
  // The terminal answered the kitty graphics query with OK.
  bool kitty = false;
  // The character cell in pixels, when the terminal told it and each side
  // is 4-64 pixels; else 0.
  int cell_width = 0;
  int cell_height = 0;
  // The text area in pixels, when the terminal told it; else 0. With the
  // terminal's size in cells when it was asked (0 when unknown), it tells
  // the cell's width where that is not a whole number of pixels.
  int area_width = 0;
  int area_height = 0;
  int columns = 0;
  int rows = 0;
  // The terminal's name and version as it reports them (XTVERSION), for
  // example "kitty(0.26.5)" or "XTerm(379)"; empty when it did not.
  std::string version;
  // The secondary device attributes: the terminal's type and version
  // numbers; -1 when it did not answer.
  int secondary_type = -1;
  int secondary_version = -1;
  // Bytes that were not part of a whole answer: keys the user typed
  // meanwhile, and the start of an answer cut off by the deadline, for the
  // key decoder (which drops the answer when its rest comes).
  std::string other;
};

// The question: kitty graphics (a query for a 1x1 image, id 31), the cell
// and text area sizes in pixels, the name and version, the secondary device attributes,
// then the primary ones, which every terminal answers, last.
inline constexpr std::string_view kProbeQuestion =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[14t\x1b[>0q\x1b[>c\x1b[c";

// Reads the answers out of what the terminal sent.
ProbeAnswer ParseProbeAnswer(std::string_view bytes);

// Asks the terminal on out_fd and reads in_fd until the device attributes
// come or deadline_ms has passed (a terminal in_fd is put in raw mode
// meanwhile). When the terminal holds a synchronized update open (a
// program handed it over so), the update is ended before the question,
// since some terminals answer nothing until it ends, and opened again
// after the answers.
ProbeAnswer ProbeTerminal(int in_fd, int out_fd, int deadline_ms,
                          bool inside_synchronized_update = false);

// Chooses from CORVAN_GRAPHICS (setting, may be null) and TMUX (may be
// null); probe is called only when the terminal must be asked.
GraphicsKind ChooseGraphics(const char* setting, const char* tmux,
                            const std::function<ProbeAnswer()>& probe);

}  // namespace corvan
