#pragma once
// A headless run of either program on its file, as `intro --headless` or `showpic --headless`
// makes it with the same options, for a caller that keeps what the run prints and looks at
// its frames itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/frame_consumer.hpp"
#include "host/intro/terminal_end_screen.hpp"
#include "host/option_table.hpp"
#include "platform/video/frame.hpp"
#include "python/native/loaded_file.hpp"

namespace python_module {

struct RunRequest {
  // The options both programs share, as on their command lines ("--keys", "esc@300", ...).
  std::vector<std::string> arguments;
  std::string machine{host::OptionFor(host::kShowpicOnly, "--machine").default_value};
  std::string tail;     // a picture's DOS command tail, without its leading space
  bool strict = false;  // intro --strict
};

struct RunOutcome {
  int exit_code = 0;
  bool program_exited = false;
  std::string output;                                  // what the program wrote to standard output
  std::vector<std::string> lines;                      // the warnings, then how a stopped run ended
  pc::Frame end_frame;                                 // the display as the program left it
  std::optional<host::TextScreenSnapshot> end_screen;  // when that is a text screen
};

// Runs the file's program without a window; every frame goes to `observer` when there is one.
// Throws StopError for a request or file the program refuses, and for a run that ended in
// bad data or an output that could not be written.
RunOutcome RunHeadless(const LoadedFile& file, const RunRequest& request,
                       host::FrameConsumer* observer);

}  // namespace python_module
