// Headless runs for Python: run() to the end with the frames asked for, or frames() as an
// iterator. The engine runs without the GIL, so threads run files side by side.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

#include "formats/text_screen/utf8_text.hpp"
#include "platform/host_seam.hpp"
#include "python/native/bindings.hpp"
#include "python/native/frame_object.hpp"
#include "python/native/headless_run.hpp"
#include "python/native/stop_error.hpp"

namespace python_module {

namespace py = pybind11;

namespace {

// The end screen's 25 lines as text, each character its code page 437 shape, blanks at the
// ends of lines left out.
std::string EndScreenText(const host::TextScreenSnapshot& screen) {
  std::string text;
  for (int row = 0; row < host::kEndScreenRows; ++row) {
    std::string line;
    for (int column = 0; column < host::kEndScreenColumns; ++column) {
      // A cell is two bytes, the character first, hence the factor 2: with 80 columns, row 1
      // column 0 is at byte 160. The second byte is not used.
      const uint8_t c = screen.cells[2 * (row * host::kEndScreenColumns + column)];
      // 00h and FFh show as blanks in code page 437. Made spaces here, they fall to the trimming
      // below like typed ones.
      line += static_cast<char>(c == 0x00 || c == 0xFF ? 0x20 : c);
    }
    // For "AB  " the last non-blank is at 1, so erase starts at 2. For a blank line the search
    // gives npos, and npos + 1 wraps to 0, which empties the line.
    line.erase(line.find_last_not_of(' ') + 1);
    // The newline goes between lines, not after the last; blank rows stay as empty lines, so line
    // numbers match screen rows.
    text += formats::Cp437ToUtf8(line) + (row + 1 < host::kEndScreenRows ? "\n" : "");
  }
  return text;
}

struct RunResult {
  RunOutcome outcome;
  std::vector<FrameObject> frames;
};

// Copies the frame, because the one passed to Consume belongs to the run, while the copy may be
// held by Python for as long as it likes.
FrameObject Share(const pc::Frame& frame) {
  auto copy = std::make_shared<pc::Frame>(frame);
  copy->changed_lines.clear();  // of no use once the frame stands alone
  return FrameObject{std::move(copy)};
}

// Keeps the frames of the refreshes asked for.
class FrameKeeper : public host::FrameConsumer {
 public:
  // The set drops duplicates, and frames are kept in the order the run delivers them, not the
  // order asked for. A refresh the run never reaches adds nothing and is no error.
  explicit FrameKeeper(std::set<uint64_t> refreshes) : refreshes_(std::move(refreshes)) {}
  void Consume(const pc::Frame& frame) override {
    if (refreshes_.contains(frame.refresh_index)) frames.push_back(Share(frame));
  }
  void Finish(const pc::Frame&) override {}
  std::vector<FrameObject> frames;

 private:
  std::set<uint64_t> refreshes_;
};

RunRequest Request(std::vector<std::string> arguments, std::string machine, std::string tail,
                   bool strict) {
  return RunRequest{std::move(arguments), std::move(machine), std::move(tail), strict};
}

// Blocks until the run ends. The arguments are C++ values by now, so the GIL can be released for
// the whole run; it is taken again on return and also when an exception passes through.
RunResult Run(const std::shared_ptr<const LoadedFile>& file, std::vector<std::string> arguments,
              std::string machine, std::string tail, bool strict, std::set<uint64_t> refreshes) {
  const RunRequest request =
      Request(std::move(arguments), std::move(machine), std::move(tail), strict);
  py::gil_scoped_release unlocked;
  FrameKeeper keeper(std::move(refreshes));
  RunResult result{RunHeadless(*file, request, &keeper), {}};
  result.frames = std::move(keeper.frames);
  return result;
}

// frames(): the run on a thread of its own, handing each frame over when the iterator asks
// for the next one. An iterator given up stops the run at its next frame.
class FrameStream : public host::FrameConsumer {
 public:
  // At least 1, since Consume takes the remainder by every_: 0 is treated as 1. The thread starts
  // in the body, when the members it uses have been initialised.
  FrameStream(std::shared_ptr<const LoadedFile> file, RunRequest request, uint64_t every)
      : file_(std::move(file)), request_(std::move(request)), every_(std::max<uint64_t>(every, 1)) {
    worker_ = std::thread([this] { Work(); });
  }
  // The worker uses this object through `this`, and destroying a std::thread that is still
  // joinable ends the process, so the join has to come first.
  ~FrameStream() override { Close(); }

  void Consume(const pc::Frame& frame) override {
    // With every_ 3, refreshes 0, 3 and 6 pass; the others return without taking the lock.
    if (frame.refresh_index % every_ != 0) return;
    std::unique_lock lock(mutex_);
    // next_ is a slot for one frame. The run waits here until Next empties it, so a slow reader
    // holds the run back and frames do not pile up.
    changed_.wait(lock, [&] { return !next_ || closing_; });
    // Thrown through the engine to unwind the run. Whether RunHeadless returns or throws after
    // that, Work drops the result because closing_ is set.
    if (closing_) throw pc::RunStopped{0, ""};
    next_ = Share(frame);
    changed_.notify_all();
  }
  void Finish(const pc::Frame&) override {}

