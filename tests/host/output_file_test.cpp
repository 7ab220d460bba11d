// Where outputs land: regular files replaced whole with their mode kept, links followed,
// FIFOs, pipes and devices written in place; and the inputs' cap and FIFO handling.

#include "host/output/output_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "host/file_input.hpp"
#include "tests/support/temp_dir.hpp"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::Contents;
using testing_support::Listing;
using testing_support::TempDir;
using testing_support::WriteText;

// Runs Open, write and Commit in one go and returns the first failure. The result of fputs is
// dropped on purpose of the flow: a write that fails must come out of Commit, which the /dev/full
// case relies on.
pc::Expected<void> WriteAndCommit(const fs::path& target, const std::string& text) {
  OutputFile file;
  if (auto opened = file.Open(target); !opened) return opened;
  std::fputs(text.c_str(), file.stream());
  return file.Commit();
}

// ---- regular files ----------------------------------------------------------------------

TEST(OutputFile, WritesBesideTheTargetAndReplacesItOnCommit) {
  TempDir dir;
  const fs::path target = dir.path() / "out.bin";
  WriteText(target, "old");
  OutputFile file;
  ASSERT_TRUE(file.Open(target)) << "open";
  EXPECT_FALSE(file.writes_in_place());
  // A rename cannot cross file systems, so the temporary has to lie in the target's own directory
  // to be put in its place in one step.
  EXPECT_EQ(file.temporary_path().parent_path(), dir.path());
  EXPECT_EQ(file.temporary_path().filename().string()[0], '.');  // hidden
  std::fputs("new contents", file.stream());
  // Without the flush the text could still sit in the stream's buffer, and the next check would
  // pass even if the target itself were open for writing.
  std::fflush(file.stream());
  EXPECT_EQ(Contents(target), "old");  // nothing shows before Commit
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Contents(target), "new contents");
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"out.bin"});
}

TEST(OutputFile, DroppedWithoutCommitLeavesNothingBehind) {
  TempDir dir;
  const fs::path kept = dir.path() / "kept.bin";
  WriteText(kept, "old");
  // One target exists and one does not. Each output is destroyed at the end of its pass without a
  // Commit, so new.bin must not appear in the listing below.
  for (const fs::path& target : {kept, dir.path() / "new.bin"}) {
    OutputFile file;
    ASSERT_TRUE(file.Open(target));
    std::fputs("half", file.stream());
  }
  EXPECT_EQ(Contents(kept), "old");
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"kept.bin"});
}

// What a terminating signal's handler does: every temporary still open goes, the targets
// stay as they were.
TEST(OutputFile, ASignalRemovesTheTemporaries) {
  TempDir dir;
  WriteText(dir.path() / "kept.gif", "old");
  // Two outputs are open at once, so the removal has to reach more than the latest one.
  OutputFile first, second;
  ASSERT_TRUE(first.Open(dir.path() / "kept.gif"));
  ASSERT_TRUE(second.Open(dir.path() / "new.png"));
  // The three names are kept.gif and two temporaries; new.png does not exist before a Commit.
  EXPECT_EQ(Listing(dir.path()).size(), 3u);
  // Called directly, since a real signal would end the test program. Both outputs are still alive
  // here and are destroyed later, with their temporaries already gone.
  RemoveTemporariesNow();
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"kept.gif"});
  EXPECT_EQ(Contents(dir.path() / "kept.gif"), "old");
}

TEST(OutputFile, AReplacedFileKeepsItsMode) {
  TempDir dir;
  const fs::path target = dir.path() / "shared.png";
  WriteText(target, "old");
  // Mode 0640 differs from the 0600 of mkstemp and from the 0644 that a plain create gives under
  // umask 022, so it survives only if taken from the old file.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteAndCommit(target, "new"));
  EXPECT_EQ(Contents(target), "new");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A link is followed: its target gets the new bytes, the link stays a link. A dangling link
// makes its target.
TEST(OutputFile, LinksAreFollowed) {
  TempDir dir;
  fs::create_directory(dir.path() / "web");
  const fs::path real = dir.path() / "real.gif";
  WriteText(real, "old");
  fs::create_symlink(real, dir.path() / "web" / "link.gif");
  // A relative link counts from the folder that holds it: ../missing.gif in web means missing.gif
  // in the test's folder, whatever the working directory is.
  fs::create_symlink("../missing.gif", dir.path() / "web" / "dangling.gif");

  ASSERT_TRUE(WriteAndCommit(dir.path() / "web" / "link.gif", "through the link"));
  ASSERT_TRUE(WriteAndCommit(dir.path() / "web" / "dangling.gif", "made"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "web" / "link.gif"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "web" / "dangling.gif"));
  EXPECT_EQ(Contents(real), "through the link");
  EXPECT_EQ(Contents(dir.path() / "missing.gif"), "made");
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"missing.gif", "real.gif", "web"}));
}

TEST(OutputFile, ADirectoryIsRefusedAtOpen) {
  TempDir dir;
  fs::create_directory(dir.path() / "taken");
  OutputFile file;
  const auto opened = file.Open(dir.path() / "taken");
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.error().message.find((dir.path() / "taken").string()), std::string::npos)
      << opened.error().message;
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"taken"});
}

