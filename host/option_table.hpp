#pragma once
// Every option of intro and showpic, once: its name, its value, the values it takes, its
// default and its line in --help. The option parser (host_options.cpp), --help
// (help_text.cpp), the web player's page and element (its page options), and the tests that
// hold the completions and the manual pages to them all read this table.
//
// A help text is one paragraph, wrapped where --help prints it; in it {choices} stands for
// "a, b or c", {choice-list} for "a, b, c", {default}, {least} and {most} for the row's, and
// a few facts of other tables for themselves (Fact in help_text.cpp lists them).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/intro/effects.hpp"
#include "platform/machine_profiles.hpp"
#include "platform/video/mono_tint.hpp"

namespace host {

// Which programs take an option.
enum Programs : uint8_t { kIntroOnly = 1, kShowpicOnly = 2, kBothPrograms = 3 };

// The part of --help an option is listed in.
enum class HelpGroup : uint8_t { kPicture, kRecording, kKeys, kEngine, kDisplay, kFile };

struct OptionInfo {
  Programs programs;
  HelpGroup group;
  std::string_view name;                      // "--scale"
  std::string_view value;                     // what --help calls its value ("N"); empty: a flag
  std::span<const std::string_view> choices;  // the values it names; empty: none
  std::string_view default_value;             // empty: none
  int64_t least = 0, most = 0;                // a whole number from least to most, if most > 0
  std::string_view help;                      // its --help paragraph
  // Non-empty: a web page sets it on a player, as the element's attribute of the name
  // without its dashes, under this label.
  std::string_view page_label = {};
  // Whether the option parser refuses any other value; else the program checks it (naming
  // the choices) or takes any (an effect selector: any byte, as the intro does).
  bool parser_checks = true;
};

namespace option_values {

// The names of a table's rows, as the options take them.
template <const auto& kTable>
inline constexpr auto kNamesOf = [] {
  std::array<std::string_view, std::size(kTable)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kTable[i].name;
  return names;
}();

// An effect table's selectors as the options take them ("1", "2" ...).
template <const auto& kTable>
inline constexpr auto kSelectorsOf = [] {
  constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  std::array<std::string_view, std::size(kTable)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kDigits[kTable[i].selector % 10];
  return names;
}();

inline constexpr std::array<std::string_view, 3> kDepths = {"8", "4", "1"};
inline constexpr std::array<std::string_view, 3> kVideoQualities = {"small", "standard", "high"};
inline constexpr std::array<std::string_view, 2> kChromas = {"half", "full"};
inline constexpr std::array<std::string_view, 2> kEngines = {"built-in", "file"};
inline constexpr std::array<std::string_view, 3> kEndScreens = {"auto", "ansi", "none"};

}  // namespace option_values

// clang-format off
inline constexpr std::array kOptions = {
    // showpic's picture
    OptionInfo{kShowpicOnly, HelpGroup::kPicture, "--machine", "NAME",
               option_values::kNamesOf<pc::kMachineProfiles>, pc::DefaultMachine().name, 0, 0,
               "{choice-list} (default {default})", "Machine", false},
    OptionInfo{kShowpicOnly, HelpGroup::kPicture, "--mono-tint", "TINT",
               option_values::kNamesOf<pc::kMonoTints>,
               pc::MonoTintColours(pc::kDefaultMonoTint).name, 0, 0,
               "phosphor of {mono-machines} monitors: {choices} (default {default})",
               "Monochrome tint"},
    OptionInfo{kShowpicOnly, HelpGroup::kPicture, "--extract", "OUT.png", {}, "", 0, 0,
               "decode the picture at its own size, then exit"},
    OptionInfo{kShowpicOnly, HelpGroup::kPicture, "--screenshot", "OUT.png", {}, "", 0, 0,
               "save the display when the viewer waits for its key"},
    OptionInfo{kShowpicOnly, HelpGroup::kPicture, "--info", "", {}, "", 0, 0,
               "print the picture header's fields and problems, then exit"},
    OptionInfo{kShowpicOnly, HelpGroup::kPicture, "--strict", "", {}, "", 0, 0,
               "refuse a picture the viewer cannot show as meant, or a DOS program that is no "
               "picture (exit {exit-bad-data})"},
    OptionInfo{kShowpicOnly, HelpGroup::kPicture, "--tail", "WORDS", {}, "", 0, 0,
               "the command tail for the built-in picture"},
    OptionInfo{kShowpicOnly, HelpGroup::kPicture, "--depth", "D", option_values::kDepths, "8", 0,
               0, "the built-in picture's depth: {choices} (default {default})",
               "Built-in depth"},
    // recording
    OptionInfo{kIntroOnly, HelpGroup::kRecording, "--headless", "", {}, "", 0, 0,
               "no window; Esc at refresh {headless-esc-refresh} (30 s) unless --keys"},
    OptionInfo{kShowpicOnly, HelpGroup::kRecording, "--headless", "", {}, "", 0, 0,
               "no window; Enter {headless-picture-hold} after the picture shows unless --keys"},
    OptionInfo{kBothPrograms, HelpGroup::kRecording, "--record", "TARGET", {}, "", 0, 0,
               "every refresh into DIR/ (PNG frames), {record-files}, or - (GIF on standard "
               "output)"},
    OptionInfo{kBothPrograms, HelpGroup::kRecording, "--max-frames", "COUNT", {}, "126000", 1, 0,
               "stop after COUNT refreshes, exit {exit-stopped-by-limit} (default {default})"},
    OptionInfo{kBothPrograms, HelpGroup::kRecording, "--scale", "N", {}, "", 1, 16,
               "N x N pixels, {least} to {most} (default: the window fits 4:3; "
               "{default-canvases})"},
    OptionInfo{kBothPrograms, HelpGroup::kRecording, "--aspect", "", {}, "", 0, 0,
               "{formats-native} stretched to 4:3, as the monitor shows"},
    OptionInfo{kBothPrograms, HelpGroup::kRecording, "--native", "", {}, "", 0, 0,
               "{formats-shared} on the native pixels, not 4:3"},
    OptionInfo{kBothPrograms, HelpGroup::kRecording, "--rate", "HZ", {}, "", 1, 1000,
               "{formats-rate}: at most HZ frames a second (60), each showing the display at "
               "its time (default: the mode's)"},
    OptionInfo{kBothPrograms, HelpGroup::kRecording, "--video-quality", "Q",
               option_values::kVideoQualities, "standard", 0, 0,
               "{formats-lossy}: small, standard (default, sized for sites people upload to) or "
               "high (near lossless, several times the size, the fastest encode); figures in the "
               "manual"},
    OptionInfo{kBothPrograms, HelpGroup::kRecording, "--chroma", "C", option_values::kChromas,
               "half", 0, 0,
               "{formats-lossy}: half (default: colour for each 2x2 block, every player) or "
               "full (every pixel's colour; H.264 High 4:4:4 and VP9 profile 1, which fewer "
               "players show)"},
    // keys
    OptionInfo{kBothPrograms, HelpGroup::kKeys, "--keys", "LIST", {}, "", 0, 0,
               "press keys at refreshes: NAME@REFRESH,... (esc@300,a@10); names in any case:"},
    // engine
    OptionInfo{kBothPrograms, HelpGroup::kEngine, "--engine", "ENGINE", option_values::kEngines,
               "built-in", 0, 0,
               "built-in: our engine plays the file (default); file: the file's own code runs "
               "on the emulated PC's 8086 (a program that runs away ends with one line, exit "
               "{exit-bad-data})"},
    // display
    OptionInfo{kBothPrograms, HelpGroup::kDisplay, "--speed", "F", {}, "1", 0, 0,
               "divide every emulated cost by F (default {default})"},
    OptionInfo{kBothPrograms, HelpGroup::kDisplay, "--vsync", "", {}, "", 0, 0,
               "present frames in step with the display"},
    OptionInfo{kIntroOnly, HelpGroup::kDisplay, "--no-hold", "", {}, "", 0, 0,
               "close the window when the program ends"},
    OptionInfo{kIntroOnly, HelpGroup::kDisplay, "--end-screen", "MODE", option_values::kEndScreens,
               "auto", 0, 0,
               "draw the end screen on the terminal: auto (when stdout is one), ansi or none "
               "(default {default})"},
    // intro's file
    OptionInfo{kIntroOnly, HelpGroup::kFile, "--info", "", {}, "", 0, 0,
               "print the data image's fields and problems, then exit"},
    OptionInfo{kIntroOnly, HelpGroup::kFile, "--strict", "", {}, "", 0, 0,
               "refuse data out of the format's limits, or a DOS program that is no intro (exit "
               "{exit-bad-data})"},
    OptionInfo{kIntroOnly, HelpGroup::kFile, "--pre-effect", "N",
               option_values::kSelectorsOf<intro::kPreEffects>, "", 0, 0, "{pre-effects}", "", false},
    OptionInfo{kIntroOnly, HelpGroup::kFile, "--entry-effect", "N",
               option_values::kSelectorsOf<intro::kEntryEffects>, "", 0, 0, "{entry-effects}", "", false},
    OptionInfo{kIntroOnly, HelpGroup::kFile, "--exit-effect", "N",
               option_values::kSelectorsOf<intro::kExitEffects>, "", 0, 0, "{exit-effects}", "", false},
};
// clang-format on

constexpr bool TakenBy(const OptionInfo& option, Programs program) {
  return (option.programs & program) != 0;
}

// The row of `name` for `program` (kIntroOnly or kShowpicOnly); the first row when there is
// none, which the tests rule out.
constexpr const OptionInfo& OptionFor(Programs program, std::string_view name) {
  for (const OptionInfo& option : kOptions)
    if (option.name == name && TakenBy(option, program)) return option;
  return kOptions[0];
}

// A default that is a whole number, as a number ("126000": 126000).
constexpr int64_t WholeNumber(std::string_view digits) {
  int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace host
