/*
 * Opens, writes, reads and removes files of the site, starting from fd_, the descriptor that Open
 * obtains once. OpenFolders walks from it down to a folder, and WriteFile, Read and Remove all go
 * through that walk; both forms of Put and PutPng only differ in the fill they lead to. Paths from
 * Shown are passed on for others to use; no folder here is opened by them.
 */
#include "tools/gallery/site_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/exit_codes.hpp"

namespace tools::gallery {

namespace {

// O_NOFOLLOW guards only the last part of a path, so it does its work only when names are opened
// one at a time, as OpenFolders does.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opening a link with O_NOFOLLOW and O_DIRECTORY may give either code, so both get one message.
std::string Why(int error_number) {
  if (error_number == ELOOP || error_number == ENOTDIR)
    return "is a link or no folder; nothing is written through it";
  return std::strerror(error_number);
}

}  // namespace

host::Step<SiteFolder> SiteFolder::Open(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // No O_NOFOLLOW here: the site itself may be reached through a link, but no folder beneath it.
  // The open decides; the error of create_directories only picks the message.
  host::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd)
    return host::StopAt(host::exit_code::kCannotWrite, path.string(),
                        error ? "cannot make the folder: " + error.message()
                              : "is no folder: " + std::string(std::strerror(errno)));
  return SiteFolder(path, std::move(fd));
}

std::filesystem::path SiteFolder::Shown(const SitePath& folders, std::string_view name) const {
  std::filesystem::path shown = path_;
  for (const std::string& folder : folders) shown /= folder;
  if (!name.empty()) shown /= std::string(name);
  return shown;
}

host::UniqueFd SiteFolder::OpenFolders(const SitePath& folders, bool make) const {
  // A copy of the descriptor, so that the caller may close the result, and an empty `folders`
  // gives the site itself.
  host::UniqueFd at(::dup(fd_.get()));
  for (const std::string& name : folders) {
    if (!at) return at;
    // EEXIST is accepted even for a link or a file of that name: the openat that follows refuses
    // those.
    if (make && ::mkdirat(at.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
      return host::UniqueFd();
    at = host::UniqueFd(::openat(at.get(), name.c_str(), kFolderFlags));
  }
  return at;
}

host::Step<void> SiteFolder::WriteFile(
    const SitePath& folders, std::string_view name,
    const std::function<pc::Expected<void>(host::OutputFile)>& fill) const {
  // The folder stays open until the file is in place: the file is renamed onto its name there.
  const host::UniqueFd folder = OpenFolders(folders, /*make=*/true);
  if (!folder)
    return host::StopAt(host::exit_code::kCannotWrite, Shown(folders).string(), Why(errno));
  host::OutputFile file;
  pc::Expected<void> done =
      file.OpenInFolder(folder.get(), Shown(folders), std::string(name), Shown(folders, name));
  if (done) done = fill(std::move(file));
  if (!done) return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, done.error().message});
  return {};
}

host::Step<void> SiteFolder::Put(const SitePath& folders, std::string_view name,
                                 std::span<const uint8_t> bytes) const {
  return WriteFile(folders, name, [&](host::OutputFile file) -> pc::Expected<void> {
    if (auto written = file.Write(bytes); !written) return written;
    return file.Commit();
  });
}

host::Step<void> SiteFolder::Put(const SitePath& folders, std::string_view name,
                                 std::string_view text) const {
  return Put(folders, name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

host::Step<void> SiteFolder::PutPng(const SitePath& folders, std::string_view name,
                                    const host::RgbImage& image) const {
  return WriteFile(folders, name, [&](host::OutputFile file) {
    return host::WriteRgbPng(std::move(file), image);
  });
}

std::optional<std::vector<uint8_t>> SiteFolder::Read(const SitePath& folders, std::string_view name,
                                                     std::size_t max_bytes) const {
  const host::UniqueFd folder = OpenFolders(folders, /*make=*/false);
  if (!folder) return std::nullopt;
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; S_ISREG then turns it
  // down.
  const host::UniqueFd file(::openat(folder.get(), std::string(name).c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<uint64_t>(status.st_size) > max_bytes)
    return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    // 0 means the file got shorter since fstat; a part of it is never returned.
    if (got <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

void SiteFolder::Remove(const SitePath& folders, std::span<const std::string> names) const {
  {
    const host::UniqueFd folder = OpenFolders(folders, /*make=*/false);
    if (!folder) return;
    for (const std::string& name : names) ::unlinkat(folder.get(), name.c_str(), 0);
  }
  // From the deepest folder up: for f/a/b, b is removed from f/a, then a from f, then f from the
  // site. AT_REMOVEDIR fails on a folder that still holds something, which ends the climb.
  for (std::size_t depth = folders.size(); depth > 0; --depth) {
    const SitePath above(folders.begin(), folders.begin() + static_cast<std::ptrdiff_t>(depth - 1));
    const host::UniqueFd parent = OpenFolders(above, /*make=*/false);
    if (!parent || ::unlinkat(parent.get(), folders[depth - 1].c_str(), AT_REMOVEDIR) != 0) return;
  }
}

}  // namespace tools::gallery
