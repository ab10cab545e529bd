// Whole files for tests: written with exactly the given bytes, read back
// whole.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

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

}  // namespace corvan::testing
