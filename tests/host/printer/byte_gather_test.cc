// Gathering a print job's pieces: they leave in large batches with every
// byte in order, the rest at the flush, and a failed write is reported when
// it happens.
#include "host/printer/byte_gather.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvan {
namespace {

TEST(ByteGatherTest, PiecesLeaveInBatchesAndTheRestAtTheFlush) {
  struct Case {
    std::vector<size_t> pieces;
    std::vector<size_t> writes_before_flush;
    std::vector<size_t> writes_at_flush;
  };
  const std::vector<Case> cases = {
      {{}, {}, {}},
      {{3, 3}, {}, {6}},
      {{3, 3, 3}, {9}, {}},
      {{5, 5, 5, 5}, {10, 10}, {}},
      {{8}, {8}, {}},
      {{3, 10, 2}, {3, 10}, {2}},  // a large piece follows the bytes before it
  };
  for (const Case& c : cases) {
    ByteGather gather(8);
    std::vector<size_t> writes;
    std::string written;
    const ByteGather::Writer write = [&](std::string_view bytes) {
      writes.push_back(bytes.size());
      written.append(bytes);
      return true;
    };
    std::string sent;
    char next = 'a';
    for (size_t piece : c.pieces) {
      std::string bytes;
      for (size_t i = 0; i < piece; ++i) bytes += next++;
      sent += bytes;
      EXPECT_TRUE(gather.Add(bytes, write));
    }
    EXPECT_EQ(writes, c.writes_before_flush) << "pieces " << c.pieces.size();
    EXPECT_TRUE(gather.Flush(write));
    std::vector<size_t> all = c.writes_before_flush;
    all.insert(all.end(), c.writes_at_flush.begin(), c.writes_at_flush.end());
    EXPECT_EQ(writes, all) << "pieces " << c.pieces.size();
    EXPECT_EQ(written, sent);
    EXPECT_EQ(gather.pending_bytes(), 0u);
  }
}

TEST(ByteGatherTest, AFailedWriteIsReportedWhenItHappens) {
  ByteGather gather(8);
  const ByteGather::Writer fail = [](std::string_view) { return false; };
  EXPECT_TRUE(gather.Add("abc", fail));  // only gathered so far
  EXPECT_FALSE(gather.Add("defghi", fail));
  EXPECT_TRUE(gather.Add("j", fail));
  EXPECT_FALSE(gather.Flush(fail));
}

}  // namespace
}  // namespace corvan
