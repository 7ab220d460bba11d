#include "tools/kit/folder_writer.hpp"

#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "host/exit_codes.hpp"
#include "host/record/output_file.hpp"

namespace tools::kit {

namespace fs = std::filesystem;

FolderWriter::FolderWriter(fs::path folder, fs::path writing)
    : folder_(std::move(folder)), writing_(std::move(writing)) {}
FolderWriter::FolderWriter(FolderWriter&& other) noexcept
    : folder_(std::move(other.folder_)),
      writing_(std::move(other.writing_)),
      committed_(other.committed_) {
  other.committed_ = true;
}
FolderWriter& FolderWriter::operator=(FolderWriter&& other) noexcept {
  std::swap(folder_, other.folder_);
  std::swap(writing_, other.writing_);
  std::swap(committed_, other.committed_);
  return *this;
}

FolderWriter::~FolderWriter() {
  std::error_code ignored;
  if (!committed_ && writing_ != folder_) fs::remove_all(writing_, ignored);
}

host::Step<FolderWriter> FolderWriter::Open(const fs::path& folder, bool replace_files) {
  const std::string label = folder.string();
  std::error_code error;
  if (fs::exists(folder, error)) {
    if (!fs::is_directory(folder, error))
      return host::StopAt(host::exit_code::kCannotWrite, label, "exists and is no folder");
    if (!replace_files && !fs::is_empty(folder, error))
      return host::StopAt(host::exit_code::kCannotWrite, label,
                          "is not empty; give --force to write the files over what is there");
    return FolderWriter(folder, folder);
  }
  // "demo/" names the folder demo, as "demo" does.
  const fs::path target = folder.filename().empty() ? folder.parent_path() : folder;
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const fs::path writing =
      parent / ("." + target.filename().string() + ".unpacking-" + std::to_string(::getpid()));
  fs::create_directories(parent, error);  // the folders above it, as mkdir -p makes them
  if (!fs::create_directory(writing, error))
    return host::StopAt(host::exit_code::kCannotWrite, label, "cannot be made: " + error.message());
  return FolderWriter(target, writing);
}

host::Step<void> FolderWriter::Put(std::string_view name, std::span<const uint8_t> bytes) {
  const fs::path path = PathOf(name);
  host::OutputFile file;
  auto done = file.Open(path);
  if (done && std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size())
    done = pc::Fail(path.string() + ": cannot write");
  if (done) done = file.Commit();
  if (!done) return tl::unexpected(host::Stop{host::exit_code::kCannotWrite, done.error().message});
  return {};
}

host::Step<void> FolderWriter::Put(std::string_view name, std::string_view text) {
  return Put(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

host::Step<void> FolderWriter::Commit() {
  if (writing_ != folder_) {
    std::error_code error;
    fs::rename(writing_, folder_, error);
    if (error)
      return host::StopAt(host::exit_code::kCannotWrite, folder_.string(),
                          "cannot be put in place: " + error.message());
  }
  committed_ = true;
  return {};
}

}  // namespace tools::kit
