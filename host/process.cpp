#include "host/process.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/exit_codes.hpp"
#include "host/output/temporary_files.hpp"
#include "host/stop.hpp"

namespace host {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Runs going on at once (the gallery's previews, one a thread) share one pending signal: it
// stays until the last of them ends, so that each of them sees it. Lock-free, so the handler
// may touch them.
std::atomic<int> run_active{0};
std::atomic<int> pending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
int standard_output_error = 0;  // errno of the first failed write

extern "C" void OnStopSignal(int signal) {
  if (run_active != 0 && pending_signal == 0) {
    pending_signal = signal;
    return;
  }
  RemoveTemporariesNow();
  std::signal(signal, SIG_DFL);
  std::raise(signal);  // delivered when the handler returns
}

// A closed descriptor opened on /dev/null in the other direction: it holds the number, and
// any use of it still fails as it would have.
void HoldDescriptor(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

}  // namespace

void PrepareProcess() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) HoldDescriptor(fd);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  // A signal the caller ignores (nohup's HUP, a background job's INT) stays ignored.
  for (int signal : kStopSignals) {
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

RunSignalScope::RunSignalScope() {
  if (run_active.fetch_add(1) == 0) pending_signal = 0;
}

RunSignalScope::~RunSignalScope() {
  --run_active;
}

int PendingStopSignal() {
  return pending_signal;
}

std::string_view DescribeStopSignal(int signal) {
  switch (signal) {
    case SIGINT:
      return "interrupted";
    case SIGTERM:
      return "terminated";
    case SIGHUP:
      return "hung up";
    case SIGQUIT:
      return "quit";
    default:
      return "stopped by a signal";
  }
}

void WriteStandardOutput(std::string_view bytes) {
  errno = 0;
  if ((std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
       std::fflush(stdout) != 0) &&
      standard_output_error == 0)
    standard_output_error = errno != 0 ? errno : EIO;
}

int FinishStandardOutput(std::string_view program, int code) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && std::ferror(stdout) == 0 && standard_output_error == 0) return code;
  const int error_number =
      standard_output_error != 0 ? standard_output_error : (errno != 0 ? errno : EIO);
  PrintLine(program,
            std::string("cannot write to standard output: ") + std::strerror(error_number));
  return exit_code::kIoError;
}

void KeepLargeBlocksInTheHeap() {
  constexpr int kLargeBlock = 32 << 20;
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
  mallopt(M_TRIM_THRESHOLD, 8 * kLargeBlock);
}

}  // namespace host
