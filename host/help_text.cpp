/*
 * Turns the option table into the text of --help. OptionLines picks the rows of one group that a
 * program takes, OptionHelp fills in their facts by way of Fact, and Wrapped breaks the result
 * into lines; the section functions add headings and fixed notes. UseHelpText ties a main's
 * finished text to the parser. Nothing is kept between calls, and limits, defaults and exit codes
 * are read from their tables and constants, so a change there reaches the help by itself.
 */
#include "host/help_text.hpp"

#include <memory>
#include <vector>

#include "formats/intro/effects.hpp"
#include "host/exit_codes.hpp"
#include "host/headless_defaults.hpp"
#include "host/record/record_format.hpp"
#include "host/word_list.hpp"
#include "platform/bios/keys.hpp"
#include "platform/machine_profiles.hpp"

namespace host {

namespace {

// Prints one fixed text, whatever the parser knows.
class FixedHelp : public CLI::Formatter {
 public:
  explicit FixedHelp(std::function<std::string()> text) : text_(std::move(text)) {}
  // The parser's own view of the app is ignored: an option shows up only if the text function
  // names it.
  std::string make_help(const CLI::App*, std::string, CLI::AppFormatMode) const override {
    return text_();
  }

 private:
  std::function<std::string()> text_;
};

// Needs at least one character after the prefix, and all of them from the given set: "f" alone is
// not taken for a function key, nor "kp-" followed by letters for a keypad digit.
bool IsOneOf(std::string_view name, std::string_view prefix, std::string_view digits_or_letters) {
  if (name.substr(0, prefix.size()) != prefix) return false;
  const std::string_view rest = name.substr(prefix.size());
  return !rest.empty() && rest.find_first_not_of(digits_or_letters) == std::string_view::npos;
}

// The key names of the table, with runs written as ranges (a-z, 0-9, f1-f12, kp-0-kp-9),
// wrapped to the help's width.
std::string KeyNames() {
  // The ranges are fixed words, not worked out from the table. A new key such as f13 would be
  // dropped below as part of a range, so the range here would have to grow with it.
  std::vector<std::string> names = {"a-z", "0-9", "f1-f12", "kp-0-kp-9"};
  for (const pc::KeyInfo& key : pc::kKeys) {
    const std::string_view name = key.name;
    const bool in_a_range =
        (name.size() == 1 && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") ==
                                 std::string_view::npos) ||
        IsOneOf(name, "f", "0123456789") || IsOneOf(name, "kp-", "0123456789");
    if (!in_a_range) names.emplace_back(name);
  }
  // The line starts with three spaces and each name brings one of its own, so names begin in the
  // fifth column.
  std::string text, line = "   ";
  for (const std::string& name : names) {
    // A line may be 78 characters long: after 70, a name of 7 still fits (70 + 1 + 7) and one of 8
    // starts the next line.
    if (line.size() + 1 + name.size() > 78) {
      text += line + "\n";
      line = "   ";
    }
    line += " " + name;
  }
  // The last line is still unwritten when the loop ends. It holds at least one name, because the
  // ranges are there whatever the table has.
  return text + line + "\n";
}

// Where an option's text starts, and how wide --help is.
constexpr std::size_t kHelpIndent = 22;
constexpr std::size_t kHelpWidth = 80;

// `first` (an option and its value, padded), then `text` filled to the help's width, the
// lines after the first indented as far as the first.
std::string Wrapped(std::string first, const std::string& text) {
  std::string out, line = std::move(first);
  // True at the start, so that the first word follows the padding of `first` with no further
  // space.
  bool line_empty = true;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view word = std::string_view(text).substr(at, end - at);
    // A line of 74 characters takes a word of 5 (74 + 1 + 5 = 80) but not one of 6. A word too
    // long for any line still gets placed, alone on its line, since an empty line is never broken.
    if (!line_empty && line.size() + 1 + word.size() > kHelpWidth) {
      out += line + "\n";
      line = std::string(kHelpIndent, ' ');
      line_empty = true;
    }
    if (!line_empty) line += ' ';
    line += word;
    line_empty = false;
    // Steps over the space; after the last word this is one past the text's size, which ends the
    // loop.
    at = end + 1;
  }
  return out + line + "\n";
}

// The text a {NAME} in an option's help stands for.
std::string Fact(const OptionInfo& option, std::string_view name) {
  if (name == "choices")
    return WordList(option.choices, [](std::string_view choice) { return choice; });
  // Plain commas, with no joining word before the last choice.
  if (name == "choice-list") {
    std::string list;
    for (std::string_view choice : option.choices)
      list += (list.empty() ? "" : ", ") + std::string(choice);
    return list;
  }
  if (name == "default") return std::string(option.default_value);
  if (name == "least") return std::to_string(option.least);
  if (name == "most") return std::to_string(option.most);
  if (name == "mono-machines") {
    std::vector<std::string_view> names;
    // Goes by the monitor in each machine's profile, so a new machine without a colour monitor
    // joins the list by itself.
    for (const pc::MachineProfile& machine : pc::kMachineProfiles)
      if (machine.monitor != pc::Monitor::kColour) names.push_back(machine.name);
    return WordList(
        names, [](std::string_view n) { return n; }, "and");
  }
  if (name == "exit-bad-data") return std::to_string(exit_code::kBadData);
  if (name == "exit-stopped-by-limit") return std::to_string(exit_code::kStoppedByLimit);
  if (name == "headless-esc-refresh") return std::to_string(kHeadlessEscRefresh);
  if (name == "headless-picture-hold") return std::to_string(kHeadlessPictureHold.count()) + " s";
  if (name == "record-files") return RecordFileHelp();
  if (name == "default-canvases") return DefaultCanvasHelp();
  // The names that follow are picked by a property of each record format, so a format is listed
  // wherever its flags put it, in several lists if need be.
  if (name == "formats-native")
    return RecordFormatNames([](const RecordFormatInfo& k) { return !k.shared; });
  if (name == "formats-shared")
    return RecordFormatNames([](const RecordFormatInfo& k) { return k.shared; });
  if (name == "formats-rate")
    return RecordFormatNames([](const RecordFormatInfo& k) { return k.takes_rate; });
  if (name == "formats-lossy")
    return RecordFormatNames([](const RecordFormatInfo& k) { return k.lossy_video; });
  if (name == "pre-effects") return intro::EffectList(intro::kPreEffects);
  if (name == "entry-effects") return intro::EffectList(intro::kEntryEffects);
  if (name == "exit-effects") return intro::EffectList(intro::kExitEffects);
  return "{" + std::string(name) + "}";  // the tests find any left
}

}  // namespace

