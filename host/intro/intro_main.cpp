// intro: plays an intro executable (or the built-in one) in a window, or headless, recording
// it as PNG frames, a GIF, a WebP or a video.

#include <langinfo.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/image_validator.hpp"
#include "host/exit_codes.hpp"
#include "host/front_end.hpp"
#include "host/headless_defaults.hpp"
#include "host/help_text.hpp"
#include "host/host_options.hpp"
#include "host/intro/intro_info.hpp"
#include "host/intro/terminal_end_screen.hpp"
#include "host/output/output_file.hpp"
#include "host/process.hpp"
#include "host/program_names.hpp"
#include "host/same_file.hpp"
#include "host/session.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/cpu/program_cpu.hpp"
#include "platform/pc.hpp"

namespace {

constexpr const char* kProgram = host::kIntroProgram;
using host::kHeadlessEscRefresh;

struct CommandLine {
  host::HostOptions options;
  std::string file;
  bool strict = false, info = false;
  // Empty means the option was not given, which keeps an effect number of 0 a choice like any
  // other.
  std::optional<uint8_t> pre_effect, entry_effect, exit_effect;
};

// The parser keeps references into `line`, which must outlive the parse.
void AddOptions(CLI::App& app, CommandLine& line) {
  using host::AddTableOption, host::kIntroOnly;
  host::AddHostOptions(app, line.options, kIntroOnly);
  host::RefuseMonoTintOption(app, line.options);
  AddTableOption(app, kIntroOnly, "--strict", line.strict);
  AddTableOption(app, kIntroOnly, "--info", line.info);
  AddTableOption(app, kIntroOnly, "--pre-effect", line.pre_effect);
  AddTableOption(app, kIntroOnly, "--entry-effect", line.entry_effect);
  AddTableOption(app, kIntroOnly, "--exit-effect", line.exit_effect);
  app.add_option("FILE", line.file, "The intro executable to play");
  app.set_version_flag("--version", std::string(kProgram) + " " + PROJECT_VERSION);
  // Captures nothing, so the text can be made long after this function has returned.
  host::UseHelpText(app, [] {
    return std::string(
               "Usage: intro [OPTIONS] [FILE]\n"
               "Plays an intro executable (FILE, - for standard input, or the built-in intro):\n"
               "its picture, scroller and effects, then its end screen. A window unless\n"
               "--headless; Esc, keypad minus or keypad plus ends the intro.\n"
               "Manual: man 1vga intro (a plain \"man intro\" is the system's own page).\n\n"
               "Examples:\n"
               "  intro DEMO.EXE\n"
               "  intro --headless --record demo.mp4 DEMO.EXE     a video to share\n"
               "  intro --headless --record frames/ DEMO.EXE      one PNG a refresh\n"
               "  intro --info DEMO.EXE                           the file's fields and "
               "problems\n\n") +
           host::RecordingHelp(kIntroOnly) + "\n" + host::KeysHelp(kIntroOnly) + "\n" +
           host::EngineHelp(kIntroOnly) + "\n" + host::DisplayHelp(kIntroOnly) + "\nThe file:\n" +
           host::OptionLines(kIntroOnly, host::HelpGroup::kFile) +
           "  (default: the file's own effects)\n\n" + host::ExitStatusHelp("0 done");
  });
}

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), as the terminal takes it.
const char* TerminalCodeset() {
  // A program starts in the "C" locale; without this call nl_langinfo would describe that one and
  // not the user's.
  std::setlocale(LC_CTYPE, "");
  return nl_langinfo(CODESET);
}

// "none" and "ansi" decide by themselves. Any other mode draws only when standard output is a
// terminal, so a pipe or a file gets no colour codes.
bool ShouldDrawEndScreen(const std::string& mode) {
  if (mode == "none") return false;
  if (mode == "ansi") return true;
  return isatty(STDOUT_FILENO) == 1;
}

// The end screen the program left, in the terminal's colours, then its DOS output.
void ShowWhatTheProgramLeft(const pc::Pc& machine, const host::Session& session,
                            const std::string& end_screen_mode) {
  if (ShouldDrawEndScreen(end_screen_mode)) {
    // When there is no text screen to take, nothing is drawn and only the DOS output follows.
    if (auto screen = host::SnapshotTextScreen(machine.video()))
      host::WriteStandardOutput(host::DrawEndScreen(
          *screen,
          host::ChooseTerminalColours(std::getenv("COLORTERM"), std::getenv("NO_COLOR"),
                                      std::getenv("TERM")),
          host::ChooseTerminalCharset(TerminalCodeset())));
  }
  // Written in every mode, "none" included: the mode governs the drawn screen alone.
  host::WriteStandardOutput(session.standard_output());
}

