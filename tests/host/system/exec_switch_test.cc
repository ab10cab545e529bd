// The program switch by exec, seen from the program it starts: every signal
// at its default action and none blocked, whatever this program ignored or
// blocked (SIGPIPE and SIGXFSZ are ignored while it prints), and
// CORVAN_LAUNCHER naming this program's file by an absolute path.
#include "host/system/exec_switch.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "temp_folder.h"
#include "test_files.h"

namespace corvan {
namespace {

// A main module that writes down the signal state and the launcher it got.
constexpr char kReportingMainModule[] =
    "#!/bin/sh\n"
    "grep -E '^Sig(Ign|Blk):' /proc/self/status > signals\n"
    "printf '%s' \"$CORVAN_LAUNCHER\" > launcher\n";

TEST(ExecSwitchTest, TheMainModuleStartsWithDefaultSignalsAndTheLauncherPath) {
  testing::TempFolder folder;
  testing::WriteFile("CVMain.ovl", kReportingMainModule);
  ASSERT_EQ(chmod("CVMain.ovl", 0755), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGTERM);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    ExecSwitch program_switch(nullptr);
    program_switch.SwitchProgram("cvmain.ovl", HandOffBlock{69, "09:30:00", 0});
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  // The masks as /proc shows them: bit n-1 stands for signal n.
  const std::string signals = testing::ReadWholeFile("signals");
  unsigned long long blocked_mask = ~0ULL, ignored_mask = ~0ULL;
  ASSERT_EQ(std::sscanf(signals.c_str(), "SigBlk: %llx SigIgn: %llx", &blocked_mask, &ignored_mask),
            2)
      << signals;
  EXPECT_EQ(blocked_mask, 0u) << signals;
  // The C library's own signals cannot be changed by a program; the ones
  // this program ignored must be back at their defaults.
  for (int signal_number : {SIGPIPE, SIGXFSZ, SIGINT}) {
    EXPECT_EQ(ignored_mask & (1ULL << (signal_number - 1)), 0u) << "signal " << signal_number;
  }
  const std::string launcher = testing::ReadWholeFile("launcher");
  EXPECT_TRUE(std::filesystem::path(launcher).is_absolute()) << launcher;
  EXPECT_TRUE(std::filesystem::equivalent(launcher, "/proc/self/exe")) << launcher;
}

}  // namespace
}  // namespace corvan
