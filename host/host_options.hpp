#pragma once
// The options both programs share: where frames go, scripted keys, limits and scaling.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "host/help_text.hpp"
#include "host/option_table.hpp"
#include "host/record/record_format.hpp"
#include "platform/video/video_modes.hpp"

namespace host {

// A run without --max-frames stops after this many refreshes (30 minutes at 70 Hz).
inline constexpr uint64_t kDefaultMaxFrames =
    WholeNumber(OptionFor(kIntroOnly, "--max-frames").default_value);
// --scale: whole factors from 1 to this.
inline constexpr int kLargestScale = OptionFor(kIntroOnly, "--scale").most;

struct HostOptions {
  bool headless = false;
  std::string record;  // see record/record_format.hpp
  std::string keys;    // e.g. "esc@300,a@10"
  uint64_t max_frames = kDefaultMaxFrames;
  int scale = 0;        // 0: not given (window fits 4:3, files native)
  bool aspect = false;  // the formats that are not shared at 4:3 (record_format.hpp)
  bool native = false;  // the shared formats on the native pixel grid
  double speed = WholeNumber(OptionFor(kIntroOnly, "--speed").default_value);
  bool vsync = false;
  bool no_hold = false;
  std::string end_screen{OptionFor(kIntroOnly, "--end-screen").default_value};
  std::string mono_tint{OptionFor(kShowpicOnly, "--mono-tint").default_value};
  std::optional<pc::RefreshRate> rate;  // --rate: a video's or WebP's frames a second at most
  std::string video_quality;  // --video-quality: small | standard | high; empty: not given
  std::string chroma;         // --chroma: half | full; empty: not given
  std::string engine{OptionFor(kIntroOnly, "--engine").default_value};  // built-in | file

  bool keys_given() const { return !keys.empty(); }
  bool runs_file_code() const { return engine == "file"; }
  RecordFormat record_format() const { return RecordFormatFor(record); }
};

// Adds the option `name` of `program` as its row in kOptions says: its help as its
// description, its values held to its choices or its range.
template <typename T>
CLI::Option* AddTableOption(CLI::App& app, Programs program, std::string_view name, T& target) {
  const OptionInfo& row = OptionFor(program, name);
  CLI::Option* option;
  if constexpr (std::is_same_v<T, bool>)
    option = app.add_flag(std::string(row.name), target, OptionHelp(row));
  else
    option = app.add_option(std::string(row.name), target, OptionHelp(row));
  if (!row.choices.empty() && row.parser_checks)
    option->check(CLI::IsMember(std::vector<std::string>(row.choices.begin(), row.choices.end())));
  if (row.most > row.least) option->check(CLI::Range(row.least, row.most));
  return option;
}

// Adds the options both programs take to `app`, as `program` takes them (intro's --no-hold
// and --end-screen among them).
void AddHostOptions(CLI::App& app, HostOptions& options, Programs program);
// --mono-tint, for a program that runs on machines with a monochrome monitor.
void AddMonoTintOption(CLI::App& app, HostOptions& options);
// --mono-tint refused, for a program that plays only on a colour VGA: a tint asked for there
// would change nothing (the help leaves it out).
void RefuseMonoTintOption(CLI::App& app, HostOptions& options);
// "white, amber, green or paperwhite".
std::string MonoTintNames();

// "60", "59.94" (three decimals at most) or "30000/1001" as frames a second, within --rate's
// range (1 to 1000);
// nullopt for anything else.
std::optional<pc::RefreshRate> ParseRate(const std::string& text);

// Parses the command line. Nullopt to go on; otherwise the exit code, after --help or
// --version printed their text, or after one line about a bad option.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* program);

}  // namespace host
