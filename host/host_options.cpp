#include "host/host_options.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include "host/exit_codes.hpp"
#include "host/output/output_file.hpp"
#include "host/process.hpp"
#include "host/stop.hpp"
#include "host/word_list.hpp"
#include "platform/video/mono_tint.hpp"

namespace host {

namespace {

// How each program saves one picture, for a --record target that names a PNG file.
constexpr std::string_view kIntroOnePicture =
    "for one picture, the frame of that refresh in the folder (DIR/000300.png is refresh 300)";
constexpr std::string_view kShowpicOnePicture = "use --screenshot for one picture";

}  // namespace

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* program) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return FinishStandardOutput(program, app.exit(e));
  } catch (const CLI::CallForAllHelp& e) {
    return FinishStandardOutput(program, app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return FinishStandardOutput(program, app.exit(e));
  } catch (const CLI::ParseError& e) {
    PrintLine(program, std::string(e.what()) + " (see --help)");
    return exit_code::kBadOptions;
  }
  return std::nullopt;
}

void AddHostOptions(CLI::App& app, HostOptions& o, bool with_end_screen) {
  app.add_flag("--headless", o.headless, "Run without a window (frames go to --record, if given)");
  app.add_option("--record", o.record,
                 "Record every refresh: DIR gets one PNG per refresh; FILE.gif (or - for "
                 "standard output) or FILE.webp an animation; FILE.mp4, FILE.webm or FILE.mkv "
                 "(lossless) a video")
      ->check(CLI::Validator(
          [with_end_screen](const std::string& target) {
            return CheckFramesFolderName(target,
                                         with_end_screen ? kIntroOnePicture : kShowpicOnePicture);
          },
          "DIR|FILE"));
  app.add_option(
      "--keys", o.keys,
      "Scripted keys, NAME@REFRESH separated by commas (esc@300,kp-plus@5); names in any "
      "case: letters, digits, esc, enter, space, kp-minus, kp-plus, f1-f12, up ...");
  app.add_option(
         "--max-frames", o.max_frames,
         "Stop after this many refreshes (exit " + std::to_string(exit_code::kStoppedByLimit) + ")")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return text.find_first_not_of("0123456789") == std::string::npos &&
                           text.find_first_not_of('0') != std::string::npos
                       ? std::string()
                       : std::string("needs a whole number of refreshes, 1 or more");
          },
          "COUNT"));
  app.add_option("--scale", o.scale, "Scale by a whole factor (window and recordings)")
      ->check(CLI::Range(1, kLargestScale));
  app.add_flag("--aspect", o.aspect,
               "PNG frames and MKV: stretched to the 4:3 shape of the monitor, as GIF, WebP, MP4 "
               "and WebM are unless --native");
  app.add_flag("--native", o.native,
               "GIF, WebP, MP4 and WebM: the native pixels by whole factors, centred on black, "
               "instead of the 4:3 picture")
      ->excludes("--aspect");
  app.add_option("--speed", o.speed, "Divide the emulated cost of every operation by F")
      ->check(CLI::Range(0.001, 1000000.0));
  app.add_option_function<std::string>(
         "--rate", [&o](const std::string& text) { o.rate = ParseRate(text); },
         "MP4, WebM, MKV and WebP: at most this many frames a second, each showing the "
         "display at its time")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return ParseRate(text) ? std::string()
                                   : std::string(
                                         "needs frames a second, 1 to 1000 (60, 59.94 "
                                         "or 30000/1001)");
          },
          "HZ"));
  app.add_option("--video-quality", o.video_quality,
                 "MP4 and WebM: small, standard (the default, for sharing) or high (several "
                 "times the size, the fastest encode)")
      ->check(CLI::IsMember({"small", "standard", "high"}));
  app.add_option("--chroma", o.chroma,
                 "MP4 and WebM: half (the default, colour for each 2x2 block, which every "
                 "player shows) or full (colour for every pixel, fewer players)")
      ->check(CLI::IsMember({"half", "full"}));
  app.add_flag("--vsync", o.vsync, "Present frames in step with the display (no tearing)");
  app.add_option("--engine", o.engine,
                 "What plays the file: built-in (our engine) or file (its own code on an "
                 "emulated 8086)")
      ->check(CLI::IsMember({"built-in", "file"}));
  if (with_end_screen) {
    app.add_flag("--no-hold", o.no_hold, "Close the window as soon as the program ends");
    app.add_option("--end-screen", o.end_screen,
                   "Draw the end screen on the terminal: auto (when it is one), ansi, none")
        ->check(CLI::IsMember({"auto", "ansi", "none"}));
  }
}

std::optional<pc::RefreshRate> ParseRate(const std::string& text) {
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 9 &&
           part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  int64_t numerator = 0, denominator = 1;
  const std::string_view all = text;
  if (const auto slash = all.find('/'); slash != std::string_view::npos) {
    if (!digits(all.substr(0, slash)) || !digits(all.substr(slash + 1))) return std::nullopt;
    numerator = std::stoll(text.substr(0, slash));
    denominator = std::stoll(text.substr(slash + 1));
  } else {
    const auto point = all.find('.');
    const std::string_view whole = all.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : all.substr(point + 1);
    if (!digits(whole) || (point != std::string_view::npos && !digits(fraction)) ||
        fraction.size() > 3)
      return std::nullopt;
    numerator = std::stoll(std::string(whole));
    for (char c : fraction) {
      numerator = numerator * 10 + (c - '0');
      denominator *= 10;
    }
  }
  if (denominator == 0 || numerator < denominator || numerator > 1000 * denominator)
    return std::nullopt;
  return pc::RefreshRate{numerator, denominator};
}

void AddMonoTintOption(CLI::App& app, HostOptions& o) {
  std::vector<std::string> names;
  for (const auto& tint : pc::kMonoTints) names.emplace_back(tint.name);
  app.add_option("--mono-tint", o.mono_tint, "Phosphor of a monochrome monitor: " + MonoTintNames())
      ->check(CLI::IsMember(names));
}

void RefuseMonoTintOption(CLI::App& app, HostOptions& o) {
  app.add_option("--mono-tint", o.mono_tint)
      ->check(CLI::Validator(
          [](const std::string&) {
            return std::string(
                "an intro plays on a colour VGA; the tint is showpic's, for its monochrome "
                "machines");
          },
          "TINT"));
}

std::string MonoTintNames() {
  return WordList(pc::kMonoTints, [](const pc::MonoTintInfo& tint) { return tint.name; });
}

}  // namespace host
