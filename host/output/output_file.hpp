#pragma once
// Where an output goes, the way a Unix tool treats the path it is given:
//
//   "-", /dev/stdout, /dev/stderr, /dev/fd/N   that open descriptor, written in place
//   a FIFO, a terminal, a device                opened and written in place, in one pass
//   a regular file, or a name not yet taken     a hidden temporary beside it, renamed onto it
//                                               by Commit(), with the old file's mode
//
// A symlink is followed: its target is what gets replaced, the link stays. A file of a folder
// (OpenInFolder) is different: it is written only inside that folder, so a link there is
// replaced itself, never followed, and whatever it pointed at stays. A file dropped
// without Commit() (a failed or interrupted write) has its temporary removed, also by a
// terminating signal, and whatever was at the target stays as it was. An output written in
// place cannot be taken back: what was written stays.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "host/output/temporary_files.hpp"
#include "platform/error.hpp"

namespace host {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `target` for writing (after discarding what this object had open). An error
  // names the target and the reason.
  pc::Expected<void> Open(const std::filesystem::path& target);
  // Opens the file `name` (one component) of the folder open as `folder_fd`, which must stay
  // open until Commit or Discard: a hidden temporary there, renamed onto `name`, replacing
  // whatever has that name but a directory (a link, a FIFO: the entry, not what it leads to).
  // `folder_path` is where the folder is (for removing the temporary on a signal); errors
  // name `shown_as`.
  pc::Expected<void> OpenInFolder(int folder_fd, const std::filesystem::path& folder_path,
                                  const std::string& name, const std::filesystem::path& shown_as);

  bool is_open() const { return stream_ != nullptr; }
  std::FILE* stream() const { return stream_; }  // binary, for writing; null when not open
  // All of `bytes` to the stream; the error names the target and why ("no space left on
  // device").
  pc::Expected<void> Write(std::span<const uint8_t> bytes);
  const std::filesystem::path& target() const { return target_; }  // as the caller named it
  bool writes_in_place() const { return is_open() && !temporary_.registered(); }
  // Empty when the output is written in place.
  std::filesystem::path temporary_path() const { return temporary_.path(); }

  // Flushes and closes; a temporary is renamed onto the file it stands for. On failure the
  // temporary is removed and the error names the target and the reason.
  pc::Expected<void> Commit();

  // Closes, and removes the temporary if there is one. Never fails.
  void Discard() noexcept;

 private:
  pc::Expected<void> OpenInPlace(int fd, bool owns_fd);
  pc::Expected<void> OpenTemporary(const std::filesystem::path& real_target);

  std::FILE* stream_ = nullptr;
  std::filesystem::path target_;    // as named
  std::filesystem::path replaces_;  // the regular file the temporary becomes
  int folder_fd_ = -1;              // OpenInFolder: replaces_ and the temporary's name are in it
  std::string temporary_name_;      // OpenInFolder: the temporary's name in the folder
  TemporaryFileName temporary_;
};

// Why a write failed, in the words of the messages: "no space left on device" for a full
// disk, the system's words for the rest.
std::string WhyWriteFailed(int error_number);

// True when `target` names the process's standard output ("-", /dev/stdout, /dev/fd/1).
bool NamesStandardOutput(const std::filesystem::path& target);

// The exit code of an output that could not be written: standard output lost (a reader that
// went away, a full disk) is 74, as for everything else a program writes there; a file 73.
int WriteFailureCode(const std::filesystem::path& target);

}  // namespace host
