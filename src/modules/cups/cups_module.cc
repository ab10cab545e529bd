// The CUPS module: queues and jobs through libcups.
#include "cups_module.h"

#include <cups/cups.h>

#include <cstring>

#include "../module_entry.h"

// GCC then checks writes into the caller's buffer against the size passed
// with it, when the build is fortified.
#if defined(__has_attribute) && __has_attribute(access)
#define CORVAN_WRITES_SIZED(buffer, size) __attribute__((access(write_only, buffer, size)))
#else
#define CORVAN_WRITES_SIZED(buffer, size)
#endif

namespace corvan {
namespace {

// Asks the scheduler about the queue.
CORVAN_WRITES_SIZED(2, 3) int UsableQueue(const char* queue, char* name, size_t name_size) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, *queue ? queue : nullptr, nullptr);
  if (dest == nullptr) return 0;
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool stopped = state != nullptr && std::strcmp(state, "5") == 0;
  const bool refusing = accepting != nullptr && std::strcmp(accepting, "false") == 0;
  const bool fits = std::strlen(dest->name) < name_size;
  if (fits) std::strcpy(name, dest->name);
  cupsFreeDests(1, dest);
  return !stopped && !refusing && fits ? 1 : 0;
}

// Connects, creates the job and starts its one document.
void* StartJob(const char* queue, const char* title, const char* format, int* job_id) {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              30000, nullptr);
  if (http == nullptr) return nullptr;
  *job_id = cupsCreateJob(http, queue, title, 0, nullptr);
  if (*job_id != 0 &&
      cupsStartDocument(http, queue, *job_id, "LPT1", format, 1) == HTTP_STATUS_CONTINUE) {
    return http;
  }
  if (*job_id != 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, *job_id, 0);
  httpClose(http);
  return nullptr;
}

// Streams bytes into the document.
int Write(void* connection, const char* bytes, size_t length) {
  return cupsWriteRequestData(static_cast<http_t*>(connection), bytes, length) ==
                 HTTP_STATUS_CONTINUE
             ? 1
             : 0;
}

// Ends the document; the scheduler says whether it took it.
int Finish(void* connection, const char* queue) {
  return cupsFinishDocument(static_cast<http_t*>(connection), queue) == IPP_STATUS_OK ? 1 : 0;
}

// Cancels the job.
void Cancel(const char* queue, int job_id) { cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, job_id, 0); }

// Closes the job's connection.
void Close(void* connection) { httpClose(static_cast<http_t*>(connection)); }

constexpr CupsModule kTable = {UsableQueue, StartJob, Write, Finish, Cancel, Close};

}  // namespace
}  // namespace corvan

// The module's entry: its table for the version the program expects.
extern "C" __attribute__((visibility("default"))) const void* corvan_module_table(int version) {
  return version == corvan::CupsModule::kVersion ? &corvan::kTable : nullptr;
}
