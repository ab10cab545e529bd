// What the program switch needs of the terminal: handing it over to the
// program that replaces this one, and taking it back when the switch did
// not happen. The terminal host realises it; the switch never sees more.
#pragma once

namespace corvan {

class TerminalHandover {
 public:
  virtual ~TerminalHandover() = default;
  // Hands the terminal to the next program, its screen still showing.
  virtual void HandOver() = 0;
  // Undoes what HandOver left pending when the switch failed.
  virtual void TakeBack() = 0;
};

}  // namespace corvan
