// Folders from other people, as an attacker would make them: links out of the folder, FIFOs,
// devices, sparse files, NUL bytes in names, pictures past the size limit. pack refuses each
// with one line and its exit code, reads nothing outside the folder even while its files are
// swapped for links, and unpack writes nothing outside the folder it was given, whatever
// --force says; a stopped unpack and a full disk leave nothing behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "host/process.hpp"
#include "platform/video/text_font.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/write_bytes.hpp"
#include "tools/kit/folder_writer.hpp"
#include "tools/kit/intro_folder.hpp"
#include "tools/kit/showpic_folder.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Contents;
using testing_support::Listing;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteText;

// Starts from a folder the kit itself unpacked, which packs without complaint, and then spoils one
// thing in it, so that a refusal can have only that cause. The table kHostileFolders pairs each
// way of spoiling with the exit code and the exact line pack must give, and one parameterized test
// runs every row. A second test packs over and over while a thread swaps a file for a link. The
// tests after that go the other way and unpack over links, under signals and onto full disks. Each
// test, and each round of a loop that needs a fresh start, has its own TempDir, with the outside
// files beside the folder.
const fs::path kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A second font that differs from the first, so the race can tell which one was packed. Both may
// be absent, and their users check for that.
const fs::path kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

fs::path UnpackedIntro(const fs::path& folder) {
  const auto unpacked = tools::kit::UnpackIntro(
      {"standard.exe", "standard.exe", formats::IntroBuilder().Build()}, folder, {});
  // EXPECT does not return, so the caller still gets the path when unpacking fails, with the
  // failure recorded.
  EXPECT_TRUE(unpacked) << unpacked.error().line;
  return folder;
}

fs::path UnpackedPicture(const fs::path& folder) {
  const auto unpacked = tools::kit::UnpackShowpic(
      {"picture.exe", "picture.exe", formats::DemoPictureBuilder(&pc::TextFont::BuiltIn()).Build()},
      folder, {});
  EXPECT_TRUE(unpacked) << unpacked.error().line;
  return folder;
}

// Changes the first match only. The ASSERT stops this function but not its caller; it is there so
// that a setting that is worded differently shows up here and not as a puzzling pack result.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = Contents(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  WriteText(file, text);
}

// "FOLDER/intro.toml line N" (or picture.toml), N the line that starts with `start`.
std::string SettingsLine(const fs::path& folder, const std::string& start) {
  const fs::path settings =
      folder / (fs::exists(folder / "intro.toml") ? "intro.toml" : "picture.toml");
  const std::string text = Contents(settings);
  int line = 1;
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1, ++line)
    if (text.compare(at, start.size(), start) == 0) break;
  return settings.string() + " line " + std::to_string(line);
}

void Sparse(const fs::path& file, std::uintmax_t bytes) {
  { std::ofstream created(file); }
  // The size grows without data being written, so even the 4 GiB font takes next to no room where
  // the file system supports holes. The file has to exist first, hence the stream above, closed by
  // its own block.
  fs::resize_file(file, bytes);
}

// Reading such a device gives an empty file and no error, so only a look at the file's type can
// refuse it.
bool Device(const fs::path& file) {
  return ::mknod(file.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // as /dev/null
}

// A PNG that is only its header, of `width` x `height`, with a right checksum.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
  // The eight signature bytes, then 13 as a four-byte length, highest byte first: four for the
  // width, four for the height and the five added below.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  std::vector<uint8_t> chunk = {'I', 'H', 'D', 'R'};
  // Highest byte first, as PNG stores numbers: 20000 is 0x4E20 and becomes 00 00 4E 20.
  for (uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(value >> shift));
  chunk.insert(chunk.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed
  // The checksum covers the chunk's type and data but not its length, which is why the chunk is
  // put together apart from the rest.
  const uLong crc = crc32(0, chunk.data(), static_cast<uInt>(chunk.size()));
  png.insert(png.end(), chunk.begin(), chunk.end());
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(crc >> shift));
  return png;
}

