// picture-tool gallery: a static web site for a folder of intros and pictures. Each file is
// read once beneath the folder; unchanged files (the same bytes as their copy in the site,
// made by the same program with the same options) keep their pages, the others get new ones
// on every core, and pages of files that are gone are removed. Nothing is written outside
// the site (tools/gallery/site_folder.hpp).

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>

#include "formats/program_kind.hpp"
#include "host/exit_codes.hpp"
#include "host/folder_input.hpp"
#include "host/help_text.hpp"
#include "host/picture/batch_convert.hpp"
#include "host/process.hpp"
#include "host/program_file.hpp"
#include "host/progress_line.hpp"
#include "platform/dos/mz_executable.hpp"
#include "tools/gallery/gallery_file.hpp"
#include "tools/gallery/gallery_state.hpp"
#include "tools/gallery/source_files.hpp"
#include "tools/gallery/web_text.hpp"
#include "tools/picture_commands.hpp"

namespace tools {

namespace {

namespace gallery = tools::gallery;
constexpr const char* kProgram = "picture-tool";

struct GalleryLine {
  std::string folder, out;
  std::string player;  // the web player's folder ("": found beside the program)
  std::string url;     // the site's public address, for oEmbed ("": none)
  bool offline = false;
  bool verbose = false;  // a line of counts at the end
  // 0 stands for one worker a core; --jobs itself takes no less than 1.
  int jobs = 0;
};
constexpr auto kProgressAfter = std::chrono::milliseconds(500);
// The player's files are small; its source archive is the largest.
constexpr std::size_t kLargestPlayerFile = std::size_t{256} << 20;

// Where ./setup.sh web puts the player beside a build, or where a package installs it.
std::filesystem::path FindPlayerFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const auto programs = self.parent_path();
  // A program in ROOT/x/y looks in ROOT/build-web/player first; the first folder that holds
  // player-element.js is taken.
  for (const auto& candidate :
       {programs / "../../build-web/player", programs / "../share/retro-display-players/player"})
    if (std::filesystem::is_regular_file(candidate / "player-element.js", error))
      return candidate.lexically_normal();
  return {};
}

// Every regular file of the player's folder into SITE/player, unless the copy there has the
// same bytes already.
host::Step<void> CopyPlayer(const std::filesystem::path& from, const gallery::SiteFolder& site,
                            bool offline) {
  auto folder = host::InputFolder::Open(from);
  if (!folder) return tl::unexpected(folder.error());
  // Checked before the first copy, so that a wrong folder, or a build without the script this mode
  // needs, leaves SITE/player as it was.
  const char* needed = offline ? gallery::kOfflinePlayerScript : "player-element.js";
  if (!std::filesystem::is_regular_file(from / needed))
    return host::StopAt(host::exit_code::kNoInput, from.string(),
                        std::string("holds no ") + needed + " (./setup.sh web builds the player)");
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") || !entry.is_regular_file(error)) continue;
    auto bytes = folder->Read(name, kLargestPlayerFile);
    if (!bytes) return tl::unexpected(bytes.error());
    // Read gives nullopt for a missing, oversized or irregular copy, which equals no bytes, so the
    // file is put again.
    if (site.Read({gallery::kPlayerFolder}, name, kLargestPlayerFile) == bytes->bytes) continue;
    if (auto put = site.Put({gallery::kPlayerFolder}, name, std::span<const uint8_t>(bytes->bytes));
        !put)
      return put;
  }
  return {};
}

// Pages are kept from an earlier run only when this text is equal, so a new option that changes a
// page must be added here, or old pages stay. Encoding the address keeps spaces and line breaks
// out, as the key is one line of the state: "a b" becomes "a%20b".
std::string StateKey(const GalleryLine& line) {
  return std::string(PROJECT_VERSION) + (line.offline ? " offline" : " online") + " " +
         gallery::PercentEncode(line.url);
}

// A file's outcome: in the gallery (written now or kept), not the gallery's, or failed.
struct Outcome {
  std::optional<gallery::GalleryEntry> entry;
  std::optional<host::Stop> stop;
  // Set only along with an entry, so the count of unchanged files, entries less written, cannot go
  // below zero.
  bool written = false;
};

