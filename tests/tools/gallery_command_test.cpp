// picture-tool gallery as a user runs it: a folder of intros, pictures, other files and a
// broken one becomes a site; a second run redoes only what changed and removes what is gone;
// a hostile folder or site makes it read or write nothing outside them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/intro/intro_builder.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "host/program_file.hpp"
#include "platform/video/text_font.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/write_bytes.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Contents;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteBytes;
using testing_support::WriteText;

// Builds small folders of generated programs in a temporary directory, runs picture-tool on them
// through Gallery, and judges each run by its exit code, its report on the error stream and the
// site it leaves. Archive and Player make the two inputs of a run, and Inodes tells a file that
// was kept from one that was written again. Each test has its own TempDir, so the tests share no
// state. Inside a test the order of runs matters: later runs go over the site of an earlier one,
// and the folder is edited between them.
std::vector<uint8_t> Intro(uint8_t entry_effect = 1) {
  formats::IntroBuilder builder;
  // ADD_FAILURE marks the test failed and goes on, where an ASSERT would not compile because it
  // returns no value.
  if (!builder.Set("entryEffect", 0, entry_effect)) ADD_FAILURE();
  return builder.Build();
}

// Builds the picture anew on each call. The first test compares a downloaded copy with a second
// call, so the builder has to give the same bytes every time.
std::vector<uint8_t> Picture() {
  return formats::DemoPictureBuilder(&pc::TextFont::BuiltIn()).Build();
}

// A folder of each kind of file, a sub-folder and a name with HTML's special characters.
fs::path Archive(const fs::path& at) {
  // Makes `at` itself as well, so the writes below find their folder.
  fs::create_directories(at / "sub");
  WriteBytes(at / "INTRO.EXE", Intro());
  WriteBytes(at / "sub" / "PIC <&\">.EXE", Picture());
  WriteText(at / "readme.txt", "not a program\n");
  auto cut = Intro();
  // Keeps the first 20000 bytes, so the file still starts like an intro and is reported as one cut
  // short, not passed over as some other file.
  cut.resize(20000);
  WriteBytes(at / "CUT.EXE", cut);
  // Larger than any program: an intro with more behind it is named, anything else is not.
  auto big = Intro();
  // Fills up with zeros to one byte past the limit. The start is still an intro's, which is why
  // the report names this file and not video.bin.
  big.resize(host::kLargestProgramFileBytes + 1);
  WriteBytes(at / "BIG.EXE", big);
  WriteText(at / "video.bin", "");
  // 3 << 20 is 3145728 bytes, all zeros and without an intro's start.
  fs::resize_file(at / "video.bin", 3 << 20);
  return at;
}

// The two scripts hold only a line of marker text, enough to tell which of them was copied into
// the site.
fs::path Player(const fs::path& at) {
  fs::create_directories(at);
  WriteText(at / "player-element.js", "// the element\n");
  WriteText(at / "player-offline.js", "// the offline bundle\n");
  return at;
}

// Puts `more` after the fixed arguments, so a test adds options without repeating the rest.
// --verbose is always given, as the tests read the counts and file names from the report.
testing_support::ProgramResult Gallery(const fs::path& folder, const fs::path& site,
                                       const fs::path& player, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"gallery",  folder.string(), "--out",    site.string(),
                                   "--player", player.string(), "--verbose"};
  args.insert(args.end(), more.begin(), more.end());
  return RunProgram("picture-tool", args);
}

// Every file of the site and its inode: a file written again is a new one, renamed into place.
std::map<std::string, ino_t> Inodes(const fs::path& site) {
  std::map<std::string, ino_t> inodes;
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    // The word struct is needed because a function is called stat too.
    struct stat status {};
    // Keys are relative to the site, as in "f/A.EXE/index.html", so two runs can be compared by
    // name and picked out by prefix.
    if (entry.is_regular_file() && ::stat(entry.path().c_str(), &status) == 0)
      inodes[entry.path().lexically_relative(site).string()] = status.st_ino;
  }
  return inodes;
}

