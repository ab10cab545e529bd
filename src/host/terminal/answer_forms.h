// The forms of what a terminal sends of its own accord or as an answer,
// as opposed to what its keys send: control sequences known by their final
// byte, marker and parameters (device attributes, size, position, status
// and mode reports, focus and mouse events), and control strings known by
// their first bytes (see input_framer.h).
#pragma once

#include <string_view>

#include "host/terminal/input_framer.h"

namespace corvan {

// True for the sequences a terminal sends of its own accord or as an
// answer: they never come from a key.
bool IsAnswer(const ControlSequence& sequence);

// What the head of a control string (the bytes after its introducer so
// far) says of it.
enum class StringHead {
  kAnswer,     // it begins an answer: the rest is the answer's text
  kUndecided,  // it may still begin one
  kTyped,      // no answer begins so: the introducer and the head are keys
};

// Reads the head of a string begun by introducer ('P', ']', '_', '^', 'X').
StringHead ReadStringHead(char introducer, std::string_view head);

}  // namespace corvan
