#pragma once
// Many program files to PNG files in one process: `picture-tool convert`. Each file is read,
// its picture written as DIR/<stem>.png (picture_png.hpp), on as many threads as asked, and
// every file is tried whatever became of the others. An output appears whole or not at all.
//
// Names: the output of FILE is its name without folders and without its last extension, plus
// ".png". Two inputs of one run with the same stem would overwrite each other, so the later
// ones, in the order given, get "-2", "-3" ... before ".png" (the first keeps the plain name):
// the names depend only on the list, never on which thread finished first.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "host/progress_line.hpp"
#include "host/stop.hpp"

namespace host {

// The most threads a batch takes: each holds a temporary that a signal must be able to remove
// (record/temporary_files.cpp keeps room for this many).
inline constexpr int kMaxBatchJobs = 1024;

// The output of each input, in order.
std::vector<std::filesystem::path> BatchOutputNames(std::span<const std::string> inputs,
                                                    const std::filesystem::path& folder);

struct BatchFailure {
  std::string input;  // as given
  Stop stop;          // its exit code (65, 66 or 73) and "FILE: what is wrong"
};

struct BatchReport {
  std::size_t converted = 0;           // written with nothing unusual
  std::vector<BatchFailure> failures;  // in the order of the inputs

  // 0; 73 when any output could not be written, else 65 for any other failure.
  int exit_code() const;
};

// Converts inputs[i] to outputs[i] on `jobs` threads (1 to kMaxBatchJobs). `progress` is shown with
// the count of files done.
BatchReport ConvertToPng(std::span<const std::string> inputs,
                         std::span<const std::filesystem::path> outputs, int jobs,
                         ProgressLine& progress);

// Every inputs[i] to outputs[i] as WriteProgramPicture does, on `jobs` threads (1 to
// kMaxBatchJobs): each one's result, in order; a failure of one file, even out of memory, is
// its result alone. `progress`, when given, is shown with the count of files done.
std::vector<Step<std::string>> WriteProgramPictures(std::span<const std::string> inputs,
                                                    std::span<const std::filesystem::path> outputs,
                                                    int jobs, ProgressLine* progress);

// One file: its picture to `output`. The stop of a failure; a picture whose lines were odd is
// written and still gives a stop (65) with what was odd.
Step<void> ConvertOneToPng(const std::string& input, const std::filesystem::path& output);
// The same, with what was odd in the picture's lines as the result, in words for a warning
// ("" when nothing was): the PNG is written and shows what the viewer would.
Step<std::string> WriteProgramPicture(const std::string& input,
                                      const std::filesystem::path& output);

}  // namespace host
