// Fuzz target: DOS text lines and the documentation viewer's paging. The
// input is the documentation file. Every line comes back as an 80-character
// field of printable characters, and the viewer pages through the file to
// its end (each key turns a page) and comes back to the welcome screen.
#include <cstdint>
#include <string>

#include "console/console.h"
#include "docs/doc_viewer.h"
#include "docs/text_lines.h"
#include "fuzz_check.h"
#include "host/testing/headless_host.h"
#include "launcher/start_up.h"

namespace {

// Reads every line of the bytes and checks its field.
void CheckLines(const std::string& bytes) {
  using namespace corvan;
  using fuzz::Check;
  fuzz::MemoryFiles files;
  files.Put("Corvan.Doc", bytes);
  FileError error;
  auto file = files.Open("Corvan.Doc", FileAccess::kRead, error);
  TextLineReader reader(*file);
  size_t lines = 0;
  while (!reader.AtEnd()) {
    const std::string field = reader.ReadLineField();
    Check(field.size() == kLineFieldWidth, "a field is 80 characters");
    for (char ch : field) {
      const auto byte = static_cast<uint8_t>(ch);
      Check(byte >= 32 && byte != 127, "control bytes show as blanks");
    }
    Check(++lines <= bytes.size(), "each line takes at least one byte");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvan;
  using fuzz::Check;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckLines(bytes);

  fuzz::MemoryFiles files;
  files.Put("Corvan.Doc", bytes);
  HeadlessHost host;
  // Enough keys for every page and the end message.
  host.Type(std::string(size / 20 + 2, ' '));
  Console console(host);
  Program program(console, files);
  std::string failure;
  PrepareRun(program, failure);
  Check(failure.empty(), "the run is prepared");
  try {
    Check(DocViewer(program) == NextStep::WelcomeScreen, "the viewer returns to the welcome");
  } catch (const KeysExhausted&) {
    Check(false, "the viewer asks for no more keys than pages");
  }
  return 0;
}
