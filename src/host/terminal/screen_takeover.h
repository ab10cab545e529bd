// What a program sends when it takes over a terminal from another one, or
// lets it go: the terminal type's own sequence that puts the cursor home,
// for a program that takes over a screen without knowing where the cursor
// was left (curses believes it home and writes every row from there; in
// terminal types without background-colour erase it clears with blanks,
// and a first blank row written at the bottom-right corner would scroll
// the screen).
#pragma once

#include <string>

namespace corvan {

// The bytes that put the cursor in the top-left cell, by the terminal
// type's entry (curses must have read it): its home, or its cursor
// addressing to 0, 0; empty when it has neither.
std::string CursorHomeBytes();

}  // namespace corvan