// One row of the table: how to spoil a folder and what pack must then answer.
struct HostileFolder {
  // Becomes part of the test's name, so it has to be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Makes the folder hostile; false where this machine cannot (a device node needs root).
  std::function<bool(const fs::path& folder)> make;
  // 0 marks a folder that must pack; the test then expects an output file.
  int exit_code;
  // A function and not a string, because the folder's path is known only once the test runs. An
  // empty result means that nothing is printed.
  std::function<std::string(const fs::path& folder)> line;  // after "picture-tool: "
  bool picture_folder = false;  // a showpic picture's folder, not an intro's
};

// GoogleTest finds this by its name and prints the row with it; without it, a failure would show
// the raw bytes of the struct.
void PrintTo(const HostileFolder& folder, std::ostream* out) {
  *out << folder.name;
}

// Captures by value: the strings passed in are gone by the time the test calls the result.
std::function<std::string(const fs::path&)> Says(std::string file, std::string what) {
  return [=](const fs::path& folder) { return (folder / file).string() + ": " + what; };
}

// Defined above the table on purpose: objects of one source file are initialized in order, and the
// table copies this string when it is built.
const std::string kLeadsOut =
    "leads out of the folder through a link; only files inside it are read";
const std::string kTooLarge = "is larger than 64 MiB, more than any file of a folder may hold";

// Only changes the setting and makes no font.ttf. Used alone it is therefore the row for a missing
// font; the other rows supply the file. It returns true so that it can be joined to a step that
// may fail.
bool UseFont(const fs::path& folder) {
  Replace(folder / "intro.toml", "font = \"font.png\"", "font = \"font.ttf\"");
  return true;
}

