// The elapsed time between two times of day: borrows, midnight, a clock
// that went back, texts too short.
#include "clock/elapsed.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace corvan {
namespace {

TEST(ElapsedTest, GivesTheTimeForwardFromStartToNow) {
  struct Case {
    std::string start, now, result;
  };
  const std::vector<Case> cases = {
      {"09:30:00", "15:04:09", "05:34:09"},
      {"10:15:00", "10:15:00", "00:00:00"},
      {"23:59:50", "00:00:10", "00:00:20"},  // across midnight
      {"12:00:00", "11:59:59", "23:59:59"},  // the clock went back
      {"08:59:59", "09:00:00", "00:00:01"},  // borrows through every field
      {"00:00:00", "23:59:59", "23:59:59"},
      {"10:15:00", "10:15:00 and more", "00:00:00"},  // characters past 8 unread
      {"10-15-00", "11-16-01", "01:01:01"},           // separators unread
      {"", "15:04:09", "ERROR   "},
      {"10:15", "15:04:09", "ERROR   "},
      {"10:15:00", "15:04:0", "ERROR   "},
  };
  for (const Case& c : cases) {
    std::string result = "left over";
    ELAPSED(c.start, c.now, result);
    EXPECT_EQ(result, c.result) << c.start << " to " << c.now;
  }
}

TEST(ElapsedTest, CoreWritesInPlaceWithoutChangingTheLength) {
  struct Case {
    std::string start, now, result_before, result_after;
  };
  const std::vector<Case> cases = {
      {"09:30:00", "15:04:09", "xxxxxxxxTAIL", "05:34:09TAIL"},
      {"09:30:00", "15:04:09", "1234567", "ERROR67"},  // result too short
      {"", "15:04:09", "abcdefghij", "ERRORfghij"},
      {"", "15:04:09", "abcd", "abcd"},  // too short even for ERROR
  };
  for (const Case& c : cases) {
    std::string result = c.result_before;
    ElapsedCore(c.start, c.now, result);
    EXPECT_EQ(result, c.result_after) << c.result_before;
  }
}

TEST(ElapsedTest, FieldsOtherThanDigitsStillGiveEightCharacters) {
  std::string result;
  ELAPSED("ab:cd:ef", "15:04:09", result);
  ASSERT_EQ(result.size(), 8u);
  EXPECT_EQ(result[2], ':');
  EXPECT_EQ(result[5], ':');
  for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(result[i] >= '0' && result[i] <= '9') << result;
}

}  // namespace
}  // namespace corvan
