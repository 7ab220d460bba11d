// A folder's files opened beneath it: links that stay inside are followed, names and links
// that lead out are refused, the same by the kernel's openat2 and by the walk a component at a
// time that stands in for it; and what was opened is what is checked.

#include "host/folder_input.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteText;

// What opening `name` gave: the file's text, or the errno's name.
std::string Opened(int folder_fd, const std::string& name, Beneath how) {
  const UniqueFd fd(OpenBeneath(folder_fd, name, how));
  if (!fd) {
    // errno still belongs to the failed open here, so no call that might set it may come between
    // the open and this switch.
    switch (errno) {
      case EXDEV:
        return "EXDEV";
      case ENOENT:
        return "ENOENT";
      case ELOOP:
        return "ELOOP";
      case ENOTDIR:
        return "ENOTDIR";
      default:
        return "errno " + std::to_string(errno);
    }
  }
  // At most 63 bytes are read into a zeroed buffer, so a fixture longer than that would compare as
  // cut short; the longest one here is "outside".
  char text[64] = {};
  const ssize_t n = ::read(fd.get(), text, sizeof text - 1);
  // A directory can be opened for reading but read() on it fails, so a failed read is taken to
  // mean that a folder was opened.
  return n < 0 ? "a folder" : std::string(text, static_cast<std::size_t>(n));
}

// One tree serves the whole table, and each name is opened both ways with the same expected
// result, so a difference between the two shows up as a failure of one of them.
TEST(OpenBeneath, LinksInsideAreFollowedAndWaysOutRefusedByBothResolutions) {
  TempDir dir;
  const fs::path folder = dir.path() / "folder";
  fs::create_directories(folder / "sub" / "deeper");
  WriteText(dir.path() / "outside.txt", "outside");
  WriteText(folder / "top.txt", "top");
  WriteText(folder / "sub" / "inner.txt", "inner");
  fs::create_symlink("sub/inner.txt", folder / "to-inner");
  // A link's text is resolved from the directory that holds the link: from sub, "../top.txt" is
  // folder/top.txt, so this ".." stays inside and must be followed.
  fs::create_symlink("../top.txt", folder / "sub" / "up-to-top");
  fs::create_symlink("sub", folder / "sub-link");
  fs::create_symlink("to-inner", folder / "chain");
  fs::create_symlink("../outside.txt", folder / "out-relative");
  fs::create_symlink(dir.path() / "outside.txt", folder / "out-absolute");
  // The way out is hidden behind a step down: from sub it goes to sub/deeper, back to sub, up to
  // folder, then above it. Counting only the leading ".." would miss it.
  fs::create_symlink("deeper/../../../outside.txt", folder / "sub" / "out-deep");
  fs::create_symlink("/proc/self/fd/0", folder / "magic");
  fs::create_symlink("loop-b", folder / "loop-a");
  fs::create_symlink("loop-a", folder / "loop-b");
  // The target does not exist, yet EXDEV is expected and not ENOENT: leaving the folder is refused
  // before the target is looked for.
  fs::create_symlink("../nowhere", folder / "out-dangling");

  // The second column is either the text of the file or the errno name that Opened returns, so no
  // fixture may hold a text that looks like an errno name.
  const struct {
    const char* name;
    const char* gives;
  } kCases[] = {
      {"top.txt", "top"},        {"sub/inner.txt", "inner"},  {"./sub//inner.txt", "inner"},
      {"to-inner", "inner"},     {"sub/up-to-top", "top"},    {"sub-link/inner.txt", "inner"},
      {"chain", "inner"},        {"sub/../top.txt", "top"},   {"top.txt/x", "ENOTDIR"},
      {"missing.txt", "ENOENT"}, {"../outside.txt", "EXDEV"}, {"sub/../../outside.txt", "EXDEV"},
      {"out-relative", "EXDEV"}, {"out-absolute", "EXDEV"},   {"sub/out-deep", "EXDEV"},
      {"out-dangling", "EXDEV"}, {"magic", "EXDEV"},          {"loop-a", "ELOOP"},
      {"/etc/passwd", "EXDEV"},
  };
  const UniqueFd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_TRUE(folder_fd);
  for (const auto& c : kCases)
    for (const Beneath how : {Beneath::kKernel, Beneath::kByComponent})
      EXPECT_EQ(Opened(folder_fd.get(), c.name, how), c.gives)
          << c.name << (how == Beneath::kKernel ? " (kernel)" : " (by component)");
  // A name that holds a NUL is refused whole, not cut short to "top.txt".
  for (const Beneath how : {Beneath::kKernel, Beneath::kByComponent})
    EXPECT_EQ(Opened(folder_fd.get(), std::string("top.txt\0.png", 12), how), "EXDEV");
}