std::string OptionHelp(const OptionInfo& option) {
  std::string text;
  const std::string_view help = option.help;
  for (std::size_t at = 0; at < help.size();) {
    const std::size_t open = help.find('{', at);
    // With no opening brace this search starts past the end and finds nothing either, so the test
    // below covers both cases.
    const std::size_t close = help.find('}', open);
    // Without a complete pair the rest is copied as it stands, a lone brace included.
    if (open == std::string_view::npos || close == std::string_view::npos) {
      text += help.substr(at);
      break;
    }
    text += help.substr(at, open - at);
    // The inserted text is not searched again: braces inside a fact stay as they are.
    text += Fact(option, help.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return text;
}

std::string OptionLines(Programs program, HelpGroup group) {
  std::string text;
  for (const OptionInfo& option : kOptions) {
    if (option.group != group || !TakenBy(option, program)) continue;
    std::string line = "  " + std::string(option.name);
    if (!option.value.empty()) line += " " + std::string(option.value);
    // Text starts in column 22 where it can: "  --headless" is 12 characters and gets 10 spaces.
    // Up to 20 characters leave room for a gap of two; a longer option gets two spaces and its
    // text starts further right, on that first line only.
    line += line.size() + 2 > kHelpIndent ? "  " : std::string(kHelpIndent - line.size(), ' ');
    text += Wrapped(line, OptionHelp(option));
  }
  return text;
}

std::string RecordingHelp(Programs program) {
  return "Recording:\n" + OptionLines(program, HelpGroup::kRecording);
}

std::string KeysHelp(Programs program) {
  return "Keys:\n" + OptionLines(program, HelpGroup::kKeys) + KeyNames() +
         "  In the window every key goes to the PC but Alt+Enter (fullscreen) and F12\n"
         "  (screenshot-DATE-TIME.png in the current folder).\n";
}

std::string DisplayHelp(Programs program) {
  return "Display:\n" + OptionLines(program, HelpGroup::kDisplay);
}

std::string EngineHelp(Programs program) {
  return "Engine:\n" + OptionLines(program, HelpGroup::kEngine);
}

// The program's own codes come first and need no closing mark: "0 done" gives "Exit status: 0
// done;".
std::string ExitStatusHelp(std::string_view programs_own) {
  using namespace exit_code;
  const auto code = [](int value, std::string_view meaning) {
    return std::to_string(value) + " " + std::string(meaning);
  };
  return "Exit status: " + std::string(programs_own) + ";\n  " + code(kBadOptions, "bad options") +
         ", " + code(kBadData, "bad data") + ", " + code(kNoInput, "no input file") + ", " +
         code(kNoDisplay, "no display") + ",\n  " + code(kInternalError, "out of memory") + ", " +
         code(kCannotWrite, "cannot write") + ", " + code(kIoError, "standard output lost") + ", " +
         code(kStoppedByLimit, "--max-frames") + ",\n  " + std::to_string(kSignalBase) +
         "+N stopped by signal N.\n"
         "Also: -h, --help this text; --version.\n";
}

// The parser keeps the function, so whatever it captures by reference must live until parsing is
// over.
void UseHelpText(CLI::App& app, std::function<std::string()> text) {
  app.formatter(std::make_shared<FixedHelp>(std::move(text)));
}

}  // namespace host
