/*
 * Connects the shared options to the fields of HostOptions and turns the result of parsing into an
 * exit code. The Add functions come first and tie each option to its field; ParseCommandLine then
 * fills the fields. Bad values are caught by checks inside the parser, so they end as its
 * ParseError and one printed line. ParseRate serves both as the check of --rate and as its
 * conversion.
 */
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
    // The parser reports --help and --version by throwing. Those types derive from ParseError, so
    // they must be caught before it, or a request for help would end as a bad option.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return FinishStandardOutput(program, app.exit(e));
  } catch (const CLI::CallForAllHelp& e) {
    return FinishStandardOutput(program, app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return FinishStandardOutput(program, app.exit(e));
  } catch (const CLI::ParseError& e) {
    // The message is printed here rather than by app.exit, which keeps it to one line in the
    // host's own form.
    PrintLine(program, std::string(e.what()) + " (see --help)");
    return exit_code::kBadOptions;
  }
  return std::nullopt;
}

// The parser holds references to the fields of `o`, so it must stay in place until parsing is
// done.
void AddHostOptions(CLI::App& app, HostOptions& o, Programs program) {
  const bool intro = program == kIntroOnly;
  AddTableOption(app, program, "--headless", o.headless);
  // In this check and those below, an empty string accepts the value and any other text is the
  // error shown.
  AddTableOption(app, program, "--record", o.record)
      ->check(CLI::Validator(
          [intro](const std::string& target) {
            return CheckFramesFolderName(target, intro ? kIntroOnePicture : kShowpicOnePicture);
          },
          "DIR|FILE"));
  AddTableOption(app, program, "--keys", o.keys);
  // Refuses a sign or a point as a character that is no digit, and "0", "000" or nothing at all
  // for lack of a digit above zero.
  AddTableOption(app, program, "--max-frames", o.max_frames)
      ->check(CLI::Validator(
          [](const std::string& text) {
            return text.find_first_not_of("0123456789") == std::string::npos &&
                           text.find_first_not_of('0') != std::string::npos
                       ? std::string()
                       : std::string("needs a whole number of refreshes, 1 or more");
          },
          "COUNT"));
  AddTableOption(app, program, "--scale", o.scale);
  AddTableOption(app, program, "--aspect", o.aspect);
  // --aspect must have been added before this, as it is looked up by name.
  AddTableOption(app, program, "--native", o.native)->excludes("--aspect");
  // Fractions are allowed, but zero and negative speeds are refused.
  AddTableOption(app, program, "--speed", o.speed)->check(CLI::Range(0.001, 1000000.0));
  const OptionInfo& rate = OptionFor(program, "--rate");
  // Added by hand because the field takes ParseRate's fraction, not a value the parser converts.
  // The check runs first, so the field is set only from text that ParseRate accepts.
  app.add_option_function<std::string>(
         std::string(rate.name), [&o](const std::string& text) { o.rate = ParseRate(text); },
         OptionHelp(rate))
      ->check(CLI::Validator(
          [rate](const std::string& text) {
            return ParseRate(text)
                       ? std::string()
                       : "needs frames a second, " + std::to_string(rate.least) + " to " +
                             std::to_string(rate.most) + " (60, 59.94 or 30000/1001)";
          },
          "HZ"));
  AddTableOption(app, program, "--video-quality", o.video_quality);
  AddTableOption(app, program, "--chroma", o.chroma);
  AddTableOption(app, program, "--vsync", o.vsync);
  AddTableOption(app, program, "--engine", o.engine);
  if (intro) {
    AddTableOption(app, program, "--no-hold", o.no_hold);
    AddTableOption(app, program, "--end-screen", o.end_screen);
  }
}

// Keeps the rate as an exact fraction, not reduced: 30000/1001 stays as typed and 59.94 becomes
// 5994/100.
std::optional<pc::RefreshRate> ParseRate(const std::string& text) {
  const auto digits = [](std::string_view part) {
    // Nine digits at most, so that std::stoll cannot overflow and the products further down stay
    // well within 64 bits.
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
    // "60." is refused for its empty fraction and ".5" for its empty whole part.
    if (!digits(whole) || (point != std::string_view::npos && !digits(fraction)) ||
        fraction.size() > 3)
      return std::nullopt;
    numerator = std::stoll(std::string(whole));
    // Each decimal moves the point by one: 59.94 goes from 59/1 to 599/10 to 5994/100.
    for (char c : fraction) {
      numerator = numerator * 10 + (c - '0');
      denominator *= 10;
    }
  }
  const OptionInfo& range = OptionFor(kIntroOnly, "--rate");
  // Compares by multiplying, so nothing is rounded: for 30000/1001 the numerator must lie between
  // 1001 and 1001000. The zero test is needed because 0/0 would pass both comparisons.
  if (denominator == 0 || numerator < range.least * denominator ||
      numerator > range.most * denominator)
    return std::nullopt;
  return pc::RefreshRate{numerator, denominator};
}

void AddMonoTintOption(CLI::App& app, HostOptions& o) {
  AddTableOption(app, kShowpicOnly, "--mono-tint", o.mono_tint);
}

void RefuseMonoTintOption(CLI::App& app, HostOptions& o) {
  // The option is known to the parser only so that its check can fail every value with the reason,
  // instead of an unknown-option error.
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
