// The hand-off block: the few values that survive the switch between this
// program and the main module, in both directions. Between processes it
// travels in the environment as "status,sessionStart,spare".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvan {

// Set by Launch just before the switch to the main module.
inline constexpr int16_t STATUS_TO_MAIN = 69;
// Set by the main module when it hands back for the exit screen.
inline constexpr int16_t STATUS_EXIT_SCREEN = 96;

// The environment variable that carries the block across a switch.
inline constexpr char kHandOffVariable[] = "CORVAN_HANDOFF";

struct HandOffBlock {
  int16_t status = 0;
  std::string sessionStart;  // HH:MM:SS, or empty at a start with no hand-off
  int16_t spare = 0;
  bool operator==(const HandOffBlock&) const = default;
};

// Reads a block from its environment form. A missing (null) or malformed
// value gives the block of a start with no hand-off: 0, empty, 0.
HandOffBlock ParseHandOff(const char* value);

// The environment form of a block.
std::string FormatHandOff(const HandOffBlock& block);

}  // namespace corvan
