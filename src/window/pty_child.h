// The command the window runs, in a pseudo-terminal of 80x25 cells of 8x14
// pixels, as the session leader of its own session. Its environment is the
// window's with the terminal type, the graphics presentation the window
// draws, and no inherited size or multiplexer.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace corvan::window {

class PtyChild {
 public:
  // Starts argv; false (with errno's reason in error) when it cannot.
  bool Start(const std::vector<std::string>& argv, std::string& error);
  ~PtyChild();

  int master() const { return master_; }
  pid_t pid() const { return pid_; }

  // Writes all of bytes to the terminal (keys, answers).
  void Write(std::string_view bytes) const;
  // Sends the session the hang-up signal, as a terminal's closing does.
  void HangUp() const;
  // Closes the terminal: a child that kept on after the signal finds it gone.
  void Close();
  // Waits for the child and gives its status as a shell would: the exit
  // code, or 128 + the signal that ended it.
  int Wait() const;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};

// The command run when none is given: the corvan command beside this
// program, else corvan from the PATH.
std::string DefaultCommand();

}  // namespace corvan::window
