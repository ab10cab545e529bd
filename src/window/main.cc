// corvan-window: a window showing the PC screen of Corvane - Marrowby,
// which runs the corvan command (or the command given after --) in a
// terminal made for it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "window/pty_child.h"
#include "window/window_session.h"

namespace {

constexpr char kUsage[] =
    "usage: corvan-window [--square-pixels] [-- command [argument...]]\n"
    "Shows the PC screen of Corvane - Marrowby in a window and runs corvan in it.\n"
    "  --square-pixels  show the 640x350 screen with square pixels instead of\n"
    "                   the PC monitor's 4:3 shape\n"
    "  Alt+Enter toggles full screen; select with the mouse to copy,\n"
    "  middle button or Shift+Insert to paste.\n";

}  // namespace

int main(int argc, char** argv) {
  corvan::window::WindowOptions options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") {
      ++i;
      break;
    }
    if (argument == "--square-pixels") {
      options.shape = corvan::window::PixelShape::kSquare;
    } else if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "corvan-window: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  for (; i < argc; ++i) options.command.emplace_back(argv[i]);
  if (options.command.empty()) options.command.push_back(corvan::window::DefaultCommand());
  return corvan::window::RunWindow(options);
}
