// Copying file names into a name area.
#include "docs/name_area.h"

namespace corvan {

// Copies up to 79 characters, ending at a zero byte, and terminates.
std::string_view CopyToNameArea(const std::string& name, NameArea& area) {
  size_t length = 0;
  while (length < area.size() - 1 && length < name.size() && name[length] != '\0') {
    area[length] = name[length];
    ++length;
  }
  area[length] = '\0';
  return std::string_view(area.data(), length);
}

}  // namespace corvan
