/*
 * Opens an output, lets callers fill it through a stdio stream and ends with Commit or Discard.
 * Open sorts the target: numbered descriptors and special files are wrapped by OpenInPlace, while
 * a regular or absent file gets a uniquely named temporary beside it. OpenInFolder takes the
 * temporary route too, relative to a folder descriptor. At Commit, a name held in temporary_ means
 * a rename is due, and folder_fd_ picks which kind. The old file is untouched until that rename,
 * so giving up earlier costs only the temporary.
 */
#include "host/output/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "host/exit_codes.hpp"

namespace host {
namespace {

// A FIFO with no reader yet: how long to wait for one before giving up.
constexpr auto kWaitForReader = std::chrono::seconds(10);
constexpr auto kReaderPoll = std::chrono::milliseconds(10);
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on a path's links

tl::unexpected<pc::Error> Failure(const std::filesystem::path& target, const char* what,
                                  int error_number) {
  return pc::Fail(target.string() + ": " + what + ": " + WhyWriteFailed(error_number));
}

// A name no other writer picks: process id, a per-process counter and a random number.
std::string UniqueSuffix() {
  // The counter is shared by the threads and so atomic; the generator is not safe to share, so
  // each thread has its own.
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
         std::to_string(random() & 0xFFFFFF);
}

// The descriptor a path names by number: "-" and /dev/stdout are 1, /dev/stderr 2,
// /dev/fd/N and /proc/self/fd/N are N.
std::optional<int> NamedDescriptor(const std::filesystem::path& target) {
  if (target == "-") return 1;  // only "-" itself: "./-" is a file of that name
  // Normalising is purely textual, so /dev//stdout and /dev/./stdout are recognised without
  // touching the file system.
  const std::string text = target.lexically_normal().string();
  if (text == "/dev/stdout") return 1;
  if (text == "/dev/stderr") return 2;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (text.rfind(prefix, 0) != 0) continue;
    const std::string_view number = std::string_view(text).substr(prefix.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
    // The whole rest must be a number: /dev/fd/3 gives 3, while /dev/fd/3x, /dev/fd/-1 and a bare
    // /dev/fd/ fall through as ordinary paths.
    if (error == std::errc{} && end == number.data() + number.size() && fd >= 0) return fd;
  }
  return std::nullopt;
}

// The file a chain of symlinks ends at (which need not exist yet).
pc::Expected<std::filesystem::path> FollowLinks(std::filesystem::path path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat link {};
    // A path that cannot be examined is returned as it is, so a missing file or a dangling link's
    // target can still be created.
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    std::error_code error;
    const std::filesystem::path points_to = std::filesystem::read_symlink(path, error);
    if (error) return Failure(path, "cannot read the link", error.value());
    // A relative link counts from the folder that holds it: /a/b pointing to c/d gives /a/c/d.
    path = points_to.is_absolute() ? points_to : path.parent_path() / points_to;
  }
  return Failure(path, "cannot follow the link", ELOOP);
}

// Opens a FIFO, device or terminal for writing without blocking on a FIFO that has no
// reader yet: it waits a while for one, then gives up.
int OpenSpecial(const std::filesystem::path& path) {
  const auto give_up = std::chrono::steady_clock::now() + kWaitForReader;
  for (;;) {
    // With O_NONBLOCK, opening a FIFO that has no reader fails at once with ENXIO instead of
    // hanging. O_NOCTTY keeps a terminal from becoming the process's controlling one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      // Writes wait for the reader from here on, as to any pipe.
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    // Only ENXIO is worth another try. Open reads errno after the -1, so nothing that changes it
    // may come between.
    if (errno != ENXIO || std::chrono::steady_clock::now() >= give_up) return -1;
    std::this_thread::sleep_for(kReaderPoll);
  }
}

}  // namespace

std::string WhyWriteFailed(int error_number) {
  if (error_number == ENOSPC) return "no space left on device";
  if (error_number == EDQUOT) return "the disk quota is used up";
  return std::strerror(error_number);
}

