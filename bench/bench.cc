// The benchmark behind `make bench`: it runs the program as a user would,
// in 80x25 pseudo-terminals, and measures each figure side by side with a
// yardstick taken in the same run (runs interleaved, medians reported):
// start to the complete welcome screen against a bare ncursesw program,
// processor time at every waiting screen, a 100 MB documentation print
// against cat, the viewer on a 1 GB documentation file against less, the
// split-box animation against its 54 x 15 ms, and peak memory. It prints
// one table; it asserts nothing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher/control_file.h"
#include "pty_process.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
using std::chrono::duration;

constexpr milliseconds kPatience{20000};
constexpr int kStartRuns = 41;
constexpr int kPrintRuns = 5;
constexpr int kViewerRuns = 5;
constexpr int kAnimationRuns = 3;
constexpr long kPrintBytes = 100L * 1000 * 1000;
constexpr long kViewerFileBytes = 1L << 30;
constexpr int kIdleSeconds = 5;
constexpr double kFramePause_ms = 15;
constexpr int kAnimationFrames = 54;
// Output pieces further apart than this belong to different frames.
constexpr milliseconds kFrameGap{8};

const std::string kWelcomeComplete = "Begin CV-MBY )";

// One line of the table.
struct Row {
  std::string measure;
  std::string program;
  std::string yardstick;
  std::string verdict;
};

// One number in the given printf format.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A span in milliseconds.
double Milliseconds(Clock::duration span) { return duration<double, std::milli>(span).count(); }

// The middle value (the mean of the two middle ones for an even count).
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// value / yardstick, with the target ratio beside it.
std::string Ratio(double value, double yardstick, double limit) {
  const double ratio = yardstick > 0 ? value / yardstick : 0;
  return Format("%.2fx", ratio) + Format(" (target <= %.1fx)", limit);
}

// Ends the benchmark with a reason.
void Fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

// The paths of the programs measured, from the command line.
struct Programs {
  std::string corvan;
  std::string bare;
  std::string documentation;  // the shipped data folder
};

// A folder with a control file (screen mode as given) and the shipped
// documentation.
fs::path MakeFolder(const fs::path& root, const std::string& name, const Programs& programs,
                    int16_t screen_mode) {
  const fs::path folder = root / name;
  fs::create_directories(folder);
  corvan::ControlRecord record = corvan::DefaultControlRecord("01-01-2026", "");
  record.screenMode = screen_mode;
  const corvan::ControlRecordBytes bytes = corvan::EncodeControlRecord(record);
  std::ofstream(folder / corvan::kControlFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const char* file : {"Read.me", "Corvan.Doc"}) {
    fs::copy_file(fs::path(programs.documentation) / file, folder / file,
                  fs::copy_options::overwrite_existing);
  }
  return folder;
}

// The program, started in folder with extra environment settings.
Launch Program(const Programs& programs, const fs::path& folder,
               std::vector<std::string> environment = {}) {
  return Launch{{programs.corvan}, folder.string(), std::move(environment)};
}

// A hand-off that opens the exit screen.
std::string ExitHandOff() { return "CORVAN_HANDOFF=96,09:00:00,0"; }

// ---- Start and peak memory at the welcome screen ----

// What one start showed: milliseconds from the start to the text on the
// screen, the processor time until then, and peak memory.
struct StartFigures {
  double wall_ms;
  double cpu_ms;
  long peak_kb;
};

// Starts the launch and times it to the text on its screen.
StartFigures TimeToText(const Launch& launch, const std::string& text) {
  PtyProcess process(launch);
  const auto shown = process.WaitForText(text, kPatience);
  if (!shown) Fail("no \"" + text + "\" from " + launch.argv[0] + ":\n" + process.ScreenText());
  return {Milliseconds(*shown - process.started()), process.output().back().cpu_ns / 1e6,
          process.PeakMemoryKb()};
}

