#pragma once
// Writes the files of an unpacked folder so that a failed unpack leaves nothing half done: a
// new folder (and any missing above it) is filled under a hidden name beside it and renamed
// into place at Commit; an existing one (only with --force) has each file replaced whole.
//
// Every file is written through the folder's descriptor and renamed onto its name there, so
// nothing is written outside the folder: a link in the folder with a file's name is replaced
// by the file, and whatever it led to stays as it was (also with --force). The hidden folder
// goes, with what it holds, when the unpack fails or a signal stops it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "host/output/output_file.hpp"
#include "host/output/temporary_files.hpp"
#include "host/stop.hpp"
#include "host/unique_fd.hpp"
#include "tools/kit/kit_error.hpp"

namespace tools::kit {

class FolderWriter {
 public:
  // Fails (exit 73) when the folder exists and is not empty, unless `replace_files`.
  static Result<FolderWriter> Open(const std::filesystem::path& folder, bool replace_files);
  FolderWriter(FolderWriter&&) noexcept = default;
  FolderWriter& operator=(FolderWriter&&) noexcept = default;
  ~FolderWriter();  // removes the hidden folder unless committed

  // The file `name` (no folders in it) of the folder, open for writing, for writers of their
  // own (PNG); it is in place once its Commit succeeds. Its errors name FOLDER/NAME, where the
  // file ends up, never the hidden folder.
  Result<host::OutputFile> Create(std::string_view name) const;
  Result<void> Put(std::string_view name, std::span<const uint8_t> bytes);
  Result<void> Put(std::string_view name, std::string_view text);
  Result<void> Commit();

 private:
  FolderWriter() = default;
  std::filesystem::path folder_;   // where the files end up
  std::filesystem::path writing_;  // where they are written now: folder_, or the hidden one
  host::UniqueFd writing_fd_;
  // A new folder: the folder it is made in, and the hidden one's name there.
  host::UniqueFd parent_fd_;
  std::string hidden_name_;
  host::TemporaryFileName hidden_;
};

}  // namespace tools::kit
