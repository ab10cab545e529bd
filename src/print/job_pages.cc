// A print job's bytes and pages.
#include "print/job_pages.h"

namespace corvan {

// Empties the job.
void JobPages::Clear() {
  bytes_.clear();
  pages_.clear();
  laid_out_ = true;
}

// Keeps the bytes; the pages are laid out when next asked for.
void JobPages::Add(std::string_view bytes) {
  if (bytes.empty()) return;
  bytes_.append(bytes);
  laid_out_ = false;
}

// Lays the bytes out again when they have grown.
const std::vector<PrintedPage>& JobPages::Pages() {
  if (!laid_out_) pages_ = LayOutPages(bytes_, lines_per_page_);
  laid_out_ = true;
  return pages_;
}

}  // namespace corvan
