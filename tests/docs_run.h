// A run of the program as the documentation and printing tests need it: a
// fresh folder, the headless host, real files, a recording printer and the
// working values start-up sets, plus helpers to write files and read the
// screen back as trimmed text.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "console/screen_text.h"
#include "host/system/posix_files.h"
#include "host/testing/headless_host.h"
#include "host/testing/recording_printer.h"
#include "launcher/start_up.h"
#include "temp_folder.h"
#include "test_files.h"

namespace corvan::testing {

struct DocsRun {
  explicit DocsRun(std::string_view keys = "") : console(host), program(console, files) {
    host.Type(keys);
    std::string failure;
    PrepareRun(program, failure);
    program.printer = &printer;
  }
  TempFolder folder;
  HeadlessHost host;
  PosixFiles files;
  Console console;
  Program program;
  RecordingPrinter printer;
};

// The screen's characters with the blanks at the end of each row removed,
// and the blank rows at the bottom dropped.
inline std::string TrimmedScreen(const Screen& screen) {
  std::istringstream rows(ScreenCharacters(screen));
  std::string text, row, pending;
  while (std::getline(rows, row)) {
    row.erase(row.find_last_not_of(' ') + 1);
    pending += row + "\n";
    if (!row.empty()) text += pending, pending.clear();
  }
  return text;
}

// One row's characters, trimmed at the end.
inline std::string ScreenRow(const Screen& screen, int row) {
  std::istringstream rows(ScreenCharacters(screen));
  std::string line;
  for (int i = 0; i < row; ++i) std::getline(rows, line);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace corvan::testing
