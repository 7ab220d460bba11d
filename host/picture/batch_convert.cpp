/*
 * Writes the pictures of many program files as PNGs on several threads and sorts the results into
 * successes and failures. Output names are worked out from the list and passed in beside the
 * inputs, so outputs[i] belongs to inputs[i] throughout. The workers share two atomic counters and
 * a result vector in which each fills just the elements it drew, while the calling thread shows
 * progress and then waits for them. Odd lines in a picture come back as a note with the PNG
 * already written; the single and the batch conversion both turn that note into a failure.
 */
#include "host/picture/batch_convert.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/front_end.hpp"
#include "host/picture/picture_png.hpp"
#include "host/picture/program_picture.hpp"
#include "host/same_file.hpp"

namespace host {

namespace {
constexpr auto kProgressAfter = std::chrono::milliseconds(500);

// A picture written whose lines were odd: still a failure of the file (65), saying so.
Stop OddLines(const std::string& input, const std::filesystem::path& output,
              const std::string& note) {
  return StopAt(exit_code::kBadData, InputLabel(input),
                note + "; " + output.string() + " shows what was there")
      .value();
}
}  // namespace

std::vector<std::filesystem::path> BatchOutputNames(std::span<const std::string> inputs,
                                                    const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> outputs;
  outputs.reserve(inputs.size());
  std::unordered_set<std::string> names;
  std::unordered_map<std::string, int> tried;  // stem -> names tried for it so far
  for (const std::string& input : inputs) {
    std::string stem = std::filesystem::path(input).stem().string();
    if (stem.empty() || stem == "." || stem == "..") stem = "picture";
    int& tries = tried[stem];
    const auto nth_name = [&] {
      return tries == 0 ? stem + ".png" : stem + "-" + std::to_string(tries + 1) + ".png";
    };
    // A suffixed name may be another input's plain one ("A-2.EXE"): then the next is tried.
    std::string name = nth_name();
    // Given A.EXE, A-2.EXE and A.COM, the first two take A.png and A-2.png; the third starts with
    // one try counted, finds A-2.png taken and gets A-3.png.
    while (!names.insert(name).second) {
      ++tries;
      name = nth_name();
    }
    // Counts the name just taken, so the next input with this stem starts at the following suffix.
    ++tries;
    outputs.push_back(folder / name);
  }
  return outputs;
}

int BatchReport::exit_code() const {
  if (failures.empty()) return 0;
  // One unwritable output decides the code even after failures of other kinds, so the search goes
  // on past those before settling for 65.
  for (const BatchFailure& failure : failures)
    if (failure.stop.exit_code == exit_code::kCannotWrite) return exit_code::kCannotWrite;
  return exit_code::kBadData;
}

Step<std::string> WriteProgramPicture(const std::string& input,
                                      const std::filesystem::path& output) {
  // Replacing the input would lose it when its picture is not what was hoped.
  if (SameFile(input, output))
    return StopAt(exit_code::kCannotWrite, output.string(),
                  "is the input file; give another --out");
  const auto file = ReadProgramFile(input, {}, {});
  if (!file) return tl::unexpected(file.error());
  if (auto refused = RefuseUnloadable(*file); !refused) return tl::unexpected(refused.error());
  const auto exe = ParseProgram(*file);
  if (!exe) return tl::unexpected(exe.error());
  // The picture reads from the load module, so exe has to stay alive until the PNG is written.
  const auto picture = ProgramPicture::Open(*exe);
  if (!picture) return StopAt(exit_code::kBadData, file->label, picture.error());
  const auto written = WritePicturePng(*picture, output);
  if (!written) return tl::unexpected(Stop{exit_code::kCannotWrite, written.error().message});
  return written->note;
}

Step<void> ConvertOneToPng(const std::string& input, const std::filesystem::path& output) {
  const auto note = WriteProgramPicture(input, output);
  if (!note) return tl::unexpected(note.error());
  if (!note->empty()) return tl::unexpected(OddLines(input, output, *note));
  return {};
}

std::vector<Step<std::string>> WriteProgramPictures(std::span<const std::string> inputs,
                                                    std::span<const std::filesystem::path> outputs,
                                                    int jobs, ProgressLine* progress) {
  // Sized before any thread starts: the vector does not reallocate under the workers, and each
  // assigns only its own elements, so no lock is needed.
  std::vector<Step<std::string>> results(inputs.size());
  std::atomic<std::size_t> next{0}, done{0};
  const auto work = [&] {
    // Each increment gives one index to one thread, and a worker ends on drawing an index past the
    // last; a slow file holds up only the thread that drew it.
    for (std::size_t i = next++; i < inputs.size(); i = next++) {
      try {
        results[i] = WriteProgramPicture(inputs[i], outputs[i]);
      } catch (const std::bad_alloc&) {
        results[i] = tl::unexpected(
            Stop{exit_code::kInternalError, InputLabel(inputs[i]) + ": out of memory"});
      } catch (const std::exception& e) {
        // One file's trouble must not end the batch.
        results[i] = tl::unexpected(
            Stop{exit_code::kInternalError, InputLabel(inputs[i]) + ": " + e.what()});
      }
      // Counts failed files as well, after their result is stored; the progress loop below waits
      // for this to reach the number of inputs.
      ++done;
    }
  };
  {
    // Leaving this block joins the threads, so every result is in place before the progress line
    // is erased and the results are returned.
    std::vector<std::jthread> workers;
    const auto count = static_cast<std::size_t>(std::clamp(jobs, 1, kMaxBatchJobs));
    // Three files with eight jobs start three threads; an empty list starts none.
    for (std::size_t k = 0; k < std::min(count, inputs.size()); ++k) workers.emplace_back(work);
    const std::string total = std::to_string(inputs.size());
    const auto start = std::chrono::steady_clock::now();
    while (progress != nullptr && progress->enabled() && done < inputs.size()) {
      // A run over before the line could be read draws none.
      if (std::chrono::steady_clock::now() - start >= kProgressAfter)
        progress->Show(std::to_string(done.load()) + " of " + total + " files");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (progress != nullptr) progress->Erase();
  return results;
}

BatchReport ConvertToPng(std::span<const std::string> inputs,
                         std::span<const std::filesystem::path> outputs, int jobs,
                         ProgressLine& progress) {
  std::vector<Step<std::string>> results = WriteProgramPictures(inputs, outputs, jobs, &progress);
  BatchReport report;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!results[i]) {
      report.failures.push_back({inputs[i], std::move(results[i].error())});
    } else if (!results[i]->empty()) {
      report.failures.push_back({inputs[i], OddLines(inputs[i], outputs[i], *results[i])});
    } else {
      ++report.converted;
    }
  }
  return report;
}

}  // namespace host
