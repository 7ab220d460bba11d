// showpic: shows a self-displaying picture (or the built-in one): the viewer chooses its
// display adapter from the command tail or by detection, as on the PC.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

#include "formats/showpic/demo_picture.hpp"
#include "formats/showpic/picture_extract.hpp"
#include "formats/showpic/picture_validator.hpp"
#include "host/exit_codes.hpp"
#include "host/front_end.hpp"
#include "host/headless_defaults.hpp"
#include "host/help_text.hpp"
#include "host/host_options.hpp"
#include "host/image_problems.hpp"
#include "host/output/output_file.hpp"
#include "host/output/png_writer.hpp"
#include "host/process.hpp"
#include "host/program_names.hpp"
#include "host/same_file.hpp"
#include "host/session.hpp"
#include "host/showpic/showpic_info.hpp"
#include "platform/cpu/program_cpu.hpp"
#include "platform/machine_profiles.hpp"
#include "platform/pc.hpp"
#include "showpic/viewer.hpp"
#include "showpic/viewer_loader.hpp"

namespace {

constexpr const char* kProgram = host::kShowpicProgram;
constexpr std::size_t kMaxTail = host::kMaxCommandTail;
using host::kHeadlessPictureHold;

struct CommandLine {
  host::HostOptions options;
  std::string machine_name{host::OptionFor(host::kShowpicOnly, "--machine").default_value};
  std::string tail_option, screenshot, extract;
  bool info = false, strict = false;
  int built_in_depth =
      host::WholeNumber(host::OptionFor(host::kShowpicOnly, "--depth").default_value);
  std::string file;
  std::vector<std::string> words;  // after FILE: the picture's own command line
};

std::string MachineNames() {
  std::string names;
  for (const auto& m : pc::kMachineProfiles)
    names += (names.empty() ? "" : ", ") + std::string(m.name);
  return names;
}

void AddOptions(CLI::App& app, CommandLine& line) {
  using host::AddTableOption, host::kShowpicOnly;
  host::AddHostOptions(app, line.options, kShowpicOnly);
  AddTableOption(app, kShowpicOnly, "--machine", line.machine_name);
  host::AddMonoTintOption(app, line.options);
  AddTableOption(app, kShowpicOnly, "--tail", line.tail_option);
  AddTableOption(app, kShowpicOnly, "--info", line.info);
  AddTableOption(app, kShowpicOnly, "--strict", line.strict);
  AddTableOption(app, kShowpicOnly, "--screenshot", line.screenshot);
  AddTableOption(app, kShowpicOnly, "--extract", line.extract);
  AddTableOption(app, kShowpicOnly, "--depth", line.built_in_depth);
  app.set_version_flag("--version", std::string(kProgram) + " " + PROJECT_VERSION);
  // Everything from FILE on belongs to the picture's own command line.
  app.prefix_command();
  host::UseHelpText(app, [] {
    return std::string(
               "Usage: showpic [OPTIONS] [FILE [WORDS...]]\n"
               "Shows a self-displaying picture (FILE, - for standard input, or the built-in\n"
               "picture) on an emulated CGA, EGA, VGA or Hercules card. The words after FILE are\n"
               "its DOS command tail: /CGA, /EGA, /VGA, /HER choose the card, /VER and ? print.\n"
               "A window unless --headless; any key ends the viewer.\n\n"
               "Examples:\n"
               "  showpic PIC.EXE\n"
               "  showpic --machine ega PIC.EXE /EGA\n"
               "  showpic --extract pic.png PIC.EXE               the picture, no viewer\n"
               "  showpic --headless --screenshot s.png PIC.EXE   the screen the viewer shows\n\n"
               "The picture:\n") +
           host::OptionLines(kShowpicOnly, host::HelpGroup::kPicture) + "\n" +
           host::RecordingHelp(kShowpicOnly) + "\n" + host::KeysHelp(kShowpicOnly) + "\n" +
           host::EngineHelp(kShowpicOnly) + "\n" + host::DisplayHelp(kShowpicOnly) + "\n" +
           host::ExitStatusHelp("0, 1, 2 the viewer's own") + "Manual: man showpic\n";
  });
}

// FILE and the words after it, from what the option parser left.
void TakeFileAndWords(CommandLine& line, std::vector<std::string> remaining) {
  if (remaining.empty()) return;
  line.file = remaining.front();
  line.words.assign(remaining.begin() + 1, remaining.end());
}

// The tail DOS would pass: a space, then the words joined by single spaces, cut where DOS
// cuts it.
std::string CommandTail(const CommandLine& line, const host::ProgramFile& input) {
  std::string tail;
  if (!input.built_in()) {
    for (const auto& w : line.words) tail += " " + w;
  } else if (!line.tail_option.empty()) {
    tail = " " + line.tail_option;
  }
  if (tail.size() > kMaxTail) {
    host::PrintLine(kProgram, input.label + ": warning: the command tail has " +
                                  std::to_string(tail.size()) + " characters; DOS passes " +
                                  std::to_string(kMaxTail) + ", the rest is cut");
    tail.resize(kMaxTail);
  }
  return tail;
}

// --extract: the picture at its own size, decoded without running the viewer, a line at a
// time straight into the PNG.
host::Step<int> ExtractToPng(const host::ProgramFile& input, const std::string& target) {
  if (auto refused = host::RefuseUnloadable(input); !refused)
    return tl::unexpected(refused.error());
  const auto exe = host::ParseProgram(input);
  if (!exe) return tl::unexpected(exe.error());
  const auto picture = formats::PictureExtract::Open(exe->load_module);
  if (!picture) return host::StopAt(host::exit_code::kBadData, input.label, picture.error());
  const formats::PictureForm& form = picture->form();
  // The PLTE ends at the highest index used and the bit depth follows from it, before the
  // first row: a pass of its own finds it, so that neither pass holds the picture.
  const std::size_t colours = std::size_t{picture->HighestIndex()} + 1;
  host::PngRowWriter png;
  auto written = png.Open(target, {form.width, form.height, std::span(form.colours).first(colours),
                                   std::nullopt, host::PngPacking::kQuick});
  formats::ExtractResult result;
  if (written) {
    result = picture->Decode([&](std::span<const uint8_t> row) {
      written = png.WriteRow(row);
      return written.has_value();
    });
  }
  if (written) written = png.Commit();
  if (!written)
    return tl::unexpected(host::Stop{host::WriteFailureCode(target), written.error().message});
  // Data that end early or lines cut in their codes: the PNG shows what the viewer would.
  if (!result.note.empty())
    return host::StopAt(host::exit_code::kBadData, input.label,
                        result.note + "; " + target + " shows what was there");
  return 0;
}

host::Step<int> Show(const CommandLine& line) {
  if (!line.info && line.extract.empty()) host::PrepareWindow(line.options);
  const pc::MachineProfile* machine = pc::FindMachineProfile(line.machine_name);
  if (machine == nullptr)
    return host::StopAt(
        host::exit_code::kBadOptions, "--machine",
        "no machine is called \"" + line.machine_name + "\" (" + MachineNames() + ")");
  const pc::TextFont* glyphs = &pc::TextFont::BuiltIn();
  const auto input = host::ReadProgramFile(line.file, host::kBuiltInPictureLabel, [&] {
    return formats::DemoPictureBuilder(glyphs, static_cast<int16_t>(line.built_in_depth)).Build();
  });
  if (!input) return tl::unexpected(input.error());
  const auto kind_warning =
      host::CheckProgramKind(*input, formats::ProgramKind::kShowpic, line.strict);
  if (!kind_warning) return tl::unexpected(kind_warning.error());
  // With --engine file the file's own code runs: nothing is read as a picture would be.
  if (*kind_warning && !line.options.runs_file_code())
    host::PrintLine(kProgram, input->label + ": " + **kind_warning);
  // A file of another kind is shown as it is; only a picture is checked as one.
  const auto exe = host::ParseProgram(*input);
  const auto problems = exe && !*kind_warning ? showpic::ValidateShowpicImage(exe->load_module)
                                              : std::vector<formats::ImageProblem>{};
  for (const std::string& output : {line.extract, line.screenshot, line.options.record})
    if (auto same = host::RefuseOutputOverInput(line.file, output); !same)
      return tl::unexpected(same.error());
  const std::string tail = CommandTail(line, *input);
  if (line.info) {
    const auto text = host::DescribeShowpicHeader(input->bytes);
    if (!text) return host::StopAt(host::exit_code::kBadData, input->label, text.error());
    host::WriteStandardOutput(*text + host::ListProblems(problems));
    return 0;
  }
  if (!problems.empty() && line.strict)
    return host::StopAt(host::exit_code::kBadData, input->label,
                        host::SummariseProblems(problems) + " (--strict)");
  // An extract says itself what was wrong with the lines it decoded.
  if (!line.extract.empty()) return ExtractToPng(*input, line.extract);
  if (!problems.empty())
    host::PrintLine(kProgram, input->label + ": warning: " + host::SummariseProblems(problems));

  const auto keys = host::ScriptedKeys(line.options, {});
  if (!keys) return tl::unexpected(keys.error());
  host::SessionSetup setup;
  setup.program_name = kProgram;
  setup.file_label = input->label;
  setup.options = line.options;
  setup.keys = *keys;
  // Headless without --keys, the viewer gets Enter once its picture has shown for a while.
  if (line.options.headless && !line.options.keys_given())
    setup.enter_after_waiting = kHeadlessPictureHold;
  setup.screenshot = line.screenshot;
  setup.end_recording_on_key_wait = true;
  host::Session session(setup, glyphs);
  pc::Pc::Config config =
      host::MachineConfig(line.options, host::TypedCommand(*input, kProgram, tail));
  config.machine = machine;
  pc::Pc pc(config, session);
  std::function<void()> program;
  std::optional<showpic::Viewer> viewer;
  std::optional<pc::ProgramCpu> cpu;
  if (line.options.runs_file_code()) {
    cpu.emplace(pc);
    if (auto loaded = cpu->Load(input->bytes, tail); !loaded)
      return host::StopAt(host::exit_code::kBadData, input->label, loaded.error());
    program = [&] { cpu->Run(); };
  } else {
    viewer.emplace(pc);
    if (auto loaded = showpic::LoadViewer(*viewer, input->bytes, tail); !loaded)
      return host::StopAt(host::exit_code::kBadData, input->label, loaded.error());
    program = [&] { showpic::ViewerMain(*viewer); };
  }
  if (auto failed = session.OpenOutputs()) return *failed;
  const int code = session.Run(pc, program);
  // A recording or screenshot on standard output keeps it to itself.
  if (!host::NamesStandardOutput(line.options.record) &&
      !host::NamesStandardOutput(line.screenshot))
    host::WriteStandardOutput(session.standard_output());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Shows a self-displaying picture on an emulated CGA, EGA, VGA or Hercules card.\n"
      "Without FILE the built-in picture is shown. The words after FILE form the DOS\n"
      "command tail (/CGA, /EGA, /VGA, /HER, /VER, ?).",
      kProgram};
  host::PrepareProcess();
  CommandLine line;
  AddOptions(app, line);
  if (auto done = host::ParseCommandLine(app, argc, argv, kProgram)) return *done;
  TakeFileAndWords(line, app.remaining());
  return host::RunSteps(kProgram, [&] { return Show(line); });
}