TEST(GalleryCommand, MakesAPageForEachIntroAndPictureAndListsTheBrokenOne) {
  TempDir dir;
  const fs::path archive = Archive(dir.path() / "archive"), site = dir.path() / "site";
  const auto result = Gallery(archive, site, Player(dir.path() / "player"));
  // The exit code reports the two failed files even though the rest of the site is made, as the
  // checks below show.
  EXPECT_EQ(result.exit_code, 65) << result.err;
  EXPECT_NE(result.err.find("CUT.EXE: an intro cut short"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("BIG.EXE: larger than any program that loads; left out"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("video.bin"), std::string::npos) << result.err;
  // Six files: CUT.EXE and BIG.EXE fail, the intro and the picture get pages, and readme.txt and
  // video.bin count as neither.
  EXPECT_NE(result.err.find("2 of 6 files failed; 2 in the gallery"), std::string::npos)
      << result.err;
  for (const char* name : {"index.html", "embed.html", "oembed.json", "thumb.png", "preview.webp",
                           "download/INTRO.EXE"})
    EXPECT_TRUE(fs::is_regular_file(site / "f/INTRO.EXE" / name)) << name;
  const fs::path picture = site / "f/sub/PIC <&\">.EXE";
  EXPECT_TRUE(fs::is_regular_file(picture / "thumb.png"));
  EXPECT_FALSE(fs::exists(picture / "preview.webp"));  // previews are for intros
  EXPECT_EQ(testing_support::ReadBytes(picture / "download/PIC <&\">.EXE"), Picture());
  EXPECT_FALSE(fs::exists(site / "f/readme.txt"));
  EXPECT_FALSE(fs::exists(site / "f/CUT.EXE"));
  EXPECT_EQ(Contents(site / "player/player-element.js"), "// the element\n");

  const std::string index = Contents(site / "index.html");
  EXPECT_NE(index.find("href=\"f/INTRO.EXE/index.html\""), std::string::npos);
  // Each part of the path is encoded by itself: the space, <, &, " and > become %20, %3C, %26, %22
  // and %3E, while the slashes between parts stay.
  EXPECT_NE(index.find("href=\"f/sub/PIC%20%3C%26%22%3E.EXE/index.html\""), std::string::npos);
  EXPECT_NE(index.find("PIC &lt;&amp;&quot;&gt;.EXE"), std::string::npos);
  EXPECT_EQ(index.find("readme"), std::string::npos);
  const std::string page = Contents(picture / "index.html");
  EXPECT_NE(page.find("<showpic-view src=\"download/PIC%20%3C%26%22%3E.EXE\""), std::string::npos);
  EXPECT_NE(page.find("width        320"), std::string::npos);  // the fields, as --info says
}

TEST(GalleryCommand, ASecondRunRedoesOnlyWhatChangedAndRemovesWhatIsGone) {
  TempDir dir;
  const fs::path archive = dir.path() / "archive", site = dir.path() / "site";
  const fs::path player = Player(dir.path() / "player");
  fs::create_directories(archive / "old");
  WriteBytes(archive / "A.EXE", Intro());
  WriteBytes(archive / "B.EXE", Intro());
  WriteBytes(archive / "old" / "GONE.EXE", Picture());
  // ASSERT, because everything after this compares with the first site.
  ASSERT_EQ(Gallery(archive, site, player).exit_code, 0);
  const auto first = Inodes(site);

  const auto again = Gallery(archive, site, player);
  EXPECT_NE(again.err.find("3 files in the gallery, 0 written, 3 unchanged, 0 removed"),
            std::string::npos)
      << again.err;
  auto second = Inodes(site);
  // Left out of the comparison, so a run may write the list and its own state again even when no
  // program changed.
  second.erase("index.html"), second.erase(".gallery");
  // at() throws for a name the first run did not make, so an extra file fails the test too.
  for (const auto& [name, inode] : second) EXPECT_EQ(first.at(name), inode) << name;

  // A comparison of sizes alone would take this file for unchanged.
  WriteBytes(archive / "B.EXE", Intro(2));  // the same size, other bytes
  fs::remove_all(archive / "old");
  const auto changed = Gallery(archive, site, player);
  // A.EXE is unchanged, B.EXE written and GONE.EXE removed, which leaves two in the gallery.
  EXPECT_NE(changed.err.find("2 files in the gallery, 1 written, 1 unchanged, 1 removed"),
            std::string::npos)
      << changed.err;
  const auto third = Inodes(site);
  for (const auto& [name, inode] : third) {
    if (name.starts_with("f/A.EXE/")) {
      EXPECT_EQ(first.at(name), inode) << name;
    } else if (name.starts_with("f/B.EXE/")) {
      // The new file exists beside the old one until the rename, so the two cannot have the same
      // inode number.
      EXPECT_NE(first.at(name), inode) << name;
    }
  }
  EXPECT_EQ(testing_support::ReadBytes(site / "f/B.EXE/download/B.EXE"), Intro(2));
  EXPECT_FALSE(fs::exists(site / "f/old"));  // the file's folder and its empty parent
  EXPECT_EQ(Contents(site / "index.html").find("GONE"), std::string::npos);

  // Other options make other pages: everything is written again.
  const auto offline = Gallery(archive, site, player, {"--offline"});
  EXPECT_NE(offline.err.find("2 written, 0 unchanged"), std::string::npos) << offline.err;
  const std::string page = Contents(site / "f/A.EXE/index.html");
  // The page lies two folders down, in f/A.EXE/, so two steps up lead to the site's root.
  EXPECT_NE(page.find("<script src=\"../../player/player-offline.js\"></script>"),
            std::string::npos);
  // Only two characters are checked: the third base64 character also depends on the byte after
  // "MZ".
  EXPECT_NE(page.find("class=\"file-bytes\">TV"), std::string::npos);  // "MZ" in base64
  EXPECT_EQ(page.find("type=\"module\""), std::string::npos);
}

TEST(GalleryCommand, ReadsAndWritesNothingOutsideTheFolderAndTheSite) {
  TempDir dir;
  const fs::path archive = dir.path() / "archive", site = dir.path() / "site";
  const fs::path outside = dir.path() / "outside", player = Player(dir.path() / "player");
  fs::create_directories(archive);
  fs::create_directories(outside);
  WriteBytes(outside / "SECRET.EXE", Intro());
  WriteBytes(archive / "MINE.EXE", Picture());
  fs::create_symlink(outside / "SECRET.EXE", archive / "LINK.EXE");
  fs::create_symlink(outside, archive / "linked-folder");  // not followed
  // The site inside the folder it shows is not shown in itself on the next run.
  const fs::path inner = archive / "site";
  // The first run makes the site inside the folder; the second is the one that could find it
  // there. Both end with 65 because of LINK.EXE.
  ASSERT_EQ(Gallery(archive, inner, player).exit_code, 65);
  const auto result = Gallery(archive, inner, player);
  EXPECT_EQ(result.exit_code, 65);
  EXPECT_NE(result.err.find("LINK.EXE"), std::string::npos) << result.err;
  // The two are MINE.EXE and LINK.EXE. Walking the linked folder or the site's own download of
  // MINE.EXE would raise the count.
  EXPECT_NE(result.err.find("1 of 2 files failed; 1 in the gallery"), std::string::npos)
      << result.err;
  EXPECT_FALSE(fs::exists(inner / "f/LINK.EXE"));
  EXPECT_FALSE(fs::exists(inner / "f/linked-folder"));

  // A link in the site where its folder of files should be: nothing goes through it.
  fs::create_directories(site);
  fs::create_symlink(outside, site / "f");
  const auto linked = Gallery(archive, site, player);
  EXPECT_EQ(linked.exit_code, 73) << linked.err;
  EXPECT_NE(linked.err.find("is a link or no folder"), std::string::npos) << linked.err;
  // The folder behind the link holds what it held before: no page was added and nothing was
  // removed as stale.
  EXPECT_EQ(testing_support::Listing(outside), std::set<std::string>{"SECRET.EXE"});
}

TEST(GalleryCommand, SaysWhatIsMissing) {
  TempDir dir;
  const fs::path empty_player = dir.path() / "empty";
  fs::create_directories(empty_player);
  const auto no_folder = Gallery(dir.path() / "missing", dir.path() / "site", empty_player);
  EXPECT_EQ(no_folder.exit_code, 66) << no_folder.err;
  // Made only now, so that the run above found no folder.
  fs::create_directories(dir.path() / "archive");
  const auto no_player = Gallery(dir.path() / "archive", dir.path() / "site", empty_player);
  EXPECT_EQ(no_player.exit_code, 66);
  EXPECT_NE(no_player.err.find("holds no player-element.js"), std::string::npos) << no_player.err;
  // "archive/." is the same folder in another spelling, so comparing the two strings would not
  // notice. The player folder is still empty, yet the answer is 64 and not 66: this check comes
  // before the one for the player.
  const auto itself = Gallery(dir.path() / "archive", dir.path() / "archive/.", empty_player);
  EXPECT_EQ(itself.exit_code, 64) << itself.err;
  EXPECT_NE(itself.err.find("is the folder the site shows"), std::string::npos) << itself.err;
  // Neither --out nor --player is given.
  const auto usage = RunProgram("picture-tool", {"gallery", "x"});
  EXPECT_EQ(usage.exit_code, 64) << usage.err;
}

}  // namespace
