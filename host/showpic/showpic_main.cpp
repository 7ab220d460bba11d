// showpic: shows a self-displaying picture (or the built-in one): the viewer chooses its
// display adapter from the command tail or by detection, as on the PC.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "formats/program_kind.hpp"
#include "formats/showpic/demo_picture.hpp"
#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/host_options.hpp"
#include "host/key_script.hpp"
#include "host/record/png_writer.hpp"
#include "host/session.hpp"
#include "host/showpic/picture_extract.hpp"
#include "host/showpic/showpic_info.hpp"
#include "platform/dos/mz_executable.hpp"
#include "platform/machine_profiles.hpp"
#include "platform/pc.hpp"
#include "platform/video/mono_tint.hpp"
#include "showpic/viewer.hpp"
#include "showpic/viewer_loader.hpp"

namespace {

constexpr const char* kProgram = "showpic";
constexpr std::size_t kMaxTail = 126;

// --extract: the picture at its own size, decoded without running the viewer.
int ExtractToPng(std::span<const uint8_t> file, const std::string& label,
                 const std::string& target) {
  const auto parsed = pc::ParseMzExecutable(file);
  if (const auto* e = std::get_if<pc::MzError>(&parsed)) {
    std::cerr << kProgram << ": " << label << ": " << e->message << '\n';
    return host::exit_code::kBadData;
  }
  const auto extracted = host::ExtractPicture(std::get<pc::MzExecutable>(parsed).load_module);
  if (!extracted) {
    std::cerr << kProgram << ": " << label << ": " << extracted.error().message << '\n';
    return host::exit_code::kBadData;
  }
  const host::ExtractResult& result = *extracted;
  std::string error;
  if (!host::WritePng(target, result.image, std::nullopt, error)) {
    std::cerr << kProgram << ": " << error << '\n';
    return host::exit_code::kCannotWrite;
  }
  if (result.data_ended_early) {
    std::cerr << kProgram << ": " << label << ": " << result.note << "; " << target
              << " shows what was there\n";
    return host::exit_code::kBadData;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Shows a self-displaying picture on an emulated CGA, EGA, VGA or Hercules card.\n"
      "Without FILE the built-in picture is shown. The words after FILE form the DOS\n"
      "command tail (/CGA, /EGA, /VGA, /HER, /VER, ?).",
      kProgram};
  host::HostOptions options;
  std::string machine_name = "vga", tail_option, screenshot, extract;
  bool info = false;
  int built_in_depth = 8;
  host::AddHostOptions(app, options, /*with_end_screen=*/false);
  std::string machines;
  for (const auto& m : pc::kMachineProfiles)
    machines += (machines.empty() ? "" : ", ") + std::string(m.name);
  app.add_option("--machine", machine_name, "The emulated machine: " + machines);
  app.add_option("--tail", tail_option, "The DOS command tail, for the built-in picture");
  app.add_flag("--info", info, "Print the picture header's fields, then exit");
  app.add_option("--screenshot", screenshot,
                 "Save the display as a PNG when the viewer waits for its key");
  app.add_option("--extract", extract,
                 "Decode the picture to a PNG at its own size, without the viewer");
  app.add_option("--depth", built_in_depth, "Depth of the built-in picture: 8, 4 or 1")
      ->check(CLI::IsMember({8, 4, 1}));
  app.set_version_flag("--version", std::string(kProgram) + " " + PROJECT_VERSION);
  // Everything from FILE on belongs to the picture's own command line.
  app.prefix_command();
  app.footer("Usage: showpic [options] [FILE] [words...]");
  if (auto done = host::ParseCommandLine(app, argc, argv, kProgram)) return *done;
  std::vector<std::string> words = app.remaining();
  std::string file;
  if (!words.empty()) {
    file = words.front();
    words.erase(words.begin());
  }
  const pc::MachineProfile* machine = pc::FindMachineProfile(machine_name);
  if (machine == nullptr) {
    std::cerr << kProgram << ": --machine: no machine is called \"" << machine_name << "\" ("
              << machines << ")\n";
    return host::exit_code::kBadOptions;
  }

  // The tail DOS would pass: a space, then the words joined by single spaces.
  std::string tail;
  if (!file.empty()) {
    for (const auto& w : words) tail += " " + w;
  } else if (!tail_option.empty()) {
    tail = " " + tail_option;
  }
  const std::string label = file.empty() ? "built-in picture" : file;
  if (tail.size() > kMaxTail) {
    std::cerr << kProgram << ": " << label << ": warning: the command tail has " << tail.size()
              << " characters; DOS passes " << kMaxTail << ", the rest is cut\n";
    tail.resize(kMaxTail);
  }

  std::string font_error;
  const auto font = pc::TextFont::Load(pc::TextFont::kDefaultPath, font_error);
  std::vector<uint8_t> bytes;
  if (file.empty()) {
    bytes =
        formats::DemoPictureBuilder(font ? &*font : nullptr, static_cast<int16_t>(built_in_depth))
            .Build();
  } else {
    std::string error;
    auto read = host::ReadWholeFile(file, error);
    if (!read) {
      std::cerr << kProgram << ": " << file << ": " << error << '\n';
      return host::exit_code::kNoInput;
    }
    bytes = std::move(*read);
  }
  if (info) {
    std::string error;
    const auto text = host::DescribeShowpicHeader(bytes, error);
    if (!text) {
      std::cerr << kProgram << ": " << label << ": " << error << '\n';
      return host::exit_code::kBadData;
    }
    std::fwrite(text->data(), 1, text->size(), stdout);
    return 0;
  }

  {
    const auto parsed = pc::ParseMzExecutable(bytes);
    if (const auto* exe = std::get_if<pc::MzExecutable>(&parsed);
        exe != nullptr && formats::GuessProgramKind(*exe) == formats::ProgramKind::kIntro) {
      std::cerr << kProgram << ": " << label
                << ": this is an intro, not a picture: play it with intro\n";
      return host::exit_code::kBadData;
    }
  }
  if (!extract.empty()) return ExtractToPng(bytes, label, extract);

  std::vector<host::ScriptedKey> keys;
  if (options.keys_given()) {
    auto parsed = host::ParseKeyScript(options.keys);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
      std::cerr << kProgram << ": --keys: " << *error << '\n';
      return host::exit_code::kBadOptions;
    }
    keys = std::get<std::vector<host::ScriptedKey>>(parsed);
  }
  host::SessionSetup setup;
  setup.program_name = kProgram;
  setup.file_label = label;
  setup.options = options;
  setup.keys = keys;
  // Headless without --keys, the viewer gets Enter as soon as it waits for its key.
  setup.enter_when_waiting = options.headless && !options.keys_given();
  setup.screenshot = screenshot;
  host::Session session(setup, font ? &*font : nullptr);
  pc::Pc::Config config;
  config.machine = machine;
  config.speed = options.speed;
  config.mono_tint = pc::FindMonoTint(options.mono_tint)->tint;
  config.typed_command =
      (file.empty() ? std::string(kProgram) : std::filesystem::path(file).stem().string()) + tail;
  pc::Pc pc(config, session);
  showpic::Viewer viewer(pc);
  if (auto error = showpic::LoadViewer(viewer, bytes, tail)) {
    session.Report(error->message);
    return host::exit_code::kBadData;
  }
  if (auto failed = session.OpenOutputs()) return *failed;
  host::InstallInterruptHandler();
  const int code = session.Run(pc, [&] { showpic::ViewerMain(viewer); });
  const std::string& out = session.standard_output();
  std::fwrite(out.data(), 1, out.size(), stdout);
  return code;
}
