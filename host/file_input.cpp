#include "host/file_input.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace host {
namespace {

tl::unexpected<pc::Error> Failure(const char* what, int error_number) {
  return pc::Fail(std::string(what) + ": " + std::strerror(error_number));
}

// Closes a descriptor this reader opened (not standard input).
struct Descriptor {
  int fd;
  bool owned;
  ~Descriptor() {
    if (owned && fd >= 0) ::close(fd);
  }
};

// Waits until `fd` has bytes or its end; false when nothing came in time.
bool WaitForInput(int fd) {
  pollfd watch{fd, POLLIN, 0};
  const int timeout_ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(kInputPatience).count());
  for (;;) {
    const int ready = ::poll(&watch, 1, timeout_ms);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // let the read report it
  }
}

}  // namespace

std::string InputLabel(const std::string& path) {
  return NamesStandardInput(path) ? "standard input" : path;
}

pc::Expected<InputBytes> ReadInput(const std::filesystem::path& path, std::size_t max_bytes) {
  // O_NONBLOCK: opening a FIFO does not wait for a writer; reads wait in poll() instead.
  Descriptor input{NamesStandardInput(path)
                       ? STDIN_FILENO
                       : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY),
                   !NamesStandardInput(path)};
  if (input.fd < 0) return Failure("cannot open", errno);
  return ReadOpenInput(input.fd, max_bytes);
}

pc::Expected<InputBytes> ReadOpenInput(int fd, std::size_t max_bytes) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Failure("cannot read", errno);
  if (S_ISDIR(status.st_mode)) return pc::Fail("is a directory, not a program file");

  InputBytes result;
  const bool sized = S_ISREG(status.st_mode);
  // One byte past the limit tells whether the input holds more.
  const std::size_t wanted = max_bytes + 1;
  result.bytes.resize(
      sized ? std::min<std::size_t>(static_cast<std::size_t>(status.st_size) + 1, wanted)
            : std::min<std::size_t>(wanted, 65536));
  std::size_t filled = 0;
  while (filled < wanted) {
    if (filled == result.bytes.size())
      result.bytes.resize(std::min(wanted, result.bytes.size() * 2));
    // A FIFO without a writer reads as empty, not as ended: wait for bytes or a hang-up.
    if (!sized && !WaitForInput(fd))
      return pc::Fail("nothing arrived for " + std::to_string(kInputPatience.count()) +
                      " seconds (is anything writing to it?)");
    const ssize_t n = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR || errno == EAGAIN) continue;
    return Failure("cannot read", errno);
  }
  result.cut = filled > max_bytes;
  result.bytes.resize(std::min(filled, max_bytes));
  return result;
}

}  // namespace host
