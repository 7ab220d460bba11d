// The programs as parts of a shell pipeline: "-" and /dev/stdout for outputs, "-" for
// inputs, a lost standard output, and the signals a batch job meets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "formats/showpic/demo_picture.hpp"
#include "formats/showpic/showpic_builder.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Contents;
using testing_support::Redirections;
using testing_support::RunProgram;
using testing_support::TempDir;

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

bool IsWholePng(const std::string& bytes) {
  return bytes.rfind(kPngSignature, 0) == 0 && bytes.size() > 12 &&
         bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
}

bool IsWholeGif(const std::string& bytes) {
  return bytes.rfind("GIF89a", 0) == 0 && !bytes.empty() && bytes.back() == ';';
}

std::vector<uint8_t> SmallPicture() {
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture({16, 8, std::vector<uint8_t>(128, 3)}, 8);
  return builder.Build();
}

TEST(StandardStreams, OutputsNamedDashOrDevStdoutGoDownThePipe) {
  for (const char* name : {"-", "/dev/stdout"}) {
    const auto png = RunProgram("showpic", {"--extract", name});
    EXPECT_EQ(png.exit_code, 0) << name << ": " << png.err;
    EXPECT_TRUE(IsWholePng(png.out)) << name;

    // A recording on standard output carries nothing else: no end screen, no exit text.
    const auto gif = RunProgram(
        "intro", {"--headless", "--keys", "esc@3", "--end-screen", "ansi", "--record", name});
    EXPECT_EQ(gif.exit_code, 0) << name << ": " << gif.err;
    EXPECT_TRUE(IsWholeGif(gif.out)) << name;
  }
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));  // still the system's link, not a file of ours
}

TEST(StandardStreams, InputNamedDashIsStandardInput) {
  TempDir dir;
  const fs::path picture = dir.Write("p.exe", SmallPicture());
  const auto r = RunProgram("showpic", {"--extract", "-", "-"}, "",
                            Redirections{"<" + testing_support::ShellQuote(picture.string()), ""});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(IsWholePng(r.out));

  const auto empty = RunProgram("intro", {"-"});
  EXPECT_EQ(empty.exit_code, 65);
  EXPECT_NE(empty.err.find("standard input: the file is empty"), std::string::npos) << empty.err;
}

// A standard output that fails (a full disk, or closed by the caller) is an error of its
// own, not a silent success.
TEST(StandardStreams, LostStandardOutputIsExit74) {
  for (const char* out : {">/dev/full", ">&-"}) {
    const auto r = RunProgram("intro", {"--headless", "--keys", "esc@3", "--end-screen", "ansi"},
                              "", Redirections{"</dev/null", out});
    EXPECT_EQ(r.exit_code, 74) << out << ": " << r.err;
    EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
  }
  const auto info = RunProgram("showpic", {"--info"}, "", Redirections{"</dev/null", ">/dev/full"});
  EXPECT_EQ(info.exit_code, 74) << info.err;
  // A recording, a screenshot or an extract on standard output whose reader went away (head
  // -c 10) or whose disk is full.
  const std::string bin = std::string(TEST_BINARY_DIR) + "/bin/";
  for (const char* run :
       {"intro --headless --record - | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}",
        "intro --headless --record - >/dev/full", "showpic --headless --screenshot - >/dev/full",
        "showpic --extract - >/dev/full"}) {
    const std::string command = "bash -c " + testing_support::ShellQuote(bin + std::string(run)) +
                                " </dev/null 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << run;
    EXPECT_EQ(WEXITSTATUS(status), 74) << run;
  }
}

// The end screen follows the terminal: no colour for TERM=dumb, ASCII for a locale without
// UTF-8.
TEST(StandardStreams, TheEndScreenFollowsTheTerminal) {
  const std::vector<std::string> args = {"--headless", "--keys", "esc@3", "--end-screen", "ansi"};
  const auto ascii = RunProgram("intro", args, "LC_ALL=C");
  EXPECT_EQ(ascii.exit_code, 0) << ascii.err;
  EXPECT_TRUE(std::all_of(ascii.out.begin(), ascii.out.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_NE(ascii.out.find("+==="), std::string::npos);
  const auto utf8 = RunProgram("intro", args, "LC_ALL=C.UTF-8");
  EXPECT_NE(utf8.out.find("═══"), std::string::npos);
  const auto dumb = RunProgram("intro", args, "TERM=dumb");
  EXPECT_EQ(dumb.out.find("\x1b[3"), std::string::npos);  // no colour sequence
}

// With its standard error closed, a run's warnings cannot land in its recording.
TEST(StandardStreams, AClosedStandardErrorKeepsTheRecordingClean) {
  TempDir dir;
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture({16, 8, std::vector<uint8_t>(128, 3)}, 4);
  builder.SetWord(showpic::field::kDepth, 0);  // warns during the run
  const fs::path picture = dir.Write("d.exe", builder.Build());
  const fs::path gif = dir.path() / "run.gif";
  const std::string command =
      testing_support::ShellQuote(std::string(TEST_BINARY_DIR) + "/bin/showpic") +
      " --headless --keys enter@5 --record " + testing_support::ShellQuote(gif.string()) + " " +
      testing_support::ShellQuote(picture.string()) + " </dev/null >/dev/null 2>&-";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(IsWholeGif(Contents(gif)));
}

// Running out of memory is one line and exit 70, not an abort, and leaves no file. A GIF of
// the largest scale keeps canvases of 11520 x 6400 pixels, more than the limit leaves. (The
// sanitizers' runtime reserves more address space than the limit leaves, so it cannot run
// there.)
TEST(Memory, RunningOutIsOneLineAndExit70) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address space limits and the address sanitizer do not mix";
#else
  TempDir dir;
  const std::string command =
      "(ulimit -v 200000; " +
      testing_support::ShellQuote(std::string(TEST_BINARY_DIR) + "/bin/showpic") +
      " --headless --scale 16 --max-frames 3 --record " +
      testing_support::ShellQuote((dir.path() / "x.gif").string()) + " </dev/null >/dev/null 2>" +
      testing_support::ShellQuote((dir.path() / "err").string()) + ")";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 70);
  EXPECT_EQ(Contents(dir.path() / "err"), "showpic: out of memory\n");
  EXPECT_EQ(testing_support::Listing(dir.path()), std::set<std::string>{"err"});
#endif
}

