#pragma once
// A file that appears at its path whole or not at all: writes go to a hidden temporary in
// the same directory, which Commit() renames onto the target. A file that is dropped
// without Commit() (a failed or interrupted write) is removed, and whatever was at the
// target before stays as it was.

#include <cstdio>
#include <filesystem>
#include <string>

namespace host {

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile() { Discard(); }
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary beside `target` (discarding one this object had open). False
  // with `error` naming the target and the reason when it cannot.
  bool Open(const std::filesystem::path& target, std::string& error);

  bool is_open() const { return stream_ != nullptr; }
  std::FILE* stream() const { return stream_; }  // binary, for writing; null when not open
  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary_path() const { return temporary_; }

  // Flushes, closes and renames the temporary onto the target. On failure the temporary
  // is removed, the target is left as it was and `error` names the target and the reason.
  bool Commit(std::string& error);

  // Closes and removes the temporary, if any. Never fails.
  void Discard() noexcept;

 private:
  std::FILE* stream_ = nullptr;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
};

}  // namespace host
