/*
 * Fills a folder through an open descriptor, in one of two ways that Open chooses. An existing
 * folder is written directly, and Commit then has nothing to do. A new one is made under a hidden
 * name in its parent, registered for removal, and renamed by Commit. Create and Put work alike in
 * both, and have to come before Commit for a new folder to appear complete.
 */
#include "tools/kit/folder_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tools::kit {

namespace fs = std::filesystem;
constexpr Failure kCannotWrite = Failure::kCannotWrite;

namespace {

tl::unexpected<KitError> CannotWrite(const std::string& message) {
  return Fail(kCannotWrite, message);
}

// Renames the filled folder into place, never over one that appeared meanwhile.
bool RenameNew(int parent_fd, const std::string& from, const std::string& to) {
  if (::renameat2(parent_fd, from.c_str(), parent_fd, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // Any other errno is a real failure, such as EEXIST for a taken name. The plain rename below
  // still fails on a file or a folder that is not empty.
  if (errno != EINVAL && errno != ENOSYS) return false;  // a file system without NOREPLACE
  return ::renameat(parent_fd, from.c_str(), parent_fd, to.c_str()) == 0;
}

}  // namespace

FolderWriter::~FolderWriter() {
  hidden_.Remove();
}

Result<FolderWriter> FolderWriter::Open(const fs::path& folder, bool replace_files) {
  const std::string label = folder.string();
  FolderWriter writer;
  std::error_code error;
  if (fs::exists(folder, error)) {
    if (!fs::is_directory(folder, error))
      return FailAt(kCannotWrite, label, "exists and is no folder");
    if (!replace_files && !fs::is_empty(folder, error))
      return FailAt(kCannotWrite, label,
                    "is not empty; give --force to write the files over what is there");
    // hidden_ stays unregistered on this path, which is how Commit and the destructor know to
    // leave the folder alone.
    writer.writing_fd_ = host::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!writer.writing_fd_)
      return FailAt(kCannotWrite, label, std::string("cannot open: ") + std::strerror(errno));
    writer.folder_ = writer.writing_ = folder;
    return writer;
  }
  // "demo/" names the folder demo, as "demo" does.
  const fs::path target = folder.filename().empty() ? folder.parent_path() : folder;
  // A bare name such as "demo" has an empty parent path, which open would reject, so "." stands
  // in.
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  fs::create_directories(parent, error);  // the folders above it, as mkdir -p makes them
  writer.parent_fd_ = host::UniqueFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // An error from making the parents is reported first, as the likely cause of the failed open.
  if (!writer.parent_fd_)
    return FailAt(kCannotWrite, label,
                  "cannot be made: " + host::WhyWriteFailed(error ? error.value() : errno));
  // The hidden folder shares the target's parent, so the final step is a rename within one
  // directory. The process id keeps two runs apart: "demo" in process 4711 becomes
  // ".demo.unpacking-4711".
  writer.hidden_name_ =
      "." + target.filename().string() + ".unpacking-" + std::to_string(::getpid());
  if (::mkdirat(writer.parent_fd_.get(), writer.hidden_name_.c_str(), 0777) != 0)
    return FailAt(kCannotWrite, label, "cannot be made: " + host::WhyWriteFailed(errno));
  writer.writing_ = parent / writer.hidden_name_;
  // Registered only once mkdirat has succeeded, so a folder that already had this name is not
  // removed. From here an early return deletes the hidden folder through the destructor.
  writer.hidden_.HoldFolder(writer.writing_);
  // O_NOFOLLOW refuses a link that has taken the folder's place since it was made.
  writer.writing_fd_ = host::UniqueFd(::openat(writer.parent_fd_.get(), writer.hidden_name_.c_str(),
                                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!writer.writing_fd_)
    return FailAt(kCannotWrite, label, "cannot be made: " + host::WhyWriteFailed(errno));
  writer.folder_ = target;
  return writer;
}

Result<host::OutputFile> FolderWriter::Create(std::string_view name) const {
  host::OutputFile file;
  // The file is created under writing_, but the last argument gives errors its final path.
  auto opened = file.OpenInFolder(writing_fd_.get(), writing_, std::string(name), folder_ / name);
  if (!opened) return CannotWrite(opened.error().message);
  return file;
}

Result<void> FolderWriter::Put(std::string_view name, std::span<const uint8_t> bytes) {
  auto file = Create(name);
  if (!file) return tl::unexpected(file.error());
  auto done = file->Write(bytes);
  // Commit runs only after a complete write, so a failed one does not put a partial file under the
  // name.
  if (done) done = file->Commit();
  if (!done) return CannotWrite(done.error().message);
  return {};
}

Result<void> FolderWriter::Put(std::string_view name, std::string_view text) {
  return Put(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Result<void> FolderWriter::Commit() {
  if (!hidden_.registered()) return {};
  if (!RenameNew(parent_fd_.get(), hidden_name_, folder_.filename().string()))
    return FailAt(kCannotWrite, folder_.string(),
                  "cannot be put in place: " + host::WhyWriteFailed(errno));
  // After the rename the hidden name is gone, so its removal is called off. When the rename fails
  // it stays registered, and the destructor clears it away.
  hidden_.Forget();
  return {};
}

}  // namespace tools::kit
