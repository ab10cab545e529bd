// End-to-end test of the whole-second pauses after an animation, run in a
// pseudo-terminal: in screen mode 9 the exit screen's split boxes pace
// their frames by deadline, and keys typed during them (P, then a key for
// the paper) start the registration form at once. Its printer takes its
// time; the form's pauses of 2 and 3 seconds still last their full length
// after it, however close behind the animation they come.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>

#include "temp_folder.h"
#include "terminal_session.h"
#include "test_files.h"

namespace corvan {
namespace {

using namespace e2e;

// How long the printer holds the form back.
constexpr milliseconds kPrinterHold{1500};
// A pause is never cut short; this much is left for the clock's grain.
constexpr milliseconds kGrain{100};

// Waits until the terminal's output has been quiet a while.
void Settle(TerminalSession& session) { ASSERT_TRUE(session.PumpUntilQuiet(milliseconds{300})); }

// Waits for the next output and tells when it came.
Clock::time_point NextOutput(TerminalSession& session) {
  const Clock::time_point deadline = Clock::now() + milliseconds{10000};
  while (Clock::now() < deadline) {
    if (session.PumpFor(milliseconds{5}) > 0) return Clock::now();
  }
  return Clock::time_point::max();
}

// Waits until the local clock's seconds end in 4 to 7, when the exit screen
// chooses the split boxes and has time to spare for the choice.
void WaitForTheSplitBoxesSecond() {
  for (;;) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (local.tm_sec % 10 >= 4 && local.tm_sec % 10 <= 7) return;
    usleep(50000);
  }
}

TEST(PausesTest, WholeSecondPausesAfterAnAnimationKeepTheirLength) {
  testing::TempFolder folder;
  testing::WriteControlFile(9);
  // A printer that has a reader but no room: the form waits in it until
  // the test takes the bytes.
  ASSERT_EQ(mkfifo("lp", 0600), 0);
  const int printer = open("lp", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(printer, 0);
  const int filler = open("lp", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  const std::string block(4096, '#');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  while (write(filler, "#", 1) > 0) {
  }
  close(filler);

  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder.path(), "xterm-256color",
                {"CORVAN_GRAPHICS=braille", "CORVAN_PRINTER=file:lp"});
  ASSERT_NO_FATAL_FAILURE(Settle(session));
  WaitForTheSplitBoxesSecond();
  // Q: the exit screen and its animation; P and a key typed meanwhile.
  session.Type("q");
  session.Type("p ");
  session.PumpFor(kPrinterHold + milliseconds{1000});  // the animation and the held form

  // The printer takes the form: 2 seconds, then the message, then 3 more
  // before the title screen.
  const Clock::time_point printed = Clock::now();
  char buffer[65536];
  while (read(printer, buffer, sizeof buffer) > 0) {
  }
  const Clock::time_point complete = NextOutput(session);
  EXPECT_GE(complete - printed, milliseconds{2000} - kGrain) << "the 2-second pause was cut short";
  ASSERT_NO_FATAL_FAILURE(Settle(session));
  const Clock::time_point title = NextOutput(session);
  EXPECT_GE(title - complete, milliseconds{3000} - kGrain) << "the 3-second pause was cut short";
  while (read(printer, buffer, sizeof buffer) > 0) {
  }
  close(printer);

  ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
  ASSERT_TRUE(session.WaitForExit());
  ExpectTerminalRestored(session);
}

}  // namespace
}  // namespace corvan
