// picture-tool convert: the pictures of many files in one run, one thread a core. A process
// a file costs far more than a picture does: the work is done here so that archives of tens
// of thousands of files convert in seconds.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>

#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/help_text.hpp"
#include "host/picture/batch_convert.hpp"
#include "host/process.hpp"
#include "host/progress_line.hpp"
#include "tools/picture_commands.hpp"

namespace tools {

namespace {

constexpr const char* kProgram = "picture-tool";

// CLI11 fills these fields while it parses, so the values set here are what Convert sees when an
// option is not given.
struct ConvertLine {
  std::vector<std::string> files;
  std::string files_from;  // a list of names, one a line ("-": standard input)
  std::string out = ".";
  int jobs = 0;  // 0: one a core
};

// The names of a --files-from list: one a line, empty lines skipped.
host::Step<void> AddListedFiles(const std::string& list, std::vector<std::string>& files) {
  std::ifstream file;
  // The list may come from standard input, in which case nothing is opened and the unused ifstream
  // stays closed.
  const bool standard_input = host::NamesStandardInput(list);
  if (!standard_input) {
    file.open(list);
    if (!file)
      return host::StopAt(host::exit_code::kNoInput, list, "cannot open the list of files");
  }
  std::istream& in = standard_input ? std::cin : file;
  for (std::string name; std::getline(in, name);)
    if (!name.empty()) files.push_back(name);
  // The loop ends with the stream failed even after a good read to the end, so only bad(), a real
  // read error, counts as a failure. Names read before such an error are already in the vector,
  // but the caller gives up on the stop.
  if (in.bad())
    return host::StopAt(host::exit_code::kNoInput, host::InputLabel(list),
                        "cannot read the list of files");
  return {};
}

host::Step<int> Convert(const ConvertLine& line) {
  // Works on a copy, to which the listed names are appended: names from the command line come
  // first, then those of the list in its order.
  std::vector<std::string> files = line.files;
  if (!line.files_from.empty())
    if (auto listed = AddListedFiles(line.files_from, files); !listed)
      return tl::unexpected(listed.error());
  // Tested after the list is read, so an empty list with no FILES is refused here as well, before
  // any folder is made.
  if (files.empty())
    return host::StopAt(host::exit_code::kBadOptions, "convert",
                        "no files given (FILES or --files-from)");

  std::error_code error;
  // A folder that already exists is no error here. The error_code form is used so that a failure
  // becomes a stop with the path in it, not an exception.
  std::filesystem::create_directories(line.out, error);
  if (error || !std::filesystem::is_directory(line.out))
    return host::StopAt(host::exit_code::kCannotWrite, line.out,
                        error ? "cannot make the folder: " + error.message() : "is not a folder");

  // hardware_concurrency may return 0 when the count is unknown; the max turns that into one job.
  const int jobs = line.jobs > 0
                       ? line.jobs
                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Each file takes a few large blocks (its bytes, zlib's window and tables).
  host::KeepLargeBlocksInTheHeap();
  // Output names are settled for the whole list before any work starts, because a repeated name
  // can only be told by looking at the files together.
  const auto outputs = host::BatchOutputNames(files, line.out);
  host::ProgressLine progress(kProgram);
  const host::BatchReport report = host::ConvertToPng(files, outputs, jobs, progress);
  // A file that fails does not end the run: its message is kept in the report and printed here,
  // after the conversion has returned.
  for (const host::BatchFailure& failure : report.failures)
    host::PrintLine(kProgram, failure.stop.line);
  if (!report.failures.empty())
    host::PrintLine(kProgram, std::to_string(report.failures.size()) + " of " +
                                  std::to_string(files.size()) + " files failed; " +
                                  std::to_string(report.converted) + " converted");
  // A stop above means that no file was tried; from here on the exit code comes from the report.
  return report.exit_code();
}

}  // namespace

Command AddConvertCommand(CLI::App& app, const std::string& exit_status) {
  // Parsing happens after this function has returned, and the options write through references
  // into this object. The returned lambda holds the shared pointer, which keeps the object alive
  // until the command runs.
  auto line = std::make_shared<ConvertLine>();
  CLI::App* convert = app.add_subcommand(
      "convert", "Write the picture of each intro or showpic file as DIR/NAME.png");
  convert->add_option("FILES", line->files, "The intro and showpic executables");
  convert->add_option("--files-from", line->files_from,
                      "Also the files named in LIST, one a line (- for standard input)");
  convert->add_option("--out", line->out, "The folder to write into (default: the current one)");
  // The range is checked only for a value that was given, so --jobs 0 is refused while the default
  // 0 still reaches Convert and means one a core.
  convert->add_option("--jobs", line->jobs, "Files converted at once (default: one a core)")
      ->check(CLI::Range(1, host::kMaxBatchJobs));
  // Capturing by value gives the lambda its own copy of exit_status, which is only a reference
  // argument here.
  host::UseHelpText(*convert, [=] {
    return std::string(
        "Usage: picture-tool convert [--out DIR] [--jobs N] [--files-from LIST] FILES...\n"
        "Writes the picture of each intro or showpic file as DIR/NAME.png (NAME-2.png\n"
        "and on where names repeat), trying every file; failures are listed at the end.\n\n"
        "  --out DIR           the folder to write into (default: the current one)\n"
        "  --jobs N            files converted at once, 1 to " +
        std::to_string(host::kMaxBatchJobs) +
        " (default: one a core)\n"
        "  --files-from LIST   also the files named in LIST, one a line (- for stdin)\n"
        "  --help              this text\n\n" +
        exit_status);
  });
  return {convert, [line] { return Convert(*line); }};
}

}  // namespace tools
