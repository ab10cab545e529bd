// The program switch: replaces this program by another program file from
// the current folder and hands it the hand-off block. The main module hands
// back the same way, by starting this program again with the block.
#pragma once

#include <string>

#include "launcher/handoff_block.h"

namespace corvan {

class ProgramSwitch {
 public:
  virtual ~ProgramSwitch() = default;
  // Starts program_file in place of this program with block. Returns only
  // when the switch failed, with the reason.
  virtual std::string SwitchProgram(const std::string& program_file, const HandOffBlock& block) = 0;
};

}  // namespace corvan
