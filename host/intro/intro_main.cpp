// intro: plays an intro executable (or the built-in one) in a window, or headless into
// PNG frames or a GIF.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "formats/intro/demo_intro.hpp"
#include "formats/intro/image_validator.hpp"
#include "formats/program_kind.hpp"
#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/host_options.hpp"
#include "host/intro/intro_info.hpp"
#include "host/intro/terminal_end_screen.hpp"
#include "host/key_script.hpp"
#include "host/session.hpp"
#include "intro/intro.hpp"
#include "intro/intro_loader.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/pc.hpp"
#include "platform/video/mono_tint.hpp"
#include "platform/video/text_font.hpp"

namespace {

constexpr const char* kProgram = "intro";
// Without --keys, a headless run gets Esc after 30 seconds of refreshes.
constexpr uint64_t kHeadlessEscRefresh = 2103;

void WriteStandardOutput(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

bool ShouldDrawEndScreen(const std::string& mode) {
  if (mode == "none") return false;
  if (mode == "ansi") return true;
  return isatty(STDOUT_FILENO) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Plays an intro executable: its picture, scroller and effects, then its end screen.\n"
      "Without FILE the built-in intro plays.",
      kProgram};
  host::HostOptions options;
  std::string file;
  bool strict = false, info = false;
  host::AddHostOptions(app, options, /*with_end_screen=*/true);
  app.add_flag("--strict", strict, "Refuse a file whose data break the format's limits (exit 65)");
  app.add_flag("--info", info, "Print the data image's fields and every problem found, then exit");
  std::optional<uint8_t> pre_effect, entry_effect, exit_effect;
  app.add_option("--pre-effect", pre_effect,
                 "Play with this pre-effect (1 none, 2 fade the text screen)");
  app.add_option("--entry-effect", entry_effect,
                 "Play with this entry effect (1 at once, 2 fade in, 3 tiles, 4 slide up)");
  app.add_option("--exit-effect", exit_effect,
                 "Play with this exit effect (1 none, 2 fade out, 3 tiles, 4 slide down)");
  app.add_option("FILE", file, "The intro executable to play");
  app.set_version_flag("--version", std::string(kProgram) + " " + PROJECT_VERSION);
  if (auto done = host::ParseCommandLine(app, argc, argv, kProgram)) return *done;

  std::vector<host::ScriptedKey> keys;
  if (options.keys_given()) {
    auto parsed = host::ParseKeyScript(options.keys);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
      std::cerr << kProgram << ": --keys: " << *error << '\n';
      return host::exit_code::kBadOptions;
    }
    keys = std::get<std::vector<host::ScriptedKey>>(parsed);
  } else if (options.headless) {
    keys.push_back({pc::FindKeyByName("esc"), kHeadlessEscRefresh});
  }

  std::string font_error;
  const auto font = pc::TextFont::Load(pc::TextFont::kDefaultPath, font_error);
  const std::string label = file.empty() ? "built-in intro" : file;
  if (!font)
    std::cerr << kProgram << ": warning: " << font_error << "; text shows without characters\n";

  std::vector<uint8_t> bytes;
  if (file.empty()) {
    bytes = formats::BuildDemoIntro(font ? &*font : nullptr);
  } else {
    std::string error;
    auto read = host::ReadWholeFile(file, error);
    if (!read) {
      std::cerr << kProgram << ": " << file << ": " << error << '\n';
      return host::exit_code::kNoInput;
    }
    bytes = std::move(*read);
  }

  // The data image as the file holds it, checked before anything runs.
  const auto parsed = pc::ParseMzExecutable(bytes);
  if (const auto* error = std::get_if<pc::MzError>(&parsed)) {
    std::cerr << kProgram << ": " << label << ": " << error->message << '\n';
    return host::exit_code::kBadData;
  }
  if (formats::GuessProgramKind(std::get<pc::MzExecutable>(parsed)) ==
      formats::ProgramKind::kShowpic) {
    std::cerr << kProgram << ": " << label
              << ": this is a self-displaying picture, not an intro: show it with showpic\n";
    return host::exit_code::kBadData;
  }
  const auto module = std::get<pc::MzExecutable>(parsed).load_module;
  const auto problems = module.size() >= intro::kAreasEnd ? intro::ValidateIntroImage(module)
                                                          : std::vector<intro::ImageProblem>{};
  if (info && module.size() >= intro::kAreasEnd) {
    WriteStandardOutput(host::DescribeIntroImage(module, problems));
    return 0;
  }
  if (!problems.empty() && strict) {
    std::cerr << kProgram << ": " << label << ": " << host::SummariseProblems(problems)
              << " (--strict)\n";
    return host::exit_code::kBadData;
  }

  host::SessionSetup setup;
  setup.program_name = kProgram;
  setup.file_label = label;
  setup.options = options;
  setup.keys = keys;
  setup.hold_end_screen = true;
  host::Session session(setup, font ? &*font : nullptr);

  pc::Pc::Config config;
  config.speed = options.speed;
  config.mono_tint = pc::FindMonoTint(options.mono_tint)->tint;
  config.typed_command = file.empty() ? kProgram : std::filesystem::path(file).stem().string();
  pc::Pc machine(config, session);
  intro::Intro program(machine);
  if (auto error = intro::LoadIntro(program, bytes)) {
    session.Report(error->message);
    return host::exit_code::kBadData;
  }
  if (!problems.empty()) session.Report("warning: " + host::SummariseProblems(problems));
  // Effect overrides change the selectors in memory, for this run only.
  if (pre_effect) program.SetByte(intro::field::kPreEffect, *pre_effect);
  if (entry_effect) program.SetByte(intro::field::kEntryEffect, *entry_effect);
  if (exit_effect) program.SetByte(intro::field::kExitEffect, *exit_effect);

  if (auto failed = session.OpenOutputs()) return *failed;
  host::InstallInterruptHandler();
  const int code = session.Run(machine, [&] { intro::RunIntro(program); });

  if (session.program_exited()) {
    if (ShouldDrawEndScreen(options.end_screen)) {
      if (auto screen = host::SnapshotTextScreen(machine.video())) {
        const char* colorterm = std::getenv("COLORTERM");
        const char* no_color = std::getenv("NO_COLOR");
        WriteStandardOutput(
            host::DrawEndScreen(*screen, host::ChooseTerminalColours(colorterm, no_color)));
      }
    }
    WriteStandardOutput(session.standard_output());
  }
  return code;
}