// Start and peak memory at the welcome screen, interleaved with the bare program.
void MeasureStart(const Programs& programs, const fs::path& root, std::vector<Row>& table) {
  const fs::path folder = MakeFolder(root, "start", programs, 0);
  std::vector<double> program_ms, bare_ms, program_cpu_ms, bare_cpu_ms;
  long program_kb = 0, bare_kb = 0;
  for (int run = 0; run < kStartRuns; ++run) {
    const StartFigures bare =
        TimeToText(Launch{{programs.bare}, folder.string(), {}}, "Bare ncursesw program ready");
    const StartFigures mine = TimeToText(Program(programs, folder), kWelcomeComplete);
    bare_ms.push_back(bare.wall_ms);
    program_ms.push_back(mine.wall_ms);
    bare_cpu_ms.push_back(bare.cpu_ms);
    program_cpu_ms.push_back(mine.cpu_ms);
    bare_kb = bare.peak_kb;
    program_kb = mine.peak_kb;
  }
  const double mine = Median(program_ms), bare = Median(bare_ms);
  table.push_back({"Start to the complete welcome screen", Format("%.2f ms", mine),
                   Format("%.2f ms bare ncursesw", bare), Ratio(mine, bare, 1.3)});
  const double mine_cpu = Median(program_cpu_ms), bare_cpu = Median(bare_cpu_ms);
  table.push_back({"  processor time until then", Format("%.2f ms", mine_cpu),
                   Format("%.2f ms bare ncursesw", bare_cpu),
                   Format("%.2fx", bare_cpu > 0 ? mine_cpu / bare_cpu : 0)});
  table.push_back({"Peak memory at the welcome screen", Format("%.0f kB", program_kb),
                   Format("%.0f kB bare ncursesw", bare_kb),
                   Format("%.2fx", static_cast<double>(program_kb) / bare_kb)});
}

// ---- Processor time at the waiting screens ----

struct Waiting {
  std::string name;
  std::unique_ptr<PtyProcess> process;
  long ticks_before = 0;
};

// Processor ticks over the same 5 s at each waiting screen and the bare program.
void MeasureIdle(const Programs& programs, const fs::path& root, std::vector<Row>& table) {
  const fs::path folder = MakeFolder(root, "idle", programs, 0);
  std::vector<Waiting> screens;
  const auto add = [&](std::string name, Launch launch, std::string keys, std::string text) {
    auto process = std::make_unique<PtyProcess>(launch);
    if (!keys.empty()) {
      if (!process->WaitForText(kWelcomeComplete, kPatience)) Fail("no welcome for " + name);
      process->Type(keys);
    }
    if (!process->WaitForText(text, kPatience)) Fail("no " + name + ":\n" + process->ScreenText());
    screens.push_back({std::move(name), std::move(process), 0});
  };
  add("bare", Launch{{programs.bare}, folder.string(), {}}, "", "Bare ncursesw program ready");
  add("welcome", Program(programs, folder), "", kWelcomeComplete);
  add("title", Program(programs, folder), "B", "Active File is:");
  add("exit", Program(programs, folder, {ExitHandOff()}), "", "Bye for Now");
  add("viewer prompt", Program(programs, folder), "V", "Press any Key to View Next Page");
  add("printer wait", Program(programs, folder, {"CORVAN_PRINTER=none"}), "P",
      "Printer is not Ready");
  for (Waiting& screen : screens) screen.ticks_before = screen.process->CpuTicks();
  const Clock::time_point end = Clock::now() + std::chrono::seconds(kIdleSeconds);
  while (Clock::now() < end) {
    for (Waiting& screen : screens) screen.process->Pump(milliseconds(0));
    std::this_thread::sleep_for(milliseconds(50));
  }
  const long bare_ticks = screens[0].process->CpuTicks() - screens[0].ticks_before;
  for (size_t i = 1; i < screens.size(); ++i) {
    const long ticks = screens[i].process->CpuTicks() - screens[i].ticks_before;
    table.push_back({"CPU ticks over 5 s: " + screens[i].name, std::to_string(ticks),
                     std::to_string(bare_ticks) + " bare ncursesw", "target 0"});
  }
}

// ---- The 100 MB print ----

// Runs a command to its end with standard output into a file.
double TimeCommand(const std::vector<std::string>& argv, const fs::path& folder,
                   const fs::path& output) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> pointers;
    for (const std::string& text : argv) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(argv[0] + " failed");
  return Milliseconds(Clock::now() - start);
}

