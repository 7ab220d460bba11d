#pragma once
// The folder a gallery is written into, reached only through descriptors: every folder in it
// is made and opened one name at a time without following a link, and every file is written
// under a hidden name and renamed onto its own there (host/output/output_file.hpp), so that
// nothing a link in the site leads to is read, written or removed. A link where a folder of
// the site should be stops the file with a message.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/output/output_file.hpp"
#include "host/output/png_writer.hpp"
#include "host/stop.hpp"
#include "host/unique_fd.hpp"

namespace tools::gallery {

// A place in the site: its folders from the top, one name each (no "/", no "." or "..").
using SitePath = std::vector<std::string>;

class SiteFolder {
 public:
  // Makes the folder (and those above it) when missing; exit 73 when it cannot be made or is
  // no folder.
  static host::Step<SiteFolder> Open(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path Shown(const SitePath& folders, std::string_view name = {}) const;

  // The file `name` of `folders` (made when missing), whole or not at all.
  host::Step<void> Put(const SitePath& folders, std::string_view name,
                       std::span<const uint8_t> bytes) const;
  host::Step<void> Put(const SitePath& folders, std::string_view name, std::string_view text) const;
  host::Step<void> PutPng(const SitePath& folders, std::string_view name,
                          const host::RgbImage& image) const;
  // The regular file's bytes, when it is there and holds no more than `max_bytes`.
  std::optional<std::vector<uint8_t>> Read(const SitePath& folders, std::string_view name,
                                           std::size_t max_bytes) const;
  // Removes the files `names` of `folders`, then every folder on the way up that is left
  // empty (never the site itself). What is missing is skipped.
  void Remove(const SitePath& folders, std::span<const std::string> names) const;

 private:
  SiteFolder(std::filesystem::path path, host::UniqueFd fd)
      : path_(std::move(path)), fd_(std::move(fd)) {}
  // The descriptor of `folders`, made when `make`; -1 with errno otherwise.
  host::UniqueFd OpenFolders(const SitePath& folders, bool make) const;
  // `fill` writes the file opened as `name` in `folders` and commits it.
  host::Step<void> WriteFile(const SitePath& folders, std::string_view name,
                             const std::function<pc::Expected<void>(host::OutputFile)>& fill) const;

  std::filesystem::path path_;
  host::UniqueFd fd_;
};

}  // namespace tools::gallery
