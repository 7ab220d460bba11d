#pragma once
// The names of the temporaries a run has open, kept where a signal handler can reach them:
// fixed slots of plain characters, so RemoveTemporariesNow() unlinks them without
// allocating or locking, as a handler must. A temporary may be a folder (one that an unpack
// fills before renaming it into place): it goes with the files it holds.

#include <filesystem>

namespace host {

// One temporary's name, registered for as long as the object holds it.
class TemporaryFileName {
 public:
  TemporaryFileName() = default;
  ~TemporaryFileName() { Forget(); }
  TemporaryFileName(TemporaryFileName&& other) noexcept;
  TemporaryFileName& operator=(TemporaryFileName&& other) noexcept;
  TemporaryFileName(const TemporaryFileName&) = delete;
  TemporaryFileName& operator=(const TemporaryFileName&) = delete;

  // Holds `path` from now on (forgetting what it held). A name too long for a slot, or a
  // run with every slot taken, is held all the same, only a signal cannot remove it.
  void Hold(std::filesystem::path path);
  // Holds a folder of files (no folders inside): Remove() and a signal remove it with them.
  void HoldFolder(std::filesystem::path path);
  bool registered() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

  // Removes the file and forgets its name.
  void Remove() noexcept;
  // Forgets the name and leaves the file (it was renamed into place).
  void Forget() noexcept;

 private:
  std::filesystem::path path_;
  int slot_ = -1;
  bool folder_ = false;
};

// Unlinks every temporary still held, files first, then folders with what they hold. Safe in
// a signal handler.
void RemoveTemporariesNow() noexcept;

}  // namespace host