// The codes follow one rule: 66 where the name leads to nothing or to something other than a
// regular file, 65 where a link leads out or the content, the size or a name is refused, and 0 for
// the one row that must pack.
const HostileFolder kHostileFolders[] = {
    {"script_linked_out_by_its_path",
     [](const fs::path& f) {
       // create_symlink throws if the name is taken, so the real file goes first.
       fs::remove(f / "script.txt");
       fs::create_symlink(f.parent_path() / "secret.txt", f / "script.txt");
       return true;
     },
     65, Says("script.txt", kLeadsOut)},
    {"script_linked_out_through_a_subfolder",
     [](const fs::path& f) {
       fs::remove(f / "script.txt");
       fs::create_directory(f / "sub");
       // Starts inside the folder and leaves it only at the second "..": sub/.. is the folder
       // itself, and one more step up is its parent. A check of how the link's text begins would
       // let it through.
       fs::create_symlink("sub/../../secret.txt", f / "script.txt");
       return true;
     },
     65, Says("script.txt", kLeadsOut)},
    {"script_linked_out_dangling",
     [](const fs::path& f) {
       fs::remove(f / "script.txt");
       // There is no such file, yet the expected line is the same as for a target that exists, so
       // the answer does not reveal what lies outside.
       fs::create_symlink("../nowhere.txt", f / "script.txt");
       return true;
     },
     65, Says("script.txt", kLeadsOut)},
    {"settings_linked_out",
     [](const fs::path& f) {
       // The settings behind the link are the folder's own valid ones, so only the link can be the
       // reason for the refusal.
       fs::rename(f / "intro.toml", f.parent_path() / "intro.toml");
       fs::create_symlink("../intro.toml", f / "intro.toml");
       return true;
     },
     65, Says("intro.toml", kLeadsOut)},
    {"picture_linked_out",
     [](const fs::path& f) {
       fs::rename(f / "picture.png", f.parent_path() / "picture.png");
       fs::create_symlink(f.parent_path() / "picture.png", f / "picture.png");
       return true;
     },
     65, Says("picture.png", kLeadsOut)},
    {"script_a_fifo",
     [](const fs::path& f) {
       fs::remove(f / "script.txt");
       // Opening a FIFO to read normally waits for a writer, and none comes here; a pack that did
       // so would hang.
       return ::mkfifo((f / "script.txt").c_str(), 0600) == 0;
     },
     66, Says("script.txt", "is a FIFO, not a regular file")},
    {"script_a_folder",
     [](const fs::path& f) {
       fs::remove(f / "script.txt");
       return fs::create_directory(f / "script.txt");
     },
     66, Says("script.txt", "is a directory, not a regular file")},
    {"script_a_device",
     [](const fs::path& f) {
       fs::remove(f / "script.txt");
       return Device(f / "script.txt");
     },
     66, Says("script.txt", "is a device, not a regular file")},
    {"font_a_fifo",
     [](const fs::path& f) { return UseFont(f) && ::mkfifo((f / "font.ttf").c_str(), 0600) == 0; },
     66, Says("font.ttf", "is a FIFO, not a regular file")},
    {"font_a_device", [](const fs::path& f) { return UseFont(f) && Device(f / "font.ttf"); }, 66,
     Says("font.ttf", "is a device, not a regular file")},
    {"font_sparse_4_gib",
     [](const fs::path& f) {
       // 4 GiB is 4294967296, which becomes 0 when cut to 32 bits, so a size kept in too narrow a
       // type would pass for an empty file. The wide type also keeps the shift itself from
       // overflowing an int.
       Sparse(f / "font.ttf", std::uintmax_t{4} << 30);
       return UseFont(f);
     },
     65, Says("font.ttf", kTooLarge)},
    {"font_one_byte_past_64_mib",
     [](const fs::path& f) {
       // 67108865 bytes, one more than the limit of 67108864.
       Sparse(f / "font.ttf", (std::uintmax_t{64} << 20) + 1);
       return UseFont(f);
     },
     65, Says("font.ttf", kTooLarge)},
    {"font_missing", UseFont, 66, Says("font.ttf", "cannot open: No such file or directory")},
    {"font_no_font",
     [](const fs::path& f) {
       // A small regular file inside the folder, so it gets past the checks of the path and
       // reaches the font reader.
       WriteText(f / "font.ttf", "not a font at all\n");
       return UseFont(f);
     },
     65, Says("font.ttf", "not a font FreeType reads")},
    {"font_linked_out",
     [](const fs::path& f) {
       if (!fs::exists(kSans)) return false;
       fs::create_symlink(kSans, f / "font.ttf");
       return UseFont(f);
     },
     65, Says("font.ttf", kLeadsOut)},
    {"nul_in_a_source_name",
     [](const fs::path& f) {
       // The doubled backslash writes TOML's own escape into the file, not a NUL byte. Treated as
       // a C string, the name would end at "script.txt", which exists, and pack would quietly read
       // that.
       Replace(f / "intro.toml", "script = \"script.txt\"", "script = \"script.txt\\u0000.png\"");
       return true;
     },
     65,
     [](const fs::path& f) {
       return SettingsLine(f, "script =") +
              ": sources.script: a file name cannot hold a NUL character (\\u0000)";
     }},
    {"nul_in_a_part_name",
     [](const fs::path& f) {
       // Cut at the NUL this would read "none", the value it replaces, so the mistake would go
       // unnoticed.
       Replace(f / "intro.toml", "overlay = \"none\"", "overlay = \"none\\u0000\"");
       return true;
     },
     65,
     [](const fs::path& f) {
       return SettingsLine(f, "overlay =") +
              ": executable.overlay: a file name cannot hold a NUL character (\\u0000)";
     }},
    {"picture_too_large",
     [](const fs::path& f) {
       // Only the width is past 16384; the picture has just 200000 pixels in all. As there is no
       // pixel data, the refusal has to come from the header.
       return testing_support::WriteBytes(f / "picture.png", PngHeaderOnly(20000, 10));
     },
     65,
     Says("picture.png",
          "is too large: 20000x10 pixels; the kit reads pictures of at most 16384 pixels a side")},
    // A link that stays inside the folder is followed.
    {"script_linked_inside",
     [](const fs::path& f) {
       fs::create_directory(f / "texts");
       fs::rename(f / "script.txt", f / "texts" / "scroll.txt");
       // Has a ".." like the refused links, but never climbs above the folder, so ".." alone must
       // not be the reason to refuse.
       fs::create_symlink("texts/../texts/scroll.txt", f / "script.txt");
       return true;
     },
     0, [](const fs::path&) { return std::string(); }},
    // A picture's folder reads its files the same way.
    {"picture_folder_picture_linked_out",
     [](const fs::path& f) {
       fs::rename(f / "picture.png", f.parent_path() / "picture.png");
       fs::create_symlink("../picture.png", f / "picture.png");
       return true;
     },
     65, Says("picture.png", kLeadsOut), true},
    {"picture_folder_picture_a_fifo",
     [](const fs::path& f) {
       fs::remove(f / "picture.png");
       return ::mkfifo((f / "picture.png").c_str(), 0600) == 0;
     },
     66, Says("picture.png", "is a FIFO, not a regular file"), true},
    {"picture_folder_nul_in_a_name",
     [](const fs::path& f) {
       Replace(f / "picture.toml", "pictureData = \"coded\"", "pictureData = \"a\\u0000\"");
       return true;
     },
     65,
     [](const fs::path& f) {
       return SettingsLine(f, "pictureData =") +
              ": executable.pictureData: a file name cannot hold a NUL character (\\u0000)";
     },
     true},
};

