// The CUPS module's table: print jobs on a CUPS queue through libcups, in
// plain C types so that the program and the module share nothing else. A
// connection is the module's own handle, opaque to the program.
#pragma once

#include <cstddef>

namespace corvan {

// Document formats a job may be sent in.
inline constexpr char kCupsFormatRaw[] = "application/vnd.cups-raw";
inline constexpr char kCupsFormatPdf[] = "application/pdf";

struct CupsModule {
  static constexpr char kFileName[] = "corvan-cups.so";
  static constexpr int kVersion = 1;
  static constexpr char kPurpose[] = "CUPS printing";

  // Copies the name of the queue (the default queue when queue is empty)
  // into name when it exists, is not stopped and accepts jobs; 0 otherwise
  // (also when the scheduler is down).
  int (*usable_queue)(const char* queue, char* name, size_t name_size);
  // Connects to the scheduler on a connection of the job's own and starts
  // a job of one document in the format; the connection (job_id set), or
  // nullptr with any half-made job cancelled.
  void* (*start_job)(const char* queue, const char* title, const char* format, int* job_id);
  // Streams bytes into the document; 0 on failure.
  int (*write)(void* connection, const char* bytes, size_t length);
  // Hands the document over; 0 when the scheduler did not take it.
  int (*finish)(void* connection, const char* queue);
  // Cancels a job.
  void (*cancel)(const char* queue, int job_id);
  // Closes the connection.
  void (*close)(void* connection);
};

}  // namespace corvan
