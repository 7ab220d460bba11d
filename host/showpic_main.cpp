// showpic: shows a self-displaying picture (or the built-in one): the viewer chooses its
// display adapter from the command tail or by detection, as on the PC.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/host_options.hpp"
#include "host/key_script.hpp"
#include "host/session.hpp"
#include "host/showpic_info.hpp"
#include "platform/machine_profiles.hpp"
#include "platform/pc.hpp"
#include "showpic/viewer.hpp"
#include "showpic/viewer_loader.hpp"
#include "tools/demo_picture.hpp"

namespace {

constexpr const char* kProgram = "showpic";
// The tail area of a DOS program segment prefix has 128 bytes; the length byte and the closing
// carriage return leave 126.
constexpr std::size_t kMaxTail = 126;

// Used for the closing message. The views point at string literals, so they stay valid after the
// return.
std::string_view AdapterName(int16_t code) {
  switch (code) {
    case showpic::kAdapterCga:
      return "CGA";
    case showpic::kAdapterEga:
      return "EGA";
    case showpic::kAdapterHercules:
      return "Hercules";
    case showpic::kAdapterVga:
      return "VGA";
    default:
      return "no";
  }
}

}  // namespace

// Settles the options, the command tail and the image first, then either prints the header or runs
// the viewer's choice of adapter in a session. Each failure before the run returns its own exit
// code; after it, the session's code is returned.
int main(int argc, char** argv) {
  CLI::App app{
      "Shows a self-displaying picture on an emulated CGA, EGA, VGA or Hercules card.\n"
      "Without FILE the built-in picture is shown. The words after FILE form the DOS\n"
      "command tail (/CGA, /EGA, /VGA, /HER, /VER, ?).",
      kProgram};
  host::HostOptions options;
  std::string machine_name = "vga", tail_option;
  bool info = false;
  host::AddHostOptions(app, options, /*with_end_screen=*/false);
  std::string machines;
  for (const auto& m : pc::kMachineProfiles)
    machines += (machines.empty() ? "" : ", ") + std::string(m.name);
  app.add_option("--machine", machine_name, "The emulated machine: " + machines);
  app.add_option("--tail", tail_option, "The DOS command tail, for the built-in picture");
  app.add_flag("--info", info, "Print the picture header's fields, then exit");
  app.set_version_flag("--version", std::string(kProgram) + " " + PROJECT_VERSION);
  // Everything from FILE on belongs to the picture's own command line.
  app.prefix_command();
  app.footer("Usage: showpic [options] [FILE] [words...]");
  try {
    // CLI11 reports --help and --version as exceptions derived from ParseError, so their handlers
    // must come before the general one; otherwise both would end as bad options.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << kProgram << ": " << e.what() << " (see --help)\n";
    return host::exit_code::kBadOptions;
  }
  // For "--machine ega PIC.EXE /EGA" this leaves PIC.EXE and /EGA: the first is the file, the rest
  // are its words.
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
  // The words "/EGA" and "x" become " /EGA x". With a file, --tail has no effect.
  if (!file.empty()) {
    for (const auto& w : words) tail += " " + w;
  } else if (!tail_option.empty()) {
    tail = " " + tail_option;
  }
  const std::string label = file.empty() ? "built-in picture" : file;
  // The leading space counts towards the limit: a tail of 130 characters loses its last 4.
  if (tail.size() > kMaxTail) {
    std::cerr << kProgram << ": " << label << ": warning: the command tail has " << tail.size()
              << " characters; DOS passes " << kMaxTail << ", the rest is cut\n";
    tail.resize(kMaxTail);
  }

  std::string font_error;
  // A font that cannot be loaded does not end the run: the picture builder and the session are
  // given a null pointer. Otherwise both point into this object, which lives until main returns.
  const auto font = pc::TextFont::Load(pc::TextFont::kDefaultPath, font_error);
  std::vector<uint8_t> bytes;
  if (file.empty()) {
    bytes = tools::DemoPictureBuilder(font ? &*font : nullptr).Build();
  } else {
    std::string error;
    auto read = host::ReadWholeFile(file, error);
    if (!read) {
      std::cerr << kProgram << ": " << file << ": " << error << '\n';
      return host::exit_code::kNoInput;
    }
    bytes = std::move(*read);
  }
  // Answered before a Session or a Pc exists, so a file can be described even if the viewer could
  // not be loaded from it.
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

  // The display stays untouched until the display modes are in place: the run ends once
  // the adapter is chosen, so no window is needed.
  options.headless = true;
  // The setup holds its own copy of the options, so headless has to be set before this line.
  host::SessionSetup setup{kProgram, label, options, {}, /*hold_end_screen=*/false};
  host::Session session(setup, font ? &*font : nullptr);
  pc::Pc::Config config;
  config.machine = machine;
  config.speed = options.speed;
  // The tail brings its own leading space: PIC.EXE with /EGA gives "PIC /EGA".
  config.typed_command =
      (file.empty() ? std::string(kProgram) : std::filesystem::path(file).stem().string()) + tail;
  pc::Pc pc(config, session);
  showpic::Viewer viewer(pc);
  // Loading comes before OpenOutputs, so a refused image ends the run before a recorder is opened.
  if (auto error = showpic::LoadViewer(viewer, bytes, tail)) {
    session.Report(error->message);
    return host::exit_code::kBadData;
  }
  if (auto failed = session.OpenOutputs()) return *failed;
  host::InstallInterruptHandler();
  int16_t adapter = showpic::kAdapterNone;
  // The exception ends the run as soon as the adapter is known, and Run turns it into exit code 0.
  // If the program exits inside SelectAdapter, the throw is not reached and adapter keeps
  // kAdapterNone.
  int code = session.Run(pc, [&] {
    adapter = showpic::SelectAdapter(viewer);
    throw pc::RunStopped{0, ""};
  });
  const std::string& out = session.standard_output();
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Reported only for the stop thrown above; a program that exited by itself has already said what
  // it had to.
  if (code == 0 && !session.program_exited())
    session.Report("the viewer chose the " + std::string(AdapterName(adapter)) +
                   " adapter; showing the picture comes with the display modes, not yet here");
  return code;
}