// Checks first, effects later: keys, file, program kind and data image are all settled before a
// machine exists, and outputs are opened last of all before the run. A step that fails returns its
// Stop at once, so the steps after it can rely on its result.
host::Step<int> Play(const CommandLine& line) {
  // --info prints and ends, so it needs no display connection.
  if (!line.info) host::PrepareWindow(line.options);
  std::vector<host::ScriptedKey> keys_by_default;
  // Without a window nobody can press Esc, so a headless run gets one by default. Keys given with
  // --keys replace it.
  if (line.options.headless)
    keys_by_default.push_back({pc::FindKeyByName("esc"), kHeadlessEscRefresh});
  const auto keys = host::ScriptedKeys(line.options, keys_by_default);
  if (!keys) return tl::unexpected(keys.error());
  // One font serves both the built-in intro's picture data and the session.
  const pc::TextFont* glyphs = &pc::TextFont::BuiltIn();
  const auto input = host::ReadProgramFile(line.file, host::kBuiltInIntroLabel,
                                           [&] { return formats::BuildDemoIntro(glyphs); });
  if (!input) return tl::unexpected(input.error());
  // The data image as the file holds it, checked before anything runs.
  const auto exe = host::ParseProgram(*input);
  if (!exe) return tl::unexpected(exe.error());
  // Holds two answers: a Stop when the file is refused, otherwise an optional warning, which is
  // kept until there is a session to report it.
  const auto kind_warning =
      host::CheckProgramKind(*input, formats::ProgramKind::kIntro, line.strict);
  if (!kind_warning) return tl::unexpected(kind_warning.error());
  const auto module = exe->load_module;
  // The validator and the listing read areas up to this end. A shorter module skips both and goes
  // on to the load below, with no problems listed.
  const bool holds_areas = module.size() >= intro::kAreasEnd;
  const auto problems =
      holds_areas ? intro::ValidateIntroImage(module) : std::vector<intro::ImageProblem>{};
  // Comes before the --strict test on problems, so a listing shows them and still ends with 0.
  if (line.info && holds_areas) {
    host::WriteStandardOutput(host::DescribeIntroImage(module, problems));
    return 0;
  }
  // Without --strict the same summary becomes a warning once the session exists.
  if (!problems.empty() && line.strict)
    return host::StopAt(host::exit_code::kBadData, input->label,
                        host::SummariseProblems(problems) + " (--strict)");

  // Has to come before the outputs are opened, since opening one over FILE could destroy the
  // program being played.
  if (auto same = host::RefuseOutputOverInput(line.file, line.options.record); !same)
    return tl::unexpected(same.error());
  host::SessionSetup setup;
  setup.program_name = kProgram;
  setup.file_label = input->label;
  setup.options = line.options;
  setup.keys = *keys;
  setup.hold_end_screen = true;
  // Declared before the machine that is built on it, and so destroyed after it.
  host::Session session(setup, glyphs);
  pc::Pc machine(host::MachineConfig(line.options, host::TypedCommand(*input, kProgram)), session);
  // Both engines find the data image at the same place: the file's own code is loaded
  // where our engine expects the program.
  intro::Intro program(machine);
  // Stays empty unless --engine file was chosen.
  std::optional<pc::ProgramCpu> cpu;
  if (line.options.runs_file_code()) {
    cpu.emplace(machine);
    if (auto loaded = cpu->Load(input->bytes, ""); !loaded)
      return host::StopAt(host::exit_code::kBadData, input->label, loaded.error());
  } else if (auto loaded = intro::LoadIntro(program, input->bytes); !loaded) {
    // The loader has the last word on the bytes: what it refuses ends as bad data under the file's
    // label.
    return host::StopAt(host::exit_code::kBadData, input->label, loaded.error());
  }
  // With --engine file the file's own code runs: nothing is read as an intro would be.
  if (*kind_warning && !line.options.runs_file_code()) session.Report(**kind_warning);
  if (!problems.empty()) session.Report("warning: " + host::SummariseProblems(problems));
  // Effect overrides change the selectors in memory, for this run only.
  if (line.pre_effect) program.SetByte(intro::field::kPreEffect, *line.pre_effect);
  if (line.entry_effect) program.SetByte(intro::field::kEntryEffect, *line.entry_effect);
  if (line.exit_effect) program.SetByte(intro::field::kExitEffect, *line.exit_effect);

  // Left until the file has loaded, so that a file that is refused creates no recording.
  if (auto failed = session.OpenOutputs()) return *failed;
  const int code = session.Run(machine, [&] {
    if (cpu) cpu->Run();
    intro::RunIntro(program);
  });
  // A recording on standard output keeps it to itself.
  if (session.program_exited() && !host::NamesStandardOutput(line.options.record))
    ShowWhatTheProgramLeft(machine, session, line.options.end_screen);
  // The run's own exit code, whatever was shown after it.
  return code;
}

}  // namespace

// The process is prepared before anything is parsed or printed. --help, --version and bad options
// end here with their code; everything after that goes through RunSteps, so that a Stop from Play
// is printed in one place.
int main(int argc, char** argv) {
  CLI::App app{
      "Plays an intro executable: its picture, scroller and effects, then its end screen.\n"
      "Without FILE the built-in intro plays.",
      kProgram};
  host::PrepareProcess();
  CommandLine line;
  AddOptions(app, line);
  if (auto done = host::ParseCommandLine(app, argc, argv, kProgram)) return *done;
  return host::RunSteps(kProgram, [&] { return Play(line); });
}