bool NamesStandardOutput(const std::filesystem::path& target) {
  // An empty optional compares unequal to 1, so ordinary paths give false.
  return NamedDescriptor(target) == 1;
}

int WriteFailureCode(const std::filesystem::path& target) {
  return NamesStandardOutput(target) ? exit_code::kIoError : exit_code::kCannotWrite;
}

// The source is left with a null stream and no folder descriptor, so its destructor does not close
// what now belongs here.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      target_(std::move(other.target_)),
      replaces_(std::move(other.replaces_)),
      folder_fd_(std::exchange(other.folder_fd_, -1)),
      temporary_name_(std::move(other.temporary_name_)),
      temporary_(std::move(other.temporary_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  // Without this test, assigning an object to itself would discard its own unfinished output.
  if (this != &other) {
    Discard();
    stream_ = std::exchange(other.stream_, nullptr);
    target_ = std::move(other.target_);
    replaces_ = std::move(other.replaces_);
    folder_fd_ = std::exchange(other.folder_fd_, -1);
    temporary_name_ = std::move(other.temporary_name_);
    temporary_ = std::move(other.temporary_);
  }
  return *this;
}

pc::Expected<void> OutputFile::Open(const std::filesystem::path& target) {
  Discard();
  target_ = target;
  // A value left from an earlier OpenInFolder would make Commit rename inside that folder.
  folder_fd_ = -1;
  // The copy takes the lowest free number from 3 up, so it cannot land on a closed standard
  // descriptor.
  if (const auto fd = NamedDescriptor(target)) {
    // A copy of the descriptor: closing the output leaves the process's own open.
    const int copy = ::fcntl(*fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) return Failure(target, "cannot write to it", errno);
    return OpenInPlace(copy, true);
  }
  struct stat status {};
  // stat follows links, so a link to a FIFO or device is treated as that FIFO or device. When it
  // fails, as for a new name, the temporary route below reports any real obstacle.
  if (::stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return Failure(target, "cannot write a file there", EISDIR);
    if (!S_ISREG(status.st_mode)) {
      const int fd = OpenSpecial(target);
      if (fd < 0) {
        if (errno == ENXIO) return pc::Fail(target.string() + ": nothing reads from this FIFO");
        return Failure(target, "cannot open", errno);
      }
      return OpenInPlace(fd, true);
    }
  }
  // rename would replace a link itself, so the chain is resolved first. The temporary then lies in
  // the real file's folder, because a rename cannot cross file systems.
  const auto real_target = FollowLinks(target);
  if (!real_target) return tl::unexpected(real_target.error());
  return OpenTemporary(*real_target);
}

pc::Expected<void> OutputFile::OpenInFolder(int folder_fd, const std::filesystem::path& folder_path,
                                            const std::string& name,
                                            const std::filesystem::path& shown_as) {
  Discard();
  target_ = shown_as;
  // A slash or ".." would let the name lead out of the folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return pc::Fail(target_.string() + ": not a file name");
  struct stat old {};
  // The entry itself is examined: a link to a directory counts as a link and may be replaced,
  // while a real directory is refused.
  const bool exists = ::fstatat(folder_fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(old.st_mode)) return Failure(target_, "cannot write a file there", EISDIR);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = "." + name + "." + UniqueSuffix() + ".tmp";
    // O_EXCL makes creation fail if the name is taken, even by a link, so no existing file is
    // opened or truncated; only that case tries another suffix.
    const int fd = ::openat(folder_fd, candidate.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Failure(target_, "cannot create a temporary file", errno);
    }
    // Held only once the file has been created here, so that a failed attempt never leads to
    // removing someone else's file.
    temporary_.Hold(folder_path / candidate);
    // A regular file that is replaced keeps its permissions.
    if (exists && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);
    if (auto opened = OpenInPlace(fd, true); !opened) {
      temporary_.Remove();
      return opened;
    }
    // The descriptor is borrowed: Commit renames through it, and nothing here closes it.
    folder_fd_ = folder_fd;
    temporary_name_ = std::move(candidate);
    replaces_ = name;
    return {};
  }
  return pc::Fail(target_.string() + ": cannot find a free temporary file name");
}

