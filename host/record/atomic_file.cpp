/*
 * Writes a file under a temporary name beside its target and renames it into place on Commit, so
 * that the target's name never shows a half-written file. Open comes first, the caller then writes
 * to the stream, and Commit or Discard ends it. A non-null stream_ means the temporary is still
 * open; a non-empty temporary_ means there is a file to remove.
 */
#include "host/record/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace host {
namespace {

std::string Describe(const std::filesystem::path& target, const char* what, int error_number) {
  return target.string() + ": " + what + ": " + std::strerror(error_number);
}

// A name no other writer picks: process id, a per-process counter and a random number.
std::string UniqueSuffix() {
  // The counter is shared by all threads and so atomic; each thread has its own generator, which
  // needs no lock.
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
         std::to_string(random() & 0xFFFFFF);
}

}  // namespace

// Moving a raw pointer would only copy it, and both objects would then close the stream; the
// exchange leaves the source with null.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    // An unfinished file of this object's own is closed and deleted first, or its stream and
    // temporary would be left behind.
    Discard();
    stream_ = std::exchange(other.stream_, nullptr);
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
  }
  return *this;
}

bool AtomicFile::Open(const std::filesystem::path& target, std::string& error) {
  Discard();
  target_ = target;
  const std::filesystem::path name = target.filename();
  // A path such as "out/" has an empty file name.
  if (name.empty() || name == "." || name == "..") {
    error = target.string() + ": not a file name";
    return false;
  }
  const std::filesystem::path directory = target.parent_path();
  // O_EXCL makes the name ours; mode 0666 lets the umask decide, as for any new file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For "out/a.gif" this gives "out/.a.gif.<suffix>.tmp". Staying in the target's folder matters
    // because rename cannot move a file to another file system.
    std::filesystem::path candidate =
        directory / ("." + name.string() + "." + UniqueSuffix() + ".tmp");
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Only a taken name is worth another try; other errors end the attempt at once.
      if (errno == EEXIST) continue;
      error = Describe(target, "cannot create a temporary file", errno);
      return false;
    }
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
      // Saved because close and unlink may change errno.
      const int saved = errno;
      ::close(fd);
      ::unlink(candidate.c_str());
      error = Describe(target, "cannot open a temporary file", saved);
      return false;
    }
    // Recorded only once the stream is open; the failures above remove the file themselves.
    temporary_ = std::move(candidate);
    return true;
  }
  error = target.string() + ": cannot find a free temporary file name";
  return false;
}

bool AtomicFile::Commit(std::string& error) {
  if (stream_ == nullptr) {
    error = target_.string() + ": nothing to commit";
    return false;
  }
  int failure = 0;
  // ferror catches an earlier failed write that a successful flush would not show.
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) failure = errno != 0 ? errno : EIO;
  // Closed even after a failed flush, and its result counts, as closing can report a write error
  // of its own.
  const bool closed = std::fclose(std::exchange(stream_, nullptr)) == 0;
  if (failure == 0 && !closed) failure = errno != 0 ? errno : EIO;
  if (failure != 0) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    error = Describe(target_, "cannot write", failure);
    return false;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    error = Describe(target_, "cannot move the written file into place", saved);
    return false;
  }
  // The temporary name is gone after the rename; clearing it keeps a later Discard from unlinking
  // it.
  temporary_.clear();
  return true;
}

void AtomicFile::Discard() noexcept {
  if (stream_ != nullptr) std::fclose(std::exchange(stream_, nullptr));
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace host
