#pragma once
// Writes the files of an unpacked folder so that a failed unpack leaves nothing half done: a
// new folder (and any missing above it) is filled under a hidden name beside it and renamed
// into place at Commit; an existing one (only with --force) has each file replaced whole.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "host/stop.hpp"

namespace tools::kit {

class FolderWriter {
 public:
  // Fails (exit 73) when the folder exists and is not empty, unless `replace_files`.
  static host::Step<FolderWriter> Open(const std::filesystem::path& folder, bool replace_files);
  FolderWriter(FolderWriter&&) noexcept;
  FolderWriter& operator=(FolderWriter&&) noexcept;
  ~FolderWriter();  // removes the hidden folder unless committed

  // Where a file of the folder is written now (for writers of their own, such as PNG).
  std::filesystem::path PathOf(std::string_view name) const { return writing_ / name; }
  host::Step<void> Put(std::string_view name, std::span<const uint8_t> bytes);
  host::Step<void> Put(std::string_view name, std::string_view text);
  host::Step<void> Commit();

 private:
  FolderWriter(std::filesystem::path folder, std::filesystem::path writing);
  std::filesystem::path folder_, writing_;
  bool committed_ = false;
};

}  // namespace tools::kit
