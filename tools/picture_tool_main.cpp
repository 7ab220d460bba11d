// picture-tool: converts showpic pictures to PCX files and back, so that other programs
// (netpbm, image editors) can read and make them.
//
//   picture-tool to-pcx IN.EXE OUT.PCX
//   picture-tool from-pcx IN.PCX OUT.EXE [--depth auto|1|2|3|4|8]
//
// Outputs appear whole or not at all. Exit codes: 0 done; 64 bad usage; 65 bad data (for
// to-pcx also a picture whose data end early: the PCX is written, with zeros there); 66 input
// missing or unreadable; 73 output cannot be written.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "formats/showpic/pcx_convert.hpp"
#include "host/exit_codes.hpp"
#include "host/file_input.hpp"
#include "host/record/atomic_file.hpp"

namespace {

constexpr const char* kProgram = "picture-tool";
constexpr std::size_t kLargestInput = std::size_t{1} << 30;

void Fail(const std::string& file, const std::string& message) {
  std::cerr << kProgram << ": " << file << ": " << message << '\n';
}

// The input's bytes, or nullopt after reporting why not.
std::optional<std::vector<uint8_t>> ReadInput(const std::string& path) {
  auto input = host::ReadInput(path, kLargestInput);
  if (!input) {
    Fail(path, input.error().message);
    return std::nullopt;
  }
  return std::move(input->bytes);
}

bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes) {
  host::AtomicFile file;
  std::string error;
  if (!file.Open(path, error)) {
    Fail(path, error);
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) {
    Fail(path, "cannot write");
    return false;
  }
  if (!file.Commit(error)) {
    Fail(path, error);
    return false;
  }
  return true;
}

int ToPcx(const std::string& in, const std::string& out) {
  const auto input = ReadInput(in);
  if (!input) return host::exit_code::kNoInput;
  bool ended_early = false;
  const auto pcx = formats::ShowpicToPcx(*input, &ended_early);
  if (!pcx) {
    Fail(in, pcx.error().message);
    return host::exit_code::kBadData;
  }
  if (!WriteOutput(out, *pcx)) return host::exit_code::kCannotWrite;
  if (ended_early) {
    Fail(in,
         "warning: the picture data end before its lines do; " + out + " carries zero bytes there");
    return host::exit_code::kBadData;
  }
  return 0;
}

int FromPcx(const std::string& in, const std::string& out, const std::string& depth_name) {
  const int16_t depth =
      depth_name == "auto" ? formats::kDepthFromPcx : static_cast<int16_t>(std::stoi(depth_name));
  const auto input = ReadInput(in);
  if (!input) return host::exit_code::kNoInput;
  const auto showpic = formats::PcxToShowpic(*input, depth);
  if (!showpic) {
    Fail(in, showpic.error().message);
    return host::exit_code::kBadData;
  }
  return WriteOutput(out, showpic->Build()) ? 0 : host::exit_code::kCannotWrite;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Converts showpic pictures to PCX files and PCX files to showpic pictures.",
               kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + PROJECT_VERSION);
  app.require_subcommand(1);
  std::string in, out, depth = "auto";

  CLI::App* to_pcx = app.add_subcommand("to-pcx", "Write a showpic file's picture as a PCX file");
  to_pcx->add_option("IN", in, "The showpic executable")->required();
  to_pcx->add_option("OUT", out, "The PCX file to write")->required();

  CLI::App* from_pcx =
      app.add_subcommand("from-pcx", "Make a showpic file that shows a PCX file's picture");
  from_pcx->add_option("IN", in, "The PCX file: 8 bits in 1 plane, or 1 bit in 1 to 4 planes")
      ->required();
  from_pcx->add_option("OUT", out, "The showpic executable to write")->required();
  from_pcx
      ->add_option("--depth", depth,
                   "The picture's depth: auto (from the PCX file), 1, 2, 3, 4 or 8")
      ->check(CLI::IsMember({"auto", "1", "2", "3", "4", "8"}));

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << kProgram << ": " << e.what() << " (see --help)\n";
    return host::exit_code::kBadOptions;
  }
  if (to_pcx->parsed()) return ToPcx(in, out);
  return FromPcx(in, out, depth);
}
