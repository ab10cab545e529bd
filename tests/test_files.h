// Whole files for tests: written with exactly the given bytes, read back
// whole; and a control file with a chosen screen mode.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "launcher/control_file.h"

namespace corvan::testing {

// Writes a file with exactly these bytes.
inline void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The whole content of a file, empty when it is missing.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Writes Corvan.ctl in the current folder, its screen mode setting mode.
inline void WriteControlFile(int16_t mode) {
  ControlRecord record = DefaultControlRecord("12-12-2026", "");
  record.screenMode = mode;
  const ControlRecordBytes bytes = EncodeControlRecord(record);
  WriteFile("Corvan.ctl",
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace corvan::testing
