// The yardstick for start-up: the least a full-screen ncursesw program
// does. It takes the terminal, draws one line, and waits for a key.
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  mvaddstr(0, 0, "Bare ncursesw program ready");
  refresh();
  getch();
  endwin();
  return 0;
}