// A file larger than any program: its first bytes say whether it is one of the gallery's
// (then it is left out with a line: its copy to download would not be the file), or of
// neither kind (then it is not the gallery's, and nothing is said).
std::optional<host::Stop> LargerThanAProgram(const host::InputFolder& folder,
                                             const std::string& relative,
                                             const std::string& label) {
  const auto head = folder.ReadFirst(relative, host::kLargestProgramFileBytes);
  if (!head) return head.error();
  const auto exe = pc::ParseMzExecutable(head->bytes);
  if (!exe || formats::IdentifyProgram(*exe).kind == formats::ProgramKind::kOther)
    return std::nullopt;
  return host::Stop{host::exit_code::kBadData,
                    label + ": larger than any program that loads; left out"};
}

// Reads a source file, then keeps its earlier pages or writes new ones. `before` is the file's
// entry from the last run, given only when that run had the same key; when it is null the pages
// are written without any comparison. Several threads run this at once, each with another path, on
// the same `folder` and `site`.
Outcome DoFile(const gallery::SitePath& path, const host::InputFolder& folder,
               const gallery::SiteFolder& site, const gallery::SiteOptions& options,
               const gallery::GalleryEntry* before) {
  const std::string relative = gallery::RelativeName(path);
  auto read = folder.Read(relative, host::kLargestProgramFileBytes);
  if (!read) return {std::nullopt, read.error()};
  gallery::SourceFile file{path, folder.Label(relative), std::move(read->bytes)};
  // Only the bytes were moved out of `read`; its cut flag still holds. A cut file must go no
  // further, as its first part would be taken for the whole.
  if (read->cut) return {std::nullopt, LargerThanAProgram(folder, relative, file.label)};
  if (before) {
    gallery::SitePath download = before->site_folder();
    download.push_back(gallery::kDownloadFolder);
    // The download copy is the record of which bytes the pages were made from, so no checksum is
    // stored. A copy that is missing or cannot be read compares unequal, and the file is done
    // again.
    if (site.Read(download, path.back(), host::kLargestProgramFileBytes) == file.bytes)
      return {*before, std::nullopt};
  }
  auto written = gallery::WriteFileOutputs(file, site, options);
  if (!written) return {std::nullopt, written.error()};
  return {*written, std::nullopt, written->has_value()};
}

