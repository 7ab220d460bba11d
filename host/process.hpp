#pragma once
// The process around a run: what every main does first, how signals end it, and how its
// standard output is checked at the end.
//
// Signals: INT, TERM, HUP and QUIT during a run stop it at the next refresh, so that a
// recording is finished and valid, and the exit code is 128 + the signal's number; outside
// a run, or when a second one comes, the temporaries are removed and the signal ends the
// process as it would have. A stop signal that the caller already ignores (nohup) stays
// ignored. PIPE and XFSZ are ignored: the write that meets them fails, and
// the program reports that failure.

#include <string_view>

namespace host {

// Makes descriptors 0-2 valid (a closed one is opened on /dev/null the wrong way round, so
// that nothing lands on it and a write to a closed standard output still fails) and sets
// the signal handlers.
void PrepareProcess();

// For a run that takes and frees blocks of megabytes over and over (an encoder's frames, a
// batch's files): the C library keeps them in its heap for reuse instead of mapping and
// unmapping each one, whose page faults cost as much again as the work.
void KeepLargeBlocksInTheHeap();

// While one lives, the stop signals stop the run instead of the process. Runs on several
// threads at once each see a signal that came while any of them lived.
class RunSignalScope {
 public:
  RunSignalScope();
  ~RunSignalScope();
  RunSignalScope(const RunSignalScope&) = delete;
  RunSignalScope& operator=(const RunSignalScope&) = delete;
};

// The stop signal that has come during the run, or 0.
int PendingStopSignal();
// The words a stopped run ends with, for the signal: "interrupted", "terminated" ...
std::string_view DescribeStopSignal(int signal);

// Writes to standard output, keeping the first failure for FinishStandardOutput.
void WriteStandardOutput(std::string_view bytes);

// Flushes standard output; when that or an earlier write failed, prints one line and gives
// exit code 74, otherwise `code`.
int FinishStandardOutput(std::string_view program, int code);

}  // namespace host