// Fills the documentation file with copies of the shipped one up to bytes.
void GrowDocumentation(const fs::path& file, const fs::path& shipped, long bytes) {
  std::ifstream in(shipped, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (long written = 0; written < bytes; written += static_cast<long>(text.size())) {
    out.write(text.data(), static_cast<std::streamsize>(
                               std::min<long>(static_cast<long>(text.size()), bytes - written)));
  }
}

// The 100 MB documentation print against cat, interleaved.
void MeasurePrint(const Programs& programs, const fs::path& root, std::vector<Row>& table) {
  const fs::path folder = MakeFolder(root, "print", programs, 0);
  GrowDocumentation(folder / "Corvan.Doc", fs::path(programs.documentation) / "Corvan.Doc",
                    kPrintBytes);
  const fs::path printouts = folder / "printouts";
  std::vector<double> program_ms, cat_ms;
  long peak_kb = 0, printed_bytes = 0;
  for (int run = 0; run < kPrintRuns; ++run) {
    fs::remove_all(printouts);
    fs::create_directories(printouts);
    cat_ms.push_back(TimeCommand({"cat", "Read.me", "Corvan.Doc"}, folder, printouts / "cat.prn"));
    fs::remove_all(printouts);
    PtyProcess process(Program(programs, folder, {"CORVAN_PRINTER=dir:printouts"}));
    if (!process.WaitForText(kWelcomeComplete, kPatience)) Fail("no welcome for the print");
    process.Type("P");
    if (!process.WaitForText("to Begin or", kPatience)) Fail("no print prompt");
    const Clock::time_point begin = Clock::now();
    process.Type("B");
    if (!process.WaitForText("appears to be Successful", milliseconds(120000))) {
      Fail("the print did not succeed:\n" + process.ScreenText());
    }
    program_ms.push_back(Milliseconds(process.output().back().time - begin));
    peak_kb = process.PeakMemoryKb();
    printed_bytes = 0;
    for (const auto& entry : fs::directory_iterator(printouts)) {
      printed_bytes += static_cast<long>(entry.file_size());
    }
  }
  fs::remove_all(printouts);
  const double mine = Median(program_ms), cat = Median(cat_ms);
  table.push_back({"Print of 100 MB to the capture folder", Format("%.0f ms", mine),
                   Format("%.0f ms cat", cat), Ratio(mine, cat, 1.3)});
  table.push_back({"  peak memory while printing / bytes printed", Format("%.0f kB", peak_kb),
                   Format("%.0f bytes", printed_bytes), ""});
}

// ---- The viewer on a 1 GB file ----

void MeasureViewer(const Programs& programs, const fs::path& root, std::vector<Row>& table) {
  const fs::path folder = MakeFolder(root, "viewer", programs, 0);
  const std::string first_words = "One line of a gigabyte without a line end";
  { std::ofstream(folder / "Corvan.Doc", std::ios::binary | std::ios::trunc) << first_words; }
  fs::resize_file(folder / "Corvan.Doc", kViewerFileBytes);  // the rest reads as zero bytes
  std::vector<double> program_ms, less_ms;
  long program_kb = 0, less_kb = 0;
  for (int run = 0; run < kViewerRuns; ++run) {
    {
      PtyProcess less(Launch{{"/usr/bin/less", "-f", "Corvan.Doc"}, folder.string(), {}});
      const auto shown = less.WaitForText(first_words, kPatience);
      if (!shown) Fail("less did not show the file");
      less_ms.push_back(Milliseconds(*shown - less.started()));
      less_kb = less.PeakMemoryKb();
      less.Type("q");
    }
    PtyProcess process(Program(programs, folder));
    if (!process.WaitForText(kWelcomeComplete, kPatience)) Fail("no welcome for the viewer");
    const Clock::time_point begin = Clock::now();
    process.Type("V");
    // The first page ends at the page prompt, or at the end message when
    // the whole file fits on it.
    if (!process.WaitForAnyText({"End of Summary Documentation", "Press any Key to View Next"},
                                milliseconds(120000))) {
      Fail("the viewer did not show its first page:\n" + process.ScreenText());
    }
    program_ms.push_back(Milliseconds(process.output().back().time - begin));
    program_kb = process.PeakMemoryKb();
  }
  table.push_back({"Viewer: first page of a 1 GB one-line file",
                   Format("%.0f ms", Median(program_ms)), Format("%.0f ms less", Median(less_ms)),
                   ""});
  table.push_back({"  peak memory of the viewer", Format("%.0f kB", program_kb),
                   Format("%.0f kB less", less_kb), ""});
}

// ---- The split-box animation ----

// Waits until the seconds of the clock end in 4-8, so that the exit screen
// chooses the split boxes and its first second does not run out.
void WaitForSplitBoxSecond() {
  for (;;) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int units = local.tm_sec % 10;
    if (units >= 4 && units <= 8) return;
    std::this_thread::sleep_for(milliseconds(100));
  }
}