class PackOfAHostileFolder : public ::testing::TestWithParam<HostileFolder> {};

TEST_P(PackOfAHostileFolder, IsRefusedWithOneLine) {
  TempDir dir;
  const fs::path folder = GetParam().picture_folder ? UnpackedPicture(dir.path() / "folder")
                                                    : UnpackedIntro(dir.path() / "folder");
  // Lies beside the folder, where the links lead. It is meant to be a usable script, so a pack
  // that followed a link would succeed and fail the test instead of stopping at bad text.
  WriteText(dir.path() / "secret.txt", "outside {Restart}");
  // Spoils the folder as part of the condition; every check after this relies on it.
  if (!GetParam().make(folder)) GTEST_SKIP() << "this machine cannot make the folder (not root?)";
  const fs::path out = dir.path() / "OUT.EXE";
  const auto packed = RunProgram("picture-tool", {"pack", folder.string(), out.string()});
  EXPECT_EQ(packed.exit_code, GetParam().exit_code) << packed.err;
  const std::string line = GetParam().line(folder);
  // Compares the whole error output, so a second line or a missing line end fails as well.
  EXPECT_EQ(packed.err, line.empty() ? "" : "picture-tool: " + line + "\n");
  // A refused pack must not leave an output file, not even an empty one.
  EXPECT_EQ(fs::exists(out), GetParam().exit_code == 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, PackOfAHostileFolder, ::testing::ValuesIn(kHostileFolders),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// While pack runs, a file of the folder and a link to a file outside trade places over and
// over: each pack gives the folder's own bytes or refuses the link, never the outside file.
TEST(PackWhileFilesAreSwapped, NoByteFromOutsideReachesTheOutput) {
  // Empty settings_from means that the unpacked settings already name the file.
  const struct {
    const char* name;
    const char* settings_from;
    const char* settings_to;
    std::string inside, outside;
  } kRaces[] = {
      {"script.txt", "", "", "inside {Restart}", "OUTSIDE {Restart}"},
      {"font.ttf", "font = \"font.png\"", "font = \"font.ttf\"",
       fs::exists(kSans) ? Contents(kSans) : "", fs::exists(kSerif) ? Contents(kSerif) : ""},
  };
  for (const auto& race : kRaces) {
    // Skips only this race; GTEST_SKIP would return from the whole test.
    if (race.inside.empty() || race.outside.empty()) {
      std::printf("skipping the race over %s: fonts-dejavu-core is not installed\n", race.name);
      continue;
    }
    TempDir dir;
    const fs::path folder = UnpackedIntro(dir.path() / "folder");
    if (*race.settings_from) Replace(folder / "intro.toml", race.settings_from, race.settings_to);
    WriteText(folder / race.name, race.inside);
    WriteText(dir.path() / "outside", race.outside);
    // Packed before the swapping starts, so it shows what the folder's own file gives.
    const auto reference = tools::kit::PackIntro(folder, {});
    ASSERT_TRUE(reference) << reference.error().line;
    const fs::path file = folder / race.name, link = folder / "swapped";
    // The exchange needs both names to exist, so the link is made before the thread starts.
    fs::create_symlink(dir.path() / "outside", link);

    std::atomic<bool> done{false};
    std::thread swapper([&] {
      // Exchanging the names is one atomic step, so race.name is always there, as either the file
      // or the link; a "cannot open" would be an error. The cap on the swaps ends the thread even
      // if `done` were never set.
      for (int swaps = 0; swaps < 50'000'000 && !done.load(); ++swaps)
        ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
    });
    int refused = 0, packed = 0;
    for (int run = 0; run < 150; ++run) {
      const auto result = tools::kit::PackIntro(folder, {});
      if (!result) {
        // Being led out is the only refusal accepted here.
        EXPECT_EQ(result.error().line, file.string() + ": " + kLeadsOut);
        ++refused;
        continue;
      }
      ++packed;
      if (result->bytes != reference->bytes) {
        ADD_FAILURE() << race.name << ": pack " << run << " took bytes from outside the folder";
        // Leaves the loop and not the function: destroying a thread that has not been joined ends
        // the whole program.
        break;
      }
    }
    done = true;
    swapper.join();
    // The two counts depend on timing, so they are printed and not checked.
    std::printf("%s: %d packs refused the link, %d packed the folder's own file\n", race.name,
                refused, packed);
  }
}

// ---- unpack --------------------------------------------------------------------------------

// Links in the folder unpack --force writes into are replaced by the files, never written
// through: what they lead to stays as it was, and a dangling one makes no file outside.
TEST(UnpackForce, ReplacesLinksInTheFolderAndNothingTheyLeadTo) {
  TempDir dir;
  const fs::path in = dir.path() / "IN.EXE", folder = dir.path() / "t";
  ASSERT_TRUE(testing_support::WriteBytes(in, formats::IntroBuilder().Build()));
  fs::create_directories(folder);
  fs::create_directories(dir.path() / "outside-folder");
  WriteText(dir.path() / "v.txt", "keep");
  WriteText(dir.path() / "w.txt", "keep too");
  fs::create_symlink("../v.txt", folder / "picture.png");                   // relative
  fs::create_symlink(dir.path() / "w.txt", folder / "endscreen.ans");       // absolute
  fs::create_symlink("../x.txt", folder / "script.txt");                    // dangling
  // Moving a file to a path that is followed would put it inside the folder behind this link; the
  // link itself has to give way.
  fs::create_symlink("../outside-folder", folder / "intro.toml");           // a folder
  fs::create_symlink("../outside-folder/y.png", folder / "endscreen.png");  // dangling into it

  const auto unpacked =
      RunProgram("picture-tool", {"unpack", "--force", in.string(), folder.string()});
  ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  EXPECT_EQ(Contents(dir.path() / "v.txt"), "keep");
  EXPECT_EQ(Contents(dir.path() / "w.txt"), "keep too");
  EXPECT_FALSE(fs::exists(dir.path() / "x.txt"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "outside-folder"));
  // symlink_status does not follow links, so a link left in place fails here even if it leads to a
  // regular file.
  for (const char* name :
       {"picture.png", "endscreen.ans", "script.txt", "intro.toml", "endscreen.png"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
  // Packing the result shows that the files that took the links' places are complete.
  EXPECT_EQ(RunProgram("picture-tool", {"pack", folder.string(), (dir.path() / "OUT.EXE").string()})
                .exit_code,
            0);
}

// A signal that ends an unpack removes its hidden folder, with the files already in it and
// the one being written, as it removes any temporary.
TEST(UnpackStopped, BySignalLeavesNoHiddenFolder) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    // The work is done in a child process because the signal has to end it at an exact point, with
    // one file finished and one half written.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      host::PrepareProcess();
      auto writer = tools::kit::FolderWriter::Open(dir.path() / "out", false);
      // _exit ends the child without running exit handlers inherited from the test program. The
      // codes 1, 2 and 3 tell the parent how far the child came.
      if (!writer || !writer->Put("done.txt", std::string_view("written"))) ::_exit(1);
      auto writing = writer->Create("half.png");
      if (!writing) ::_exit(2);
      std::fputs("half", writing->stream());
      // Without this the text could still be in the stream's buffer and the file empty when the
      // signal comes.
      std::fflush(writing->stream());
      ::raise(signal);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ": exit " << WEXITSTATUS(status);
    // The child must end by the signal itself after its clean-up, so that whoever started it sees
    // why it stopped.
    EXPECT_EQ(WTERMSIG(status), signal);
    // Nothing at all may be left, neither the hidden folder nor an "out".
    EXPECT_TRUE(Listing(dir.path()).empty())
        << "signal " << signal << " left " << *Listing(dir.path()).begin();
  }
}

// A full disk: the line names the file as the folder will hold it, not the hidden folder it
// was written in, and says why; nothing is left on the disk.
TEST(UnpackOntoAFullDisk, NamesTheOutputAndLeavesNothing) {
  TempDir dir;
  // A single output on a full device says so too.
  const fs::path folder = UnpackedIntro(dir.path() / "folder");
  // On Linux /dev/full opens normally and fails every write for lack of space, so this part needs
  // no root.
  const auto packed = RunProgram("picture-tool", {"pack", folder.string(), "/dev/full"});
  EXPECT_EQ(packed.exit_code, 73);
  EXPECT_EQ(packed.err, "picture-tool: /dev/full: cannot write: no space left on device\n");

  const fs::path in = dir.path() / "IN.EXE", disk = dir.path() / "disk";
  ASSERT_TRUE(testing_support::WriteBytes(in, formats::IntroBuilder().Build()));
  fs::create_directories(disk);
  int failed = 0;
  // Eight sizes, from 12 to 40 KiB, so that the space can run out at different files.
  for (int kib = 12; kib <= 40; kib += 4) {
    const std::string size = "size=" + std::to_string(kib) + "k";
    // Without root the test ends here as skipped, but the check on /dev/full has already run.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, size.c_str()) != 0)
      GTEST_SKIP() << "mounting a small tmpfs needs root: " << std::strerror(errno);
    const auto unpacked =
        RunProgram("picture-tool", {"unpack", in.string(), (disk / "out").string()});
    // Taken before the unmount, which would uncover the empty directory below the disk.
    const auto left = Listing(disk);
    ::umount2(disk.c_str(), MNT_DETACH);
    // The larger sizes may be enough; then the finished folder is all there is, with nothing
    // hidden beside it.
    if (unpacked.exit_code == 0) {
      EXPECT_EQ(left, std::set<std::string>{"out"});
      continue;
    }
    ++failed;
    EXPECT_EQ(unpacked.exit_code, 73) << unpacked.err;
    // Which file meets the full disk depends on the size, so any plain name is accepted, but it
    // must stand directly in the output folder.
    const std::regex line("picture-tool: " + (disk / "out").string() +
                          "/[a-z]+\\.[a-z]+: cannot write: no space left on device\n");
    EXPECT_TRUE(std::regex_match(unpacked.err, line)) << size << ": " << unpacked.err;
    EXPECT_TRUE(left.empty()) << size << " left " << *left.begin();
  }
  // If every size were enough, none of the checks on failure would have run.
  EXPECT_GT(failed, 0);
}

}  // namespace
