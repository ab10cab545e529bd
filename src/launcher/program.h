// The program-wide working values: what start-up sets once and every screen
// and job reads afterwards, with the console, the files, the hand-off block
// and the control record in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "launcher/control_file.h"
#include "launcher/handoff_block.h"
#include "ports/file_service.h"

namespace corvan {

class PrinterPort;
class ProgramSwitch;

// The publisher's name, street and city lines (36 characters each, centred)
// and phone (14 characters).
struct PublisherLines {
  std::string name;
  std::string street;
  std::string city;
  std::string phone;
};

struct Program {
  Program(Console& console_in, FileService& files_in) : console(console_in), files(files_in) {}

  // The foreground colour held in colour slot 1-7.
  int16_t Slot(int slot) const { return colour_slots[slot - 1]; }

  Console& console;
  FileService& files;
  // Printer port 1; set by the program's entry, none in most tests.
  PrinterPort* printer = nullptr;
  HandOffBlock handoff;
  ControlRecord control;

  std::string esc_text;
  std::string spaces41;
  std::string spaces68;
  PublisherLines publisher;
  std::array<int16_t, 7> colour_slots{};
  int16_t screen_mode_setting = 0;
  int16_t frame_attribute = 0;

  // The switch to the main module; set by the program's entry.
  ProgramSwitch* program_switch = nullptr;
  // Set when the run must end with a report and exit status 1 (a program
  // switch that failed).
  std::string failure;
};

}  // namespace corvan
