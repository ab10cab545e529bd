// The optional modules: where they are looked for, that the build's own
// modules load with their tables, and that a missing or mismatched module
// gives no table and a message naming the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/optional_module.h"
#include "modules/cups/cups_module.h"
#include "modules/pdf/pdf_module.h"
#include "modules/png/png_module.h"
#include "modules/sixel/sixel_module.h"

namespace corvan {
namespace {

// Three folders are tried in order: the program's own folder, libexec/corvan under the folder
// above it, and that folder above. /usr/bin/corvan gives /usr/bin, /usr/libexec/corvan and /usr.
// An empty program path gives no folders.
TEST(ModuleFoldersTest, BesideTheProgramThenLibexecThenOneFolderUp) {
  struct Case {
    std::string program;
    std::vector<std::string> folders;
  };
  const std::vector<Case> cases = {
      {"/usr/bin/corvan", {"/usr/bin", "/usr/libexec/corvan", "/usr"}},
      {"/home/user/corvan/build/corvan",
       {"/home/user/corvan/build", "/home/user/corvan/libexec/corvan", "/home/user/corvan"}},
      {"/work/build/tests/graphics_output_test",
       {"/work/build/tests", "/work/build/libexec/corvan", "/work/build"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ModuleFolders(c.program), c.folders) << c.program;
}

// Module<T>() gives the loaded table or null. Every function pointer in each of the four tables is
// checked to be set.
TEST(LoadModuleTest, TheBuildsModulesLoadWithEveryFunction) {
  const CupsModule* cups = Module<CupsModule>();
  ASSERT_NE(cups, nullptr);
  EXPECT_TRUE(cups->usable_queue && cups->start_job && cups->write && cups->finish &&
              cups->cancel && cups->close);
  const PdfModule* pdf = Module<PdfModule>();
  ASSERT_NE(pdf, nullptr);
  EXPECT_TRUE(pdf->write_pdf && pdf->system_paper);
  const PngModule* png = Module<PngModule>();
  ASSERT_NE(png, nullptr);
  EXPECT_TRUE(png->write_rgb && png->write_rgb_to_stream && png->encode_palette && png->read_rgb &&
              png->read_memory_rgb);
  const SixelModule* sixel = Module<SixelModule>();
  ASSERT_NE(sixel, nullptr);
  EXPECT_TRUE(sixel->encode && sixel->decode);
}

TEST(LoadModuleTest, AMissingOrMismatchedModuleGivesNoTableAndSaysWhy) {
  struct Case {
    const char* file_name;
    int version;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"corvan-nonesuch.so", 1, "not found"},
      {PngModule::kFileName, PngModule::kVersion + 1, "another version"},
  };
  for (const Case& c : cases) {
    // Each failed load adds exactly one message, naming the file and the reason. The reason is
    // "not found" for an absent file, and "another version" when the version asked for is one past
    // the module's own.
    const size_t before = ModuleMessages().size();
    EXPECT_EQ(LoadModule(c.file_name, c.version, "Trying"), nullptr) << c.file_name;
    const std::vector<std::string> messages = ModuleMessages();
    ASSERT_EQ(messages.size(), before + 1) << c.file_name;
    EXPECT_NE(messages.back().find(c.file_name), std::string::npos) << messages.back();
    EXPECT_NE(messages.back().find(c.reason), std::string::npos) << messages.back();
    // Asked again, the module is not looked for again.
    EXPECT_EQ(LoadModule(c.file_name, c.version, "Trying"), nullptr);
    // The failure is remembered: the second call also gives null but adds no message, so the count
    // stays one above where it began.
    EXPECT_EQ(ModuleMessages().size(), before + 1);
  }
}

}  // namespace
}  // namespace corvan