// The duration from the first frame to the screen drawn after the last
// one, and the bytes sent for the frames.
std::pair<double, long> RunAnimation(const Programs& programs, const fs::path& folder,
                                     const std::string& presentation) {
  WaitForSplitBoxSecond();
  PtyProcess process(Program(programs, folder, {ExitHandOff(), "CORVAN_GRAPHICS=" + presentation}));
  process.WaitForQuiet(milliseconds(1500), kPatience);
  const std::vector<OutputPiece>& output = process.output();
  if (output.empty()) Fail("no animation output");
  // The screen after the animation is the last burst of output.
  size_t last = output.size() - 1;
  while (last > 0 && output[last].time - output[last - 1].time < kFrameGap) --last;
  long bytes = 0;
  for (size_t i = 0; i < last; ++i) bytes += static_cast<long>(output[i].bytes.size());
  return {Milliseconds(output[last].time - output.front().time), bytes};
}

// The split-box animation in sixel and braille, interleaved.
void MeasureAnimation(const Programs& programs, const fs::path& root, std::vector<Row>& table) {
  const fs::path folder = MakeFolder(root, "animation", programs, 9);
  const double planned_ms = kAnimationFrames * kFramePause_ms;
  std::vector<double> sixel_ms, braille_ms;
  long sixel_bytes = 0, braille_bytes = 0;
  for (int run = 0; run < kAnimationRuns; ++run) {
    const auto [sixel, sixel_sent] = RunAnimation(programs, folder, "sixel");
    const auto [braille, braille_sent] = RunAnimation(programs, folder, "braille");
    sixel_ms.push_back(sixel);
    braille_ms.push_back(braille);
    sixel_bytes = sixel_sent;
    braille_bytes = braille_sent;
  }
  const auto verdict = [&](double ms) {
    return Format("%+.1f%%", 100 * (ms - planned_ms) / planned_ms) + " (target within 5%)";
  };
  const std::string yardstick = Format("%.0f ms (54 x 15 ms)", planned_ms);
  table.push_back({"Split-box animation, sixel", Format("%.0f ms", Median(sixel_ms)), yardstick,
                   verdict(Median(sixel_ms))});
  table.push_back({"  bytes sent, sixel", std::to_string(sixel_bytes), "", ""});
  table.push_back({"Split-box animation, braille", Format("%.0f ms", Median(braille_ms)), yardstick,
                   verdict(Median(braille_ms))});
  table.push_back({"  bytes sent, braille", std::to_string(braille_bytes), "", ""});
}

// Prints the table as Markdown.
void PrintTable(const std::vector<Row>& table) {
  std::printf("\n| %-46s | %-14s | %-26s | %-26s |\n", "Measure", "Corvan", "Yardstick", "");
  std::printf("|%s|%s|%s|%s|\n", std::string(48, '-').c_str(), std::string(16, '-').c_str(),
              std::string(28, '-').c_str(), std::string(28, '-').c_str());
  for (const Row& row : table) {
    std::printf("| %-46s | %-14s | %-26s | %-26s |\n", row.measure.c_str(), row.program.c_str(),
                row.yardstick.c_str(), row.verdict.c_str());
  }
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s CORVAN BARE DATA_FOLDER [WORK_FOLDER [STEP...]]\n", argv[0]);
    return 2;
  }
  const Programs programs{fs::absolute(argv[1]), fs::absolute(argv[2]), fs::absolute(argv[3])};
  const fs::path root = fs::absolute(argc > 4 ? argv[4] : "bench-work");
  fs::remove_all(root);
  fs::create_directories(root);
  std::vector<Row> table;
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"start", [&] { MeasureStart(programs, root, table); }},
      {"waiting screens", [&] { MeasureIdle(programs, root, table); }},
      {"print", [&] { MeasurePrint(programs, root, table); }},
      {"viewer", [&] { MeasureViewer(programs, root, table); }},
      {"animation", [&] { MeasureAnimation(programs, root, table); }},
  };
  const std::vector<std::string> chosen(argv + std::min(argc, 5), argv + argc);
  for (const auto& [name, step] : steps) {
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), name) == chosen.end()) continue;
    std::fprintf(stderr, "bench: %s ...\n", name);
    step();
  }
  fs::remove_all(root);
  PrintTable(table);
  return 0;
}
