/*
 * Plays an intro or a picture file without a window and gathers what happened into a RunOutcome.
 * RunHeadless chooses a path by the kind of file; each path parses the option words, turns image
 * problems into warnings or a refusal, and fills a Prepared with the session setup and machine
 * configuration. RunProgram then builds the session, the machine and the program, loads the file,
 * opens the outputs and runs, and reads the final display while the machine still exists. Refusals
 * leave as a StopError with an exit code and a message.
 */
#include "python/native/headless_run.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>

#include "formats/intro/image_validator.hpp"
#include "formats/showpic/picture_validator.hpp"
#include "host/exit_codes.hpp"
#include "host/front_end.hpp"
#include "host/headless_defaults.hpp"
#include "host/host_options.hpp"
#include "host/image_problems.hpp"
#include "host/program_names.hpp"
#include "host/session.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/machine_profiles.hpp"
#include "platform/pc.hpp"
#include "platform/video/display_model.hpp"
#include "python/native/stop_error.hpp"
#include "showpic/viewer.hpp"
#include "showpic/viewer_loader.hpp"

namespace python_module {

namespace {

using host::kHeadlessEscRefresh;
using host::kHeadlessPictureHold;
constexpr std::size_t kMaxTail = host::kMaxCommandTail;

// The two programs differ here in the option set they register and in the tint option, which an
// intro registers through the refusing variant. The words hold options only, with no program name
// in front.
host::HostOptions ParseOptions(const RunRequest& request, bool intro) {
  CLI::App app;
  host::HostOptions options;
  host::AddHostOptions(app, options, intro ? host::kIntroOnly : host::kShowpicOnly);
  if (intro) {
    host::RefuseMonoTintOption(app, options);
  } else {
    host::AddMonoTintOption(app, options);
  }
  // CLI11 takes a vector of arguments last word first and consumes it from the back, so "--keys",
  // "esc@300" has to be passed as "esc@300", "--keys".
  std::vector<std::string> reversed(request.arguments.rbegin(), request.arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // ParseError is the base class of what CLI11's parse throws, so an unknown option and a bad
    // value both end as kBadOptions with the library's own message.
    throw StopError({host::exit_code::kBadOptions, e.what()});
  }
  // Set after parsing, so no option word can undo it.
  options.headless = true;
  return options;
}

// Returns a reference, not a copy: the picture path stores its address in the machine
// configuration, so the profile has to outlive the run. An unknown name is refused with the list
// of known ones.
const pc::MachineProfile& Machine(const std::string& name) {
  if (const pc::MachineProfile* machine = pc::FindMachineProfile(name)) return *machine;
  std::string names;
  for (const auto& m : pc::kMachineProfiles)
    names += (names.empty() ? "" : ", ") + std::string(m.name);
  throw StopError({host::exit_code::kBadOptions,
                   "--machine: no machine is called \"" + name + "\" (" + names + ")"});
}

// What a path hands over to RunProgram. The observer and print_line of the setup are still unset
// at that point; RunProgram fills them in.
struct Prepared {
  host::SessionSetup setup;
  pc::Pc::Config config;
  std::vector<std::string> warnings;  // said before the run starts
};

// The run the program's main would make: a session, the machine, the loaded program.
template <typename Program>
RunOutcome RunProgram(Prepared prepared, const LoadedFile& file, host::FrameConsumer* observer,
                      const auto& load, const auto& run) {
  // Declared before the session because print_line holds a reference to it and appends to its
  // lines.
  RunOutcome outcome;
  prepared.setup.observer = observer;
  prepared.setup.print_line = [&](const std::string& line) { outcome.lines.push_back(line); };
  // The session and the final render below share this font, so the end frame draws text with the
  // same glyphs.
  const pc::TextFont* glyphs = &pc::TextFont::BuiltIn();
  // The order matters: the machine is built on the session and the program on the machine, and
  // they are destroyed in reverse.
  host::Session session(prepared.setup, glyphs);
  pc::Pc machine(prepared.config, session);
  Program program(machine);
  if (auto loaded = load(program); !loaded)
    throw StopError(
        host::StopAt(host::exit_code::kBadData, file.file.label, loaded.error()).value());
  // Reported before the outputs are opened and the program runs, so the warnings come ahead of any
  // line those steps print.
  for (const std::string& warning : prepared.warnings) session.Report(warning);
  // A value here is an exit code, meaning failure. The message is the last line the session
  // printed, with a fixed text when it printed none.
  if (auto failed = session.OpenOutputs())
    throw StopError(
        {*failed, outcome.lines.empty() ? "the output cannot be written" : outcome.lines.back()});
  outcome.exit_code = session.Run(machine, [&] { run(program); });
  outcome.program_exited = session.program_exited();
  outcome.output = session.standard_output();
  // The display is read from the machine's video state after the run has ended, which is why both
  // this and the text snapshot must happen before the machine goes out of scope.
  pc::DisplayModel(glyphs).Render(machine.video(), machine.refreshes_taken(), outcome.end_frame);
  outcome.end_screen = host::SnapshotTextScreen(machine.video());
  // A run the program did not end, stopped for its data or its output, is refused as the
  // programs refuse it; a frame limit or a caller that stopped looking is not.
  const int code = outcome.exit_code;
  if (!outcome.program_exited && code != 0 && code != host::exit_code::kStoppedByLimit)
    throw StopError({code, outcome.lines.empty() ? file.file.label + ": the run failed"
                                                 : outcome.lines.back()});
  return outcome;
}

// A strict run refuses a file with problems; any other warns of them.
void TakeProblems(const std::vector<formats::ImageProblem>& problems, const LoadedFile& file,
                  const RunRequest& request, Prepared& prepared) {
  if (problems.empty()) return;
  if (request.strict)
    throw StopError(host::StopAt(host::exit_code::kBadData, file.file.label,
                                 host::SummariseProblems(problems) + " (strict)")
                        .value());
  prepared.warnings.push_back("warning: " + host::SummariseProblems(problems));
}

// Dereferences file.exe without a test, relying on RunHeadless having refused a file that has
// none.
RunOutcome RunIntroFile(const LoadedFile& file, const RunRequest& request,
                        host::FrameConsumer* observer) {
  Prepared prepared;
  host::HostOptions options = ParseOptions(request, /*intro=*/true);
  const auto keys =
      Take(host::ScriptedKeys(options, {{pc::FindKeyByName("esc"), kHeadlessEscRefresh}}));
  const auto module = file.exe->load_module;
  // The validator runs only on a module that reaches kAreasEnd. A shorter one gives an empty
  // problem list, passes even a strict request here, and is left to LoadIntro, whose failure
  // becomes kBadData.
  const auto problems = module.size() >= intro::kAreasEnd ? intro::ValidateIntroImage(module)
                                                          : std::vector<intro::ImageProblem>{};
  TakeProblems(problems, file, request, prepared);
  prepared.config =
      host::MachineConfig(options, host::TypedCommand(file.file, host::kIntroProgram));
  // As the tint: an intro plays on a colour VGA, and other machines are showpic's.
  if (request.machine != pc::DefaultMachine().name)
    throw StopError({host::exit_code::kBadOptions,
                     "--machine: an intro plays on a colour VGA; the machine is showpic's"});
  prepared.setup.program_name = host::kIntroProgram;
  prepared.setup.file_label = file.file.label;
  prepared.setup.options = options;
  prepared.setup.keys = keys;
  return RunProgram<intro::Intro>(
      std::move(prepared), file, observer,
      [&](intro::Intro& program) { return intro::LoadIntro(program, file.file.bytes); },
      [](intro::Intro& program) { intro::RunIntro(program); });
}

// Like the intro path it needs file.exe to be set. It adds a command tail and a choice of machine,
// and a warning about the tail precedes one about the image.
RunOutcome RunPictureFile(const LoadedFile& file, const RunRequest& request,
                          host::FrameConsumer* observer) {
  Prepared prepared;
  host::HostOptions options = ParseOptions(request, /*intro=*/false);
  const auto keys = Take(host::ScriptedKeys(options, {}));
  // The leading space is part of the tail and counts towards the limit: "abc" becomes four
  // characters, while an empty tail stays empty and gets no space.
  std::string tail = request.tail.empty() ? "" : " " + request.tail;
  if (tail.size() > kMaxTail) {
    prepared.warnings.push_back("warning: the command tail has " + std::to_string(tail.size()) +
                                " characters; DOS passes " + std::to_string(kMaxTail) +
                                ", the rest is cut");
    // Cut before its two uses below, so the typed command and the viewer get the same text.
    tail.resize(kMaxTail);
  }
  TakeProblems(showpic::ValidateShowpicImage(file.exe->load_module), file, request, prepared);
  prepared.config =
      host::MachineConfig(options, host::TypedCommand(file.file, host::kShowpicProgram, tail));
  // Has to follow the assignment of the whole config above, which would overwrite it.
  prepared.config.machine = &Machine(request.machine);
  prepared.setup.program_name = host::kShowpicProgram;
  prepared.setup.file_label = file.file.label;
  prepared.setup.options = options;
  prepared.setup.keys = keys;
  // Set only when the options gave no keys; a request with its own keys leaves this field at its
  // default.
  if (!options.keys_given()) prepared.setup.enter_after_waiting = kHeadlessPictureHold;
  prepared.setup.end_recording_on_key_wait = true;
  return RunProgram<showpic::Viewer>(
      std::move(prepared), file, observer,
      [&](showpic::Viewer& viewer) { return showpic::LoadViewer(viewer, file.file.bytes, tail); },
      [](showpic::Viewer& viewer) { showpic::ViewerMain(viewer); });
}

}  // namespace

RunOutcome RunHeadless(const LoadedFile& file, const RunRequest& request,
                       host::FrameConsumer* observer) {
  // Must come first: both paths below dereference file.exe unchecked.
  if (!file.exe) throw StopError({host::exit_code::kBadData, file.not_executable});
  switch (file.kind) {
    case formats::ProgramKind::kIntro:
      return RunIntroFile(file, request, observer);
    case formats::ProgramKind::kShowpic:
      return RunPictureFile(file, request, observer);
    case formats::ProgramKind::kOther:
      break;
  }
  throw StopError(host::StopAt(host::exit_code::kBadData, file.file.label,
                               "is neither an intro nor a showpic picture; no program plays it")
                      .value());
}

}  // namespace python_module
