#pragma once
// What both programs do before their engine runs, as steps a main puts in order:
//
//   command line -> ScriptedKeys -> ReadProgramFile (FILE or built-in)
//     -> CheckProgramKind -> the program's own checks -> Session and Pc -> run
//
// A step that fails gives a Stop (stop.hpp), which the main prints once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_options.hpp"
#include "host/key_script.hpp"
#include "host/program_file.hpp"
#include "host/stop.hpp"
#include "platform/pc.hpp"
#include "platform/video/text_font.hpp"

namespace host {

// Runs a main's steps: a stop is printed once, running out of memory is one line and exit
// 70, and a failed standard output is exit 74 (process.hpp).
int RunSteps(std::string_view program, const std::function<Step<int>()>& steps);

// The keys of --keys, or `keys_by_default` when the option was not given.
Step<std::vector<ScriptedKey>> ScriptedKeys(const HostOptions& options,
                                            std::vector<ScriptedKey> keys_by_default);

// FILE's bytes, or the built-in program's when no FILE was given.
Step<ProgramFile> ReadProgramFile(const std::string& path, std::string_view built_in_label,
                                  const std::function<std::vector<uint8_t>()>& build_built_in);

// The emulated PC the shared options ask for.
pc::Pc::Config MachineConfig(const HostOptions& options, std::string typed_command);

// A run that will show a window (not --headless) starts connecting to the display now, beside
// its own start, so that its first frame shows sooner (see Window::PrepareInBackground).
void PrepareWindow(const HostOptions& options);

}  // namespace host
