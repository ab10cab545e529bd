// PNG snapshots: a frame written in the PC palette and read back, and a
// replacement that never writes through a link planted under its names.
#include "host/graphics/png_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "console/frame.h"
#include "temp_folder.h"
#include "test_files.h"

namespace corvan {
namespace {

TEST(PngSnapshotTest, WritesTheFrameInThePcPalette) {
  testing::TempFolder folder;
  Frame frame{16, 3, {}};
  for (int i = 0; i < 48; ++i) frame.pixels.push_back(i % 16);
  ASSERT_TRUE(WritePngSnapshot(frame, "frame.png"));
  const std::optional<RgbPicture> picture = ReadPng("frame.png");
  ASSERT_TRUE(picture.has_value());
  ASSERT_EQ(picture->width, 16);
  ASSERT_EQ(picture->height, 3);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(picture->pixels[i], kPcPalette[i % 16]) << i;

  EXPECT_FALSE(WritePngSnapshot(frame, "no-such-folder/frame.png"));
  EXPECT_FALSE(ReadPng("no-such-folder/frame.png").has_value());
}

TEST(PngSnapshotTest, ReplacingNeverWritesThroughAPlantedLink) {
  testing::TempFolder folder;
  Frame frame{16, 3, std::vector<uint8_t>(48, 4)};
  testing::WriteFile("victim", "another user's file");
  // Links planted under the names a snapshot might write through.
  std::filesystem::create_symlink("victim", "snap.png.part");
  std::filesystem::create_symlink("victim", "snap.png");
  ASSERT_TRUE(ReplaceWithPngSnapshot(frame, "snap.png"));
  EXPECT_EQ(testing::ReadWholeFile("victim"), "another user's file");
  EXPECT_FALSE(std::filesystem::is_symlink("snap.png"));
  const std::optional<RgbPicture> picture = ReadPng("snap.png");
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->At(0, 0), kPcPalette[4]);
  // Nothing but the snapshot is left behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 3u);
  EXPECT_FALSE(ReplaceWithPngSnapshot(frame, "no-such-folder/snap.png"));
}

}  // namespace
}  // namespace corvan
