/*
 * Turns the host's options into what a run needs (keys, program bytes, machine configuration, a
 * window) and its outcome into an exit code. Steps that fail return a stop made by StopAt; one
 * that reaches RunSteps goes to Report, whose result becomes the code.
 */
#include "host/front_end.hpp"

#include <new>

#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/process.hpp"
#include "host/window/window.hpp"
#include "platform/video/mono_tint.hpp"

namespace host {

// Success, failure and lack of memory all pass through FinishStandardOutput, which has the last
// word on the code. Other exceptions leave without it.
int RunSteps(std::string_view program, const std::function<Step<int>()>& steps) {
  int code = 0;
  try {
    const auto done = steps();
    code = done ? *done : Report(program, done.error());
  } catch (const std::bad_alloc&) {
    PrintLine(program, "out of memory");
    code = exit_code::kInternalError;
  }
  return FinishStandardOutput(program, code);
}

Step<std::vector<ScriptedKey>> ScriptedKeys(const HostOptions& options,
                                            std::vector<ScriptedKey> keys_by_default) {
  // A script given by the user replaces the default keys; the two are not merged.
  if (!options.keys_given()) return keys_by_default;
  auto keys = ParseKeyScript(options.keys);
  if (!keys) return StopAt(exit_code::kBadOptions, "--keys", keys.error());
  return std::move(*keys);
}

Step<ProgramFile> ReadProgramFile(const std::string& path, std::string_view built_in_label,
                                  const std::function<std::vector<uint8_t>()>& build_built_in) {
  // The built-in program is built only when no path is given.
  if (path.empty()) return ProgramFile{{}, std::string(built_in_label), build_built_in()};
  const std::string label = InputLabel(path);
  auto input = ReadInput(path, kLargestProgramFileBytes);
  if (!input) return StopAt(exit_code::kNoInput, label, input.error());
  return ProgramFile{path, label, std::move(input->bytes)};
}

pc::Pc::Config MachineConfig(const HostOptions& options, std::string typed_command) {
  pc::Pc::Config config;
  config.speed = options.speed;
  // The tint's name must be one FindMonoTint knows, as its result is dereferenced directly.
  config.mono_tint = pc::FindMonoTint(options.mono_tint)->tint;
  config.typed_command = std::move(typed_command);
  return config;
}

void PrepareWindow(const HostOptions& options) {
  if (!options.headless) Window::PrepareInBackground();
}

}  // namespace host