// ---- written in place ---------------------------------------------------------------------

TEST(OutputFile, APipeNamedByItsDescriptorIsWrittenInPlace) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    OutputFile file;
    // Nobody reads yet, but the few bytes fit in the pipe's own buffer, so the write does not
    // block.
    ASSERT_TRUE(file.Open("/dev/fd/" + std::to_string(ends[1])));
    EXPECT_TRUE(file.writes_in_place());
    std::fputs("down the pipe", file.stream());
    ASSERT_TRUE(file.Commit());
  }
  ::close(ends[1]);  // the output wrote to a copy: this is the last writer
  char got[64] = {};
  // The text is 13 bytes long; the zeroed buffer ends the string for the comparison after it.
  EXPECT_EQ(::read(ends[0], got, sizeof got), 13);
  EXPECT_STREQ(got, "down the pipe");
  ::close(ends[0]);
}

TEST(OutputFile, AFifoIsWrittenInPlaceAndStaysAFifo) {
  TempDir dir;
  const fs::path fifo = dir.path() / "frames.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader needs its own thread, because a FIFO's two ends wait for each other. Without
  // launch::async the call might be deferred until get(), after a write that would have had no
  // reader.
  auto reader = std::async(std::launch::async, [&] { return Contents(fifo); });
  ASSERT_TRUE(WriteAndCommit(fifo, "streamed"));
  EXPECT_EQ(reader.get(), "streamed");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"frames.fifo"});
}

TEST(OutputFile, DevicesAreWrittenInPlace) {
  EXPECT_TRUE(WriteAndCommit("/dev/null", "gone"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A device that fails the write fails the commit, naming it.
  const auto full = WriteAndCommit("/dev/full", std::string(70000, 'x'));
  ASSERT_FALSE(full);
  EXPECT_NE(full.error().message.find("/dev/full"), std::string::npos) << full.error().message;
  // Write says why: a full disk in the messages' own words.
  OutputFile device;
  ASSERT_TRUE(device.Open("/dev/full"));
  // So many bytes are meant to reach the device during Write; a short text could stay in a buffer
  // and fail later.
  const std::vector<uint8_t> bytes(70000, 'x');
  const auto written = device.Write(bytes);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "/dev/full: cannot write: no space left on device");
}

TEST(OutputFile, StandardOutputNames) {
  for (const char* name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"})
    EXPECT_TRUE(NamesStandardOutput(name)) << name;
  // Near misses: ./- is a file called -, /dev/fd/10 merely begins like /dev/fd/1, and stdout is an
  // ordinary relative name.
  for (const char* name : {"--", "./-", "/dev/stderr", "/dev/fd/10", "stdout"})
    EXPECT_FALSE(NamesStandardOutput(name)) << name;
}

// ---- inputs -------------------------------------------------------------------------------

TEST(ReadInput, ReadsNoMoreThanItsLimit) {
  TempDir dir;
  const fs::path path = dir.path() / "in.bin";
  WriteText(path, "0123456789");
  struct Case {
    std::size_t limit;
    const char* bytes;
    bool cut;
  };
  // The limit of 10 equals the file's size and must not count as cut, so a full buffer alone does
  // not prove that more bytes follow.
  static constexpr Case kCases[] = {
      {4, "0123", true}, {10, "0123456789", false}, {64, "0123456789", false}};
  for (const Case& c : kCases) {
    const auto read = ReadInput(path, c.limit);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(std::string(read->bytes.begin(), read->bytes.end()), c.bytes) << c.limit;
    EXPECT_EQ(read->cut, c.cut) << c.limit;
  }
  // An endless device is cut at the limit too.
  const auto zeros = ReadInput("/dev/zero", 1000);
  ASSERT_TRUE(zeros);
  EXPECT_EQ(zeros->bytes.size(), 1000u);
  EXPECT_TRUE(zeros->cut);
}

// Opening a FIFO does not wait for its writer; the bytes are read once they come.
TEST(ReadInput, AFifoIsReadWhenItsWriterComes) {
  TempDir dir;
  const fs::path fifo = dir.path() / "in.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string got, error;
  // The thread only fills the two strings; they are checked after join, when no other thread
  // touches them.
  std::thread reader([&] {
    const auto read = ReadInput(fifo, 100);
    if (read) got.assign(read->bytes.begin(), read->bytes.end());
    if (!read) error = read.error().message;
  });
  // This open waits until the reader has the FIFO open. The unnamed stream closes at the end of
  // the statement, which gives the reader its end of file. A read before any writer came would
  // also return 0 bytes, and that must not be taken for the end.
  std::ofstream(fifo, std::ios::binary) << "late bytes";
  reader.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(got, "late bytes");
}

TEST(ReadInput, ADirectoryOrAMissingFileSaysSo) {
  TempDir dir;
  const auto directory = ReadInput(dir.path(), 100);
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error().message, "is a directory, not a program file");
  const auto missing = ReadInput(dir.path() / "none", 100);
  ASSERT_FALSE(missing);
  // The system's own words for the error follow the colon; unlike OutputFile's messages, these do
  // not carry the path.
  EXPECT_EQ(missing.error().message, "cannot open: No such file or directory");
}

}  // namespace
}  // namespace host
