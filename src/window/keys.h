// Keys typed into the window as a PC keyboard typed them to the program:
// the keys that type no text (Esc, Enter, Backspace, Tab, the cursor and
// editing keys, F1-F12, and Ctrl with a letter) sent as an xterm sends
// them; keys that type text arrive as text input.
#pragma once

#include <SDL2/SDL.h>

#include "window/terminal_screen.h"

namespace corvan::window {

// Sends a pressed key to the terminal; false when it is not such a key
// (its text, if any, comes as text input). Alt with a letter or digit is
// sent here as Esc and the character, as xterm sends it; the text input the
// same key brings must then be dropped.
bool SendKey(const SDL_KeyboardEvent& event, TerminalScreen& screen);

// Whether the key is Alt with a letter or digit, whose text input is dropped.
bool IsAltCharacter(const SDL_KeyboardEvent& event);

}  // namespace corvan::window