pc::Expected<void> OutputFile::OpenInPlace(int fd, bool owns_fd) {
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    // close may change errno, so the reason is saved first. On success the stream owns the
    // descriptor, and fclose closes it.
    const int saved = errno;
    if (owns_fd) ::close(fd);
    return Failure(target_, "cannot write to it", saved);
  }
  return {};
}

pc::Expected<void> OutputFile::OpenTemporary(const std::filesystem::path& real_target) {
  const std::filesystem::path name = real_target.filename();
  if (name.empty() || name == "." || name == "..")
    return pc::Fail(target_.string() + ": not a file name");
  // A file that is replaced keeps its permissions; a new one gets 0666 less the umask.
  struct stat old {};
  const bool replacing = ::stat(real_target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const std::filesystem::path directory = real_target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        directory / ("." + name.string() + "." + UniqueSuffix() + ".tmp");
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      if (errno == ENOENT)
        return pc::Fail(target_.string() + ": the folder " + directory.string() +
                        " does not exist");
      return Failure(target_, "cannot create a temporary file", errno);
    }
    temporary_.Hold(std::move(candidate));
    // The mode given to open is cut by the umask, but fchmod's is not. The mask drops the file
    // type bits: 0100640 becomes 0640. A refusal is ignored, and the file keeps the mode it was
    // created with.
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
    if (auto opened = OpenInPlace(fd, true); !opened) {
      temporary_.Remove();
      return opened;
    }
    replaces_ = real_target;
    return {};
  }
  return pc::Fail(target_.string() + ": cannot find a free temporary file name");
}

pc::Expected<void> OutputFile::Write(std::span<const uint8_t> bytes) {
  if (stream_ == nullptr) return pc::Fail(target_.string() + ": not open");
  // stdio need not set errno on a short write; clearing it first prevents a stale reason, and EIO
  // stands in when there is none. Bytes may only reach the buffer here, so a full disk can first
  // show up in Commit.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
    return Failure(target_, "cannot write", errno != 0 ? errno : EIO);
  return {};
}

pc::Expected<void> OutputFile::Commit() {
  if (stream_ == nullptr) return pc::Fail(target_.string() + ": nothing to commit");
  int failure = 0;
  errno = 0;
  // ferror also catches earlier failures, including those of callers who wrote through stream()
  // themselves.
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) failure = errno != 0 ? errno : EIO;
  // The stream is closed even after a failed flush, and stream_ is cleared first so that Discard
  // cannot close it again. The rename waits for a clean close, or a cut-off file could replace a
  // good one.
  const bool closed = std::fclose(std::exchange(stream_, nullptr)) == 0;
  if (failure == 0 && !closed) failure = errno != 0 ? errno : EIO;
  if (failure != 0) {
    temporary_.Remove();
    return Failure(target_, "cannot write", failure);
  }
  if (!temporary_.registered()) return {};
  const bool renamed =
      folder_fd_ >= 0
          ? ::renameat(folder_fd_, temporary_name_.c_str(), folder_fd_, replaces_.c_str()) == 0
          : ::rename(temporary_.path().c_str(), replaces_.c_str()) == 0;
  if (!renamed) {
    const int saved = errno;
    temporary_.Remove();
    return Failure(target_, "cannot move the written file into place", saved);
  }
  // The temporary's name no longer exists after the rename, so there is nothing left to remove.
  temporary_.Forget();
  return {};
}

void OutputFile::Discard() noexcept {
  // The result of closing is ignored, as the output is being given up.
  if (stream_ != nullptr) std::fclose(std::exchange(stream_, nullptr));
  temporary_.Remove();
}

}  // namespace host
