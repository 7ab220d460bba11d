#pragma once
// What every recorder into one file keeps the same way: failures are one message naming the
// path, no call is taken after a failure or once the recording is complete, and the file is
// complete only once its temporary has been moved into place.

#include <filesystem>
#include <string>
#include <utility>

#include "host/output/output_error.hpp"
#include "host/output/output_file.hpp"

namespace host {

class RecordingState {
 public:
  explicit RecordingState(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }

  // Throws OutputError when the recording failed earlier or is already complete.
  void BeginCall() const {
    if (failed_) throw OutputError(path_.string() + ": the recording failed earlier");
    if (complete_) throw OutputError(path_.string() + ": the recording is already complete");
  }
  // The recording has failed: throws "PATH: what".
  [[noreturn]] void Fail(const std::string& what) {
    failed_ = true;
    throw OutputError(path_.string() + ": " + what);
  }
  // Moves `file` into place, which completes the recording; throws when it cannot.
  void Commit(OutputFile& file) {
    if (auto committed = file.Commit(); !committed) {
      failed_ = true;
      throw OutputError(committed.error().message);
    }
    complete_ = true;
  }

 private:
  std::filesystem::path path_;
  bool failed_ = false;
  bool complete_ = false;
};

}  // namespace host
