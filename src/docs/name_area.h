// The name area of the file routines: room for 79 characters of a file
// name and a terminating zero byte, as the DOS file services take names.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace corvan {

// An 80-byte name area.
using NameArea = std::array<char, 80>;

// Copies name into area, stopping before its first zero byte, after 79
// characters or at its end, then a zero byte; returns the name it holds.
std::string_view CopyToNameArea(const std::string& name, NameArea& area);

}  // namespace corvan
