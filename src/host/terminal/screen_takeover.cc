// The terminal type's home sequence, read from its terminfo entry.
#include "host/terminal/screen_takeover.h"

#include <curses.h>
#include <term.h>

namespace corvan {
namespace {

// A string capability, or null when the entry lacks it.
const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

}  // namespace

// Home, else cursor addressing: both are absolute.
std::string CursorHomeBytes() {
  if (const char* home = Capability("home"); home != nullptr) return home;
  const char* address = Capability("cup");
  if (address == nullptr) return {};
  const char* moved = tiparm(address, 0, 0);
  return moved == nullptr ? std::string() : std::string(moved);
}

}  // namespace corvan
