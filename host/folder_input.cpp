/*
 * Resolves names beneath an open folder descriptor and reads the regular files found there.
 * InputFolder::Open obtains the descriptor; Read and ReadFirst both go through OpenRegular, which
 * calls OpenBeneath and checks the file type, and then hand the open file to ReadOpenInput.
 * OpenBeneath prefers the kernel's lookup and otherwise walks the name itself. Below OpenRegular a
 * failure travels only as -1 and errno, so errno must survive until OpenRegular turns it into an
 * exit code and message.
 */
#include "host/folder_input.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include "host/exit_codes.hpp"

namespace host {
namespace {

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int kMaxLinks = 40;  // as the kernel's own limit on a path's links

// Set once openat2 has been found missing (an old kernel, or a sandbox that refuses it).
std::atomic<bool> kernel_lacks_openat2{false};

// Empty pieces are dropped, so "a//b" gives "a" and "b"; "." and ".." are kept for the walk to
// interpret.
std::deque<std::string> Components(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) parts.emplace_back(path, at, end - at);
    at = end + 1;
  }
  return parts;
}

// Walks the name down from `folder_fd`, each directory held open, each component opened
// with O_NOFOLLOW; a link is read and its target walked in its place, and ".." steps back
// up only as far as the folder.
int OpenByComponent(int folder_fd, const std::string& relative) {
  std::deque<std::string> parts = Components(relative);
  std::vector<UniqueFd> down;  // the directories below the folder, innermost last
  int links = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      // With no directory held the walk stands at the folder itself: "a/../../x" enters a, steps
      // back, and is refused at the second "..".
      if (down.empty()) {
        errno = EXDEV;
        return -1;
      }
      // Returns to the directory the walk came through. Opening ".." instead would follow the
      // current parent, which a rename may have put outside the folder.
      down.pop_back();
      continue;
    }
    const int at = down.empty() ? folder_fd : down.back().get();
    const bool last = parts.empty();
    // Only the last component is opened for reading; O_PATH is enough to look up names in the
    // directories before it.
    const int fd = ::openat(at, part.c_str(),
                            (last ? kReadFlags : O_PATH | O_DIRECTORY | O_CLOEXEC) | O_NOFOLLOW);
    if (fd >= 0) {
      if (last) return fd;
      down.emplace_back(fd);
      continue;
    }
    const int opened_errno = errno;
    // With O_NOFOLLOW a link gives ELOOP as the last component, but ENOTDIR where O_DIRECTORY is
    // asked for. A plain file in mid-path gives ENOTDIR too, so readlinkat decides which it was.
    if (opened_errno != ELOOP && opened_errno != ENOTDIR) return -1;
    std::array<char, 4096> target{};
    const ssize_t length = ::readlinkat(at, part.c_str(), target.data(), target.size());
    // A target that fills the buffer may have been cut short, so it is not followed.
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
      errno = opened_errno;  // no link: what the open met stands
      return -1;
    }
    // Counted over the whole walk, so links that point at each other end with ELOOP at the 41st.
    if (++links > kMaxLinks) {
      errno = ELOOP;
      return -1;
    }
    if (target[0] == '/') {
      errno = EXDEV;
      return -1;
    }
    // The target's parts go before those still to come: for "a/b" with a linking to "c/d", the
    // walk goes on with c, d, b. The held directories are unchanged, so the target starts from
    // where the link lies.
    std::deque<std::string> spliced = Components(std::string(target.data(), length));
    spliced.insert(spliced.end(), parts.begin(), parts.end());
    parts = std::move(spliced);
  }
  errno = ENOENT;  // an empty name, or one that ends at the folder itself
  return -1;
}

int OpenByKernel(int folder_fd, const std::string& relative) {
  open_how how{};
  how.flags = kReadFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    const long fd = ::syscall(SYS_openat2, folder_fd, relative.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != EAGAIN) return static_cast<int>(fd);
    // EAGAIN: a rename elsewhere raced the lookup; the kernel asks for another try.
  }
}

std::string_view KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

}  // namespace

int OpenBeneath(int folder_fd, const std::string& relative, Beneath how) {
  // A NUL would end the name early at c_str(), and a different file would be opened.
  if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) {
    errno = relative.empty() ? ENOENT : EXDEV;
    return -1;
  }
  if (how == Beneath::kKernel && !kernel_lacks_openat2.load()) {
    const int fd = OpenByKernel(folder_fd, relative);
    // Other errors, such as ENOENT or EXDEV, are the kernel's answer about this name and are
    // final. ENOSYS and EPERM send this and all later calls to the walk.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
    kernel_lacks_openat2.store(true);
  }
  return OpenByComponent(folder_fd, relative);
}

InputFolder::InputFolder(std::filesystem::path path, UniqueFd fd)
    : path_(std::move(path)), fd_(std::move(fd)) {}

Step<InputFolder> InputFolder::Open(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd)
    return StopAt(exit_code::kNoInput, path.string(),
                  errno == ENOTDIR ? std::string("is no folder")
                                   : std::string("cannot open: ") + std::strerror(errno));
  return InputFolder(path, std::move(fd));
}

Step<UniqueFd> InputFolder::OpenRegular(const std::string& name, off_t* size) const {
  const std::string label = Label(name);
  UniqueFd file(OpenBeneath(fd_.get(), name));
  if (!file) {
    if (errno == EXDEV)
      return StopAt(exit_code::kBadData, label,
                    "leads out of the folder through a link; only files inside it are read");
    return StopAt(exit_code::kNoInput, label, std::string("cannot open: ") + std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0)
    return StopAt(exit_code::kNoInput, label, std::string("cannot read: ") + std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    return StopAt(exit_code::kNoInput, label,
                  "is " + std::string(KindOf(status.st_mode)) + ", not a regular file");
  *size = status.st_size;
  return file;
}

Step<InputBytes> InputFolder::Read(const std::string& name, std::size_t max_bytes) const {
  off_t size = 0;
  const auto file = OpenRegular(name, &size);
  if (!file) return tl::unexpected(file.error());
  // With a limit of 100, a file of 101 bytes comes back empty with cut set. One that grows after
  // this test is still held to the limit by ReadOpenInput.
  if (static_cast<std::size_t>(size) > max_bytes) return InputBytes{{}, true};
  auto bytes = ReadOpenInput(file->get(), max_bytes);
  if (!bytes) return StopAt(exit_code::kNoInput, Label(name), bytes.error());
  return std::move(*bytes);
}

Step<InputBytes> InputFolder::ReadFirst(const std::string& name, std::size_t max_bytes) const {
  off_t size = 0;
  const auto file = OpenRegular(name, &size);
  if (!file) return tl::unexpected(file.error());
  auto bytes = ReadOpenInput(file->get(), max_bytes);
  if (!bytes) return StopAt(exit_code::kNoInput, Label(name), bytes.error());
  return std::move(*bytes);
}

}  // namespace host