  FrameObject Next() {
    std::optional<FrameObject> frame;
    std::exception_ptr failure;
    {
      // The GIL is never waited for while the lock is held.
      py::gil_scoped_release unlocked;
      // Declared after `unlocked`, so destroyed before it: the mutex is free before the GIL is
      // waited for. The other order could deadlock with a thread that holds the GIL and waits for
      // mutex_ in result() or Close().
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return next_ || done_ || closing_; });
      // A closed stream gives nothing more, not even a frame handed over before.
      if (!closing_) {
        frame = std::move(next_);
        std::swap(failure, failure_);
      }
      // Moving from an optional leaves it engaged; only the reset makes the slot empty for the
      // test in Consume.
      next_.reset();
      changed_.notify_all();
    }
    if (frame) return std::move(*frame);
    if (failure) std::rethrow_exception(failure);
    // done_ and closing_ are never cleared, so later calls return from the wait at once and end
    // here again.
    throw py::stop_iteration();
  }

  // The run's result, once the iterator is exhausted.
  py::object result() const {
    // outcome_ stays unset, and the result None, while the run goes on, after a run that threw,
    // and when the stream was closed before the run ended.
    std::lock_guard lock(mutex_);
    if (!outcome_) return py::none();
    return py::cast(RunResult{*outcome_, {}});
  }

  // May be called again: once joined, the worker is no longer joinable. Closing after the run has
  // ended keeps its outcome_.
  void Close() {
    {
      // closing_ changes under the lock so that a waiting Consume or Next cannot miss it. The lock
      // is given up before the join, because the worker needs it to leave Consume and to finish
      // Work.
      std::lock_guard lock(mutex_);
      closing_ = true;
      changed_.notify_all();
    }
    if (worker_.joinable()) {
      py::gil_scoped_release unlocked;
      worker_.join();
    }
  }

 private:
  // Catches everything, since an exception leaving a thread's function ends the process. The run
  // itself goes on without the lock, which is taken only to hand over how it ended.
  void Work() {
    std::optional<RunOutcome> outcome;
    std::exception_ptr failure;
    try {
      outcome = RunHeadless(*file_, request_, this);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    if (!closing_) {
      outcome_ = std::move(outcome);
      failure_ = failure;
    }
    // Set under the same lock as outcome_, so a reader woken by done_ finds the outcome in place.
    done_ = true;
    changed_.notify_all();
  }

  // file_, request_ and every_ are set before the thread starts and not changed after, so they
  // need no lock. mutex_ guards next_, done_, closing_, outcome_ and failure_.
  std::shared_ptr<const LoadedFile> file_;
  RunRequest request_;
  uint64_t every_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<FrameObject> next_;
  bool done_ = false, closing_ = false;
  std::optional<RunOutcome> outcome_;
  std::exception_ptr failure_;
  std::thread worker_;
};

}  // namespace

void BindRun(py::module_& m) {
  py::class_<RunResult>(m, "RunResult", "How a headless run ended; see ProgramFile.run().")
      .def_property_readonly(
          "exit_code", [](const RunResult& r) { return r.outcome.exit_code; },
          "The program's own exit code; 75 for a run stopped by max_frames")
      .def_property_readonly(
          "program_exited", [](const RunResult& r) { return r.outcome.program_exited; },
          "Whether the program ended itself (not stopped by max_frames)")
      .def_property_readonly(
          "output", [](const RunResult& r) { return py::bytes(r.outcome.output); },
          "What the program wrote to standard output, bytes as DOS wrote them")
      .def_property_readonly(
          "messages", [](const RunResult& r) { return r.outcome.lines; },
          "The lines the programs would print on stderr: warnings, how a stopped run ended")
      .def_property_readonly(
          "frames", [](const RunResult& r) { return r.frames; },
          "The frames of the refreshes asked for")
      .def_property_readonly(
          "end_frame", [](const RunResult& r) { return Share(r.outcome.end_frame); },
          "The display as the program left it")
      .def_property_readonly(
          "end_screen_text",
          [](const RunResult& r) -> py::object {
            if (!r.outcome.end_screen) return py::none();
            return py::str(EndScreenText(*r.outcome.end_screen));
          },
          "The 80x25 text screen left, as 25 lines of text, or None in a graphics mode");
  m.def("run", &Run, py::arg("file"), py::arg("arguments"), py::arg("machine"), py::arg("tail"),
        py::arg("strict"), py::arg("refreshes"));

  py::class_<FrameStream>(m, "FrameStream",
                          "The frames of a run as it goes; see ProgramFile.frames().")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &FrameStream::Next)
      .def("close", &FrameStream::Close, "Stops the run; no more frames come.")
      .def_property_readonly("result", &FrameStream::result,
                             "The run's RunResult once the frames are exhausted, else None.")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](FrameStream& s, py::args) { s.Close(); });
  m.def(
      "frames",
      [](std::shared_ptr<const LoadedFile> file, std::vector<std::string> arguments,
         std::string machine, std::string tail, bool strict, uint64_t every) {
        // Made on the heap because a FrameStream cannot be copied or moved: it holds a mutex, and
        // its thread keeps its address.
        return std::make_unique<FrameStream>(
            std::move(file),
            Request(std::move(arguments), std::move(machine), std::move(tail), strict), every);
      },
      py::arg("file"), py::arg("arguments"), py::arg("machine"), py::arg("tail"), py::arg("strict"),
      py::arg("every"));
}

}  // namespace python_module
