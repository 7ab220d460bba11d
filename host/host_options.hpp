#pragma once
// The options both programs share: where frames go, scripted keys, limits and scaling.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "host/record/record_format.hpp"
#include "platform/video/video_modes.hpp"

namespace host {

// A run without --max-frames stops after this many refreshes (30 minutes at 70 Hz).
inline constexpr uint64_t kDefaultMaxFrames = 126'000;
// --scale: whole factors from 1 to this.
inline constexpr int kLargestScale = 16;

struct HostOptions {
  bool headless = false;
  std::string record;  // see record/record_format.hpp
  std::string keys;    // e.g. "esc@300,a@10"
  uint64_t max_frames = kDefaultMaxFrames;
  int scale = 0;        // 0: not given (window fits 4:3, files native)
  bool aspect = false;  // PNG frames and MKV at 4:3
  bool native = false;  // GIF, WebP, MP4 and WebM on the native pixel grid
  double speed = 1.0;
  bool vsync = false;
  bool no_hold = false;
  std::string end_screen = "auto";      // auto | ansi | none
  std::string mono_tint = "white";      // the monochrome monitor's phosphor
  std::optional<pc::RefreshRate> rate;  // --rate: a video's or WebP's frames a second at most
  std::string video_quality;        // --video-quality: small | standard | high; empty: not given
  std::string chroma;               // --chroma: half | full; empty: not given
  std::string engine = "built-in";  // built-in (our C++ engine) | file (its own code, 8086)

  bool keys_given() const { return !keys.empty(); }
  bool runs_file_code() const { return engine == "file"; }
  RecordFormat record_format() const { return RecordFormatFor(record); }
};

// Adds the shared options to `app`; `--no-hold` and `--end-screen` only where the program
// leaves an end screen.
void AddHostOptions(CLI::App& app, HostOptions& options, bool with_end_screen);
// --mono-tint, for a program that runs on machines with a monochrome monitor.
void AddMonoTintOption(CLI::App& app, HostOptions& options);
// --mono-tint refused, for a program that plays only on a colour VGA: a tint asked for there
// would change nothing (the help leaves it out).
void RefuseMonoTintOption(CLI::App& app, HostOptions& options);
// "white, amber, green or paperwhite".
std::string MonoTintNames();

// "60", "59.94" (three decimals at most) or "30000/1001" as frames a second, 1 to 1000;
// nullopt for anything else.
std::optional<pc::RefreshRate> ParseRate(const std::string& text);

// Parses the command line. Nullopt to go on; otherwise the exit code, after --help or
// --version printed their text, or after one line about a bad option.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* program);

}  // namespace host