// The largest picture an extract takes, its data ending after 128 bytes, is decoded and
// written a line at a time: it goes through in an address space of 100 MB, where the
// 256 MiB of the whole picture at a byte a pixel would not fit.
TEST(Memory, TheLargestExtractFitsWhereItsWholePictureCouldNot) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address space limits and the address sanitizer do not mix";
#else
  TempDir dir;
  formats::ShowpicBuilder builder;
  builder.SetIndexedPicture({16, 8, std::vector<uint8_t>(128, 3)}, 8, 0);
  builder.SetWord(showpic::field::kWidth, 16384);
  builder.SetWord(showpic::field::kHeight, 16384);
  builder.SetWord(showpic::field::kBytesPerLine, 16384);
  const fs::path picture = dir.Write("huge.exe", builder.Build());
  const fs::path png = dir.path() / "x.png";
  const std::string command =
      "(ulimit -v 100000; " +
      testing_support::ShellQuote(std::string(TEST_BINARY_DIR) + "/bin/showpic") + " --extract " +
      testing_support::ShellQuote(png.string()) + " " +
      testing_support::ShellQuote(picture.string()) + " </dev/null >/dev/null 2>" +
      testing_support::ShellQuote((dir.path() / "err").string()) + ")";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 65);  // the data end early
  EXPECT_EQ(Contents(dir.path() / "err"),
            "showpic: " + picture.string() +
                ": the picture data end in line 1 of 16384; the rest reads as zero bytes; " +
                png.string() + " shows what was there\n");
  const std::string written = Contents(png);
  EXPECT_TRUE(IsWholePng(written));
  ASSERT_GE(written.size(), 24u);
  EXPECT_EQ(written.substr(16, 8), std::string("\0\0\x40\0\0\0\x40\0", 8));  // 16384 x 16384
#endif
}

// A file size limit makes the write fail, not the process die: one line, exit 73, the old
// file as it was and no temporary left.
TEST(Signals, AFileSizeLimitFailsTheWrite) {
  TempDir dir;
  const fs::path gif = dir.path() / "big.gif";
  testing_support::WriteText(gif, "old");
  const std::string command =
      "(ulimit -f 16; " + testing_support::ShellQuote(std::string(TEST_BINARY_DIR) + "/bin/intro") +
      " --headless --end-screen none --record " + testing_support::ShellQuote(gif.string()) +
      " </dev/null >/dev/null 2>" + testing_support::ShellQuote((dir.path() / "err").string()) +
      ")";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 73);
  EXPECT_NE(Contents(dir.path() / "err").find("big.gif"), std::string::npos);
  EXPECT_EQ(Contents(gif), "old");
  EXPECT_EQ(testing_support::Listing(dir.path()), (std::set<std::string>{"big.gif", "err"}));
}

// Runs a long intro recording in the background, sends it `signals` half a second apart
// (after `prelude` in the same shell), and gives its exit status.
int RecordAndSignal(const fs::path& gif, const std::string& prelude,
                    const std::vector<std::string>& signals) {
  std::string command =
      "(" + prelude + testing_support::ShellQuote(std::string(TEST_BINARY_DIR) + "/bin/intro") +
      " --headless --keys esc@120000 --max-frames 126000 --end-screen none --record " +
      testing_support::ShellQuote(gif.string()) + " </dev/null >/dev/null 2>/dev/null & pid=$!; ";
  for (const auto& signal : signals) command += "sleep 0.5; kill -" + signal + " $pid; ";
  command += "wait $pid; exit $?)";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A stop signal during a recording ends the run at its next refresh: the GIF is finished and
// whole, no temporary is left, and the exit code is 128 + the signal.
TEST(Signals, StopARecordingCleanly) {
  struct Case {
    const char* name;
    int exit_code;
  };
  for (const Case& c : {Case{"HUP", 129}, Case{"TERM", 143}}) {
    TempDir dir;
    const fs::path gif = dir.path() / "long.gif";
    EXPECT_EQ(RecordAndSignal(gif, "", {c.name}), c.exit_code) << c.name;
    EXPECT_TRUE(IsWholeGif(Contents(gif))) << c.name;
    EXPECT_EQ(testing_support::Listing(dir.path()), std::set<std::string>{"long.gif"}) << c.name;
  }
}

// Under nohup (HUP ignored) a hang-up leaves the run going; TERM still ends it.
TEST(Signals, AnIgnoredHangUpStaysIgnored) {
  TempDir dir;
  const fs::path gif = dir.path() / "long.gif";
  EXPECT_EQ(RecordAndSignal(gif, "trap '' HUP; ", {"HUP", "TERM"}), 143);
  EXPECT_TRUE(IsWholeGif(Contents(gif)));
}

}  // namespace
