// The PDF writer: its text layer reads back as Unicode for the PC
// characters, and a sink that fails and a job without pages are reported.
#include "host/printer/pdf_writer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "pdf_text.h"
#include "print/page_layout.h"
#include "print/sheet_layout.h"
#include "temp_folder.h"

namespace corvan {
namespace {

using corvan::testing::PdfGridPages;

constexpr double kLetterWidthPt = 612, kLetterHeightPt = 792;

TEST(PdfWriterTest, Cp437CharactersComeBackAsUnicodeText) {
  corvan::testing::TempFolder folder;
  const std::vector<PrintedPage> pages = LayOutPages(
      "\xc9\xcd\xcd\xcd\xbb\r\n\xba\xb0\xb1\xb2\xba\r\n\xc8\xcd\xcd\xcd\xbc\r\n"
      "\x9c\xe1\xe6\x82 \xfb\xab\r\n",
      66);
  const SheetLayout sheet = LayOutSheet(kLetterWidthPt, kLetterHeightPt);
  std::FILE* file = std::fopen("chars.pdf", "wb");
  std::string error;
  ASSERT_TRUE(WritePdfFile(file, pages, sheet, error)) << error;
  std::fclose(file);
  EXPECT_EQ(PdfGridPages("chars.pdf", sheet),
            std::vector<std::string>{"╔═══╗\n║░▒▓║\n╚═══╝\n£ßµé √½\n"});
}

TEST(PdfWriterTest, ASinkThatFailsAndNoPagesAreReported) {
  const SheetLayout sheet = LayOutSheet(kLetterWidthPt, kLetterHeightPt);
  std::string error;
  EXPECT_FALSE(WritePdf(
      LayOutPages("text", 66), sheet, [](std::string_view) { return false; }, error));
  EXPECT_EQ(error, "cannot write the PDF");
  error.clear();
  EXPECT_FALSE(WritePdf(
      {}, sheet, [](std::string_view) { return true; }, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace corvan