host::Step<int> Gallery(const GalleryLine& line) {
  auto folder = host::InputFolder::Open(line.folder);
  if (!folder) return tl::unexpected(folder.error());
  // Its own download copies would be shown again on every run, in the site itself.
  std::error_code error;
  // Asked before SiteFolder::Open makes the folder: for a site that does not exist yet, equivalent
  // sets error and gives false, and the run goes on.
  if (std::filesystem::equivalent(line.folder, line.out, error))
    return host::StopAt(host::exit_code::kBadOptions, line.out,
                        "is the folder the site shows; give another --out");
  auto site = gallery::SiteFolder::Open(line.out);
  if (!site) return tl::unexpected(site.error());
  const std::filesystem::path player =
      line.player.empty() ? FindPlayerFolder() : std::filesystem::path(line.player);
  if (player.empty())
    return host::StopAt(host::exit_code::kNoInput, "gallery",
                        "no web player found: build it with ./setup.sh web and give --player "
                        "build-web/player");
  if (auto copied = CopyPlayer(player, *site, line.offline); !copied)
    return tl::unexpected(copied.error());

  const gallery::SiteOptions options{line.offline, line.url};
  // Listed after the site is open, since ListSourceFiles knows the site by comparing places on the
  // disk, which needs the folder to exist.
  const auto files = gallery::ListSourceFiles(line.folder, line.out);
  // A missing, oversized or unreadable state counts as an empty one: then every file is done anew
  // and no old pages are removed.
  const auto state_bytes = site->Read({}, gallery::kStateName, gallery::kLargestStateBytes);
  gallery::GalleryState before =
      state_bytes ? gallery::ReadState(std::string_view(
                        reinterpret_cast<const char*>(state_bytes->data()), state_bytes->size()))
                  : gallery::GalleryState{};
  // Another key means that no entry may be kept, so `earlier` stays empty; before.entries is still
  // used below to find pages to remove.
  const bool same_key = before.key == StateKey(line);
  // Points into before.entries, which must not change while the workers run.
  std::unordered_map<std::string, const gallery::GalleryEntry*> earlier;
  if (same_key)
    for (const gallery::GalleryEntry& entry : before.entries)
      earlier[gallery::RelativeName(entry.source)] = &entry;

  const int jobs = line.jobs > 0
                       ? line.jobs
                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  host::KeepLargeBlocksInTheHeap();
  // One slot a file, made before the threads start: each worker writes only the slots it drew, so
  // no lock is needed, and the vector must not grow meanwhile.
  std::vector<Outcome> outcomes(files.size());
  std::atomic<std::size_t> next{0}, done{0};
  std::atomic<int> stopped_by{0};  // the exit code of a run a stop signal ended
  const auto work = [&] {
    // next++ hands each index to one worker. This loop looks for a stop only between files.
    for (std::size_t i = next++; i < files.size() && stopped_by == 0; i = next++) {
      const auto found = earlier.find(gallery::RelativeName(files[i]));
      // An exception that left a thread would end the whole program through std::terminate.
      try {
        outcomes[i] = DoFile(files[i], *folder, *site, options,
                             found == earlier.end() ? nullptr : found->second);
      } catch (const std::bad_alloc&) {
        outcomes[i].stop =
            host::Stop{host::exit_code::kInternalError,
                       folder->Label(gallery::RelativeName(files[i])) + ": out of memory"};
      } catch (const std::exception& e) {
        // One file's trouble must not end the gallery.
        outcomes[i].stop =
            host::Stop{host::exit_code::kInternalError,
                       folder->Label(gallery::RelativeName(files[i])) + ": " + e.what()};
      }
      // Codes from kSignalBase up stand for a stop signal, not for a bad file; the other workers
      // see the code before they take their next file.
      if (outcomes[i].stop && outcomes[i].stop->exit_code >= host::exit_code::kSignalBase)
        stopped_by = outcomes[i].stop->exit_code;
      // Counted after failures too, or the progress loop below would wait for ever.
      ++done;
    }
  };
  host::ProgressLine progress(kProgram);
  {
    std::vector<std::jthread> workers;
    // Eight jobs and three files start three threads; an empty folder starts none. The clamp also
    // limits the number of cores, which CLI::Range never saw.
    const auto count = static_cast<std::size_t>(std::clamp(jobs, 1, host::kMaxBatchJobs));
    for (std::size_t k = 0; k < std::min(count, files.size()); ++k) workers.emplace_back(work);
    const std::string total = std::to_string(files.size());
    const auto start = std::chrono::steady_clock::now();
    // This thread only shows progress. When the loop ends, or is never entered, the jthreads are
    // joined at the closing brace, so the outcomes are complete when read below.
    while (progress.enabled() && done < files.size() && stopped_by == 0) {
      if (std::chrono::steady_clock::now() - start >= kProgressAfter)
        progress.Show(std::to_string(done.load()) + " of " + total + " files");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  progress.Erase();
  // Left before the removals, the index and the state: the old state stays, so the next run
  // compares from there.
  if (stopped_by != 0)
    return host::StopAt(
        stopped_by, line.out,
        std::string(host::DescribeStopSignal(stopped_by - host::exit_code::kSignalBase)) +
            "; run again to finish the site");

  gallery::GalleryState after{StateKey(line), {}};
  std::vector<host::Stop> failures;
  std::size_t written = 0;
  // The outcomes stand in the order of `files`, whichever thread was done first, so after.entries
  // comes out sorted.
  for (Outcome& outcome : outcomes) {
    if (outcome.stop) failures.push_back(std::move(*outcome.stop));
    if (outcome.entry) after.entries.push_back(std::move(*outcome.entry));
    written += outcome.written ? 1 : 0;
  }
  // Pages of files that are gone, or are no longer shown.
  std::unordered_map<std::string, bool> kept;
  for (const gallery::GalleryEntry& entry : after.entries)
    kept[gallery::RelativeName(entry.source)] = true;
  std::size_t removed = 0;
  // Goes through the old entries even when the key changed. A file that failed this time has no
  // new entry, so its earlier pages go too.
  for (const gallery::GalleryEntry& entry : before.entries)
    if (!kept.contains(gallery::RelativeName(entry.source))) {
      gallery::RemoveFileOutputs(entry, *site);
      ++removed;
    }
  host::Step<void> put =
      site->Put({}, gallery::kPageName, gallery::IndexPage(after.entries, options));
  // The state comes last, once the index is in place; if either fails, the earlier state remains
  // for the next run.
  if (put) put = site->Put({}, gallery::kStateName, gallery::StateText(after));
  if (!put) failures.push_back(put.error());

  for (const host::Stop& failure : failures) host::PrintLine(kProgram, failure.line);
  if (!failures.empty())
    host::PrintLine(kProgram, std::to_string(failures.size()) + " of " +
                                  std::to_string(files.size()) + " files failed; " +
                                  std::to_string(after.entries.size()) + " in the gallery");
  if (line.verbose)
    host::PrintLine(kProgram, std::to_string(after.entries.size()) + " files in the gallery, " +
                                  std::to_string(written) + " written, " +
                                  std::to_string(after.entries.size() - written) + " unchanged, " +
                                  std::to_string(removed) + " removed");
  if (failures.empty()) return 0;
  // A site that cannot be written outweighs bad input files in the exit status.
  for (const host::Stop& failure : failures)
    if (failure.exit_code == host::exit_code::kCannotWrite) return host::exit_code::kCannotWrite;
  return host::exit_code::kBadData;
}

}  // namespace

Command AddGalleryCommand(CLI::App& app, const std::string& exit_status) {
  // Shared, as the parser writes into its members through references and the function returned at
  // the end reads it, both after this function has returned.
  auto line = std::make_shared<GalleryLine>();
  CLI::App* gallery = app.add_subcommand(
      "gallery", "Make a web site of a folder of intros and pictures, a page for each");
  gallery->add_option("DIR", line->folder, "The folder (sub-folders too)")->required();
  gallery->add_option("--out", line->out, "The site's folder (made if missing)")->required();
  gallery->add_option("--player", line->player,
                      "The web player's folder (default: build-web/player beside the build)");
  gallery->add_option("--url", line->url, "The site's public address, for the oEmbed documents");
  gallery->add_flag("--offline", line->offline,
                    "Pages that work from a file system (a USB stick), with no server");
  gallery->add_flag("--verbose", line->verbose, "Say how many pages were written");
  gallery->add_option("--jobs", line->jobs, "Files done at once (default: one a core)")
      ->check(CLI::Range(1, host::kMaxBatchJobs));

  // Captured by copy: the text is built when help is asked for, and `exit_status` is only a
  // reference here.
  host::UseHelpText(*gallery, [=] {
    return std::string(
        "Usage: picture-tool gallery [OPTIONS] DIR --out SITE\n"
        "Makes a static web site of the intros and pictures in DIR and its sub-folders\n"
        "(other files are left out): an index with thumbnails and, for intros, animated\n"
        "previews; for each file a page with the player, its fields, its text in words\n"
        "and a download, an embed page and an oEmbed document. Links are relative: the\n"
        "site works from any address. Run again, only files that changed are redone and\n"
        "pages of files that are gone are removed. Failures are listed at the end.\n\n"
        "  --out SITE          the site's folder (made if missing)\n"
        "  --offline           pages that work from a file system, with no server\n"
        "  --url URL           the site's public address, for absolute oEmbed addresses\n"
        "  --player DIR        the web player (default: build-web/player beside the build)\n"
        "  --jobs N            files done at once, 1 to " +
        std::to_string(host::kMaxBatchJobs) +
        " (default: one a core)\n"
        "  --verbose           say how many pages were written, kept and removed\n"
        "  --help              this text\n\n" +
        exit_status);
  });
  return {gallery, [line] { return Gallery(*line); }};
}

}  // namespace tools