TEST(InputFolder, WhatWasOpenedIsCheckedAndNotReadPastItsLimit) {
  TempDir dir;
  const fs::path folder = dir.path() / "folder";
  fs::create_directories(folder / "sub");
  WriteText(folder / "small.txt", "12345");
  // Nothing writes to this pipe. A plain blocking open for reading would wait for a writer without
  // end, so a reader that does not guard against it hangs the test instead of failing it.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  { std::ofstream large(folder / "large.bin"); }
  // The shift is done in uintmax_t because 4 << 30 does not fit in a 32-bit int.
  fs::resize_file(folder / "large.bin", std::uintmax_t{4} << 30);  // sparse: nothing to read
  // small.txt exists inside the folder but not beside it, so this link is dangling as well as
  // leading out; the expected message is the one about leading out.
  fs::create_symlink(dir.path() / "small.txt", folder / "out");
  auto opened = InputFolder::Open(folder);
  ASSERT_TRUE(opened) << opened.error().line;
  const std::string f = folder.string() + "/";

  // For exit code 0, line holds the expected contents; otherwise it holds the whole message, which
  // begins with the full path of the file and not the bare name that was asked for.
  const struct {
    const char* name;
    int exit_code;  // 0: read
    std::string line;
  } kCases[] = {
      {"small.txt", 0, "12345"},
      {"pipe", 66, f + "pipe: is a FIFO, not a regular file"},
      {"sub", 66, f + "sub: is a directory, not a regular file"},
      {"missing", 66, f + "missing: cannot open: No such file or directory"},
      {"out", 65, f + "out: leads out of the folder through a link; only files inside it are read"},
  };
  for (const auto& c : kCases) {
    // The limit of 100 is well above the 5 bytes of small.txt, so the read must not be marked as
    // cut.
    const auto read = opened->Read(c.name, 100);
    if (c.exit_code == 0) {
      ASSERT_TRUE(read) << read.error().line;
      EXPECT_EQ(std::string(read->bytes.begin(), read->bytes.end()), c.line);
      EXPECT_FALSE(read->cut);
      continue;
    }
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error().exit_code, c.exit_code) << c.name;
    EXPECT_EQ(read.error().line, c.line);
  }
  // 3 bytes allowed of 5: the read still succeeds, and the shortfall is told only by the cut flag,
  // which a caller has to look at.
  const auto cut = opened->Read("small.txt", 3);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->cut);
  // The limit is 1 MiB against a size of 4 GiB. Unlike a failure this gives a result, with cut set
  // and no bytes.
  const auto large = opened->Read("large.bin", 1 << 20);
  ASSERT_TRUE(large);
  EXPECT_TRUE(large->cut);
  EXPECT_TRUE(large->bytes.empty());  // refused by its size, not read

  // A path that is no folder is refused by Open itself, before there is an object to read from.
  const auto file_as_folder = InputFolder::Open(folder / "small.txt");
  ASSERT_FALSE(file_as_folder);
  EXPECT_EQ(file_as_folder.error().exit_code, 66);
  EXPECT_EQ(file_as_folder.error().line, f + "small.txt: is no folder");
}

}  // namespace
}  // namespace host
