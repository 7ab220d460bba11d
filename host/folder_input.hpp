#pragma once
// Reading the files of a folder someone else made (an archive, a shared drive), so that no
// name in it reaches a file outside: the folder is opened once, and each of its files once,
// relative to the folder's descriptor, never through a link that leads out of it. A link that
// stays inside the folder is followed. What was opened is what is checked and read: a regular
// file, no FIFO or device, and no more bytes than the caller takes.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "host/file_input.hpp"
#include "host/stop.hpp"
#include "host/unique_fd.hpp"

namespace host {

// How a name is resolved beneath a folder: by the kernel (openat2 with RESOLVE_BENEATH), or,
// where the kernel lacks it, one component at a time with O_NOFOLLOW, links read and followed
// by hand. Both give the same files and the same refusals.
enum class Beneath { kKernel, kByComponent };

// The descriptor of `relative` (no absolute name, no NUL) opened for reading beneath
// `folder_fd`, without waiting on a FIFO; -1 and errno otherwise, EXDEV for a name or a link
// that leads out of the folder. kKernel falls back to kByComponent where openat2 is missing.
int OpenBeneath(int folder_fd, const std::string& relative, Beneath how = Beneath::kKernel);

class InputFolder {
 public:
  // Exit 66 when `path` is missing or is no folder.
  static Step<InputFolder> Open(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return path_; }
  // How messages name a file of the folder: FOLDER/NAME.
  std::string Label(const std::string& name) const { return (path_ / name).string(); }

  // The first `max_bytes` bytes of the regular file `name` (a relative name without ".."),
  // `cut` when it holds more; a file larger than that by its size is not read at all. Exit 65
  // for a name that leads out of the folder, 66 for a file missing, unreadable, or no
  // regular file. The line names FOLDER/NAME.
  Step<InputBytes> Read(const std::string& name, std::size_t max_bytes) const;
  // The same, but a larger file is read too, as far as `max_bytes` (`cut` then).
  Step<InputBytes> ReadFirst(const std::string& name, std::size_t max_bytes) const;

 private:
  InputFolder(std::filesystem::path path, UniqueFd fd);
  // The regular file `name`, opened beneath the folder; its size in `size`.
  Step<UniqueFd> OpenRegular(const std::string& name, off_t* size) const;
  std::filesystem::path path_;
  UniqueFd fd_;
};

}  // namespace host
