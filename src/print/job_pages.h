// The bytes of one print job kept as they come, and their pages, laid out
// again only when bytes have come since they were last asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/page_layout.h"

namespace corvan {

class JobPages {
 public:
  explicit JobPages(int lines_per_page) : lines_per_page_(lines_per_page) {}

  // Forgets the job: no bytes, no pages.
  void Clear();
  // Adds bytes at the job's end.
  void Add(std::string_view bytes);
  // True while the job has no bytes.
  bool empty() const { return bytes_.empty(); }
  // The job's pages as its bytes so far lay them out.
  const std::vector<PrintedPage>& Pages();

 private:
  int lines_per_page_;
  std::string bytes_;
  std::vector<PrintedPage> pages_;
  bool laid_out_ = true;
};

}  // namespace corvan
