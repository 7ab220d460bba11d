#include "host/help_text.hpp"

#include <memory>
#include <vector>

#include "host/exit_codes.hpp"
#include "host/host_options.hpp"
#include "platform/bios/keys.hpp"

namespace host {

namespace {

// Prints one fixed text, whatever the parser knows.
class FixedHelp : public CLI::Formatter {
 public:
  explicit FixedHelp(std::function<std::string()> text) : text_(std::move(text)) {}
  std::string make_help(const CLI::App*, std::string, CLI::AppFormatMode) const override {
    return text_();
  }

 private:
  std::function<std::string()> text_;
};

bool IsOneOf(std::string_view name, std::string_view prefix, std::string_view digits_or_letters) {
  if (name.substr(0, prefix.size()) != prefix) return false;
  const std::string_view rest = name.substr(prefix.size());
  return !rest.empty() && rest.find_first_not_of(digits_or_letters) == std::string_view::npos;
}

// The key names of the table, with runs written as ranges (a-z, 0-9, f1-f12, kp-0-kp-9),
// wrapped to the help's width.
std::string KeyNames() {
  std::vector<std::string> names = {"a-z", "0-9", "f1-f12", "kp-0-kp-9"};
  for (const pc::KeyInfo& key : pc::kKeys) {
    const std::string_view name = key.name;
    const bool in_a_range =
        (name.size() == 1 && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") ==
                                 std::string_view::npos) ||
        IsOneOf(name, "f", "0123456789") || IsOneOf(name, "kp-", "0123456789");
    if (!in_a_range) names.emplace_back(name);
  }
  std::string text, line = "   ";
  for (const std::string& name : names) {
    if (line.size() + 1 + name.size() > 78) {
      text += line + "\n";
      line = "   ";
    }
    line += " " + name;
  }
  return text + line + "\n";
}

}  // namespace

std::string RecordingHelp(std::string_view headless_default_key) {
  return "Recording:\n"
         "  --headless          no window; " +
         std::string(headless_default_key) +
         "\n"
         "  --record TARGET     every refresh into DIR/ (PNG frames), FILE.gif, FILE.webp,\n"
         "                      FILE.mp4, FILE.webm, FILE.mkv (lossless), or - (GIF on\n"
         "                      standard output)\n"
         "  --max-frames COUNT  stop after COUNT refreshes, exit " +
         std::to_string(exit_code::kStoppedByLimit) + " (default " +
         std::to_string(kDefaultMaxFrames) +
         ")\n"
         "  --scale N           N x N pixels, 1 to " +
         std::to_string(kLargestScale) +
         " (default: the window fits 4:3; GIF\n"
         "                      and WebP 640x480, MP4 and WebM 1600x1200, MKV and PNG\n"
         "                      frames at their own size)\n"
         "  --aspect            PNG frames and MKV stretched to 4:3, as the monitor shows\n"
         "  --native            GIF, WebP, MP4 and WebM on the native pixels, not 4:3\n"
         "  --rate HZ           MP4, WebM, MKV and WebP: at most HZ frames a second (60),\n"
         "                      each showing the display at its time (default: the mode's)\n"
         "  --video-quality Q   MP4 and WebM: small, standard (default, sized for sites\n"
         "                      people upload to) or high (near lossless, several times\n"
         "                      the size, the fastest encode); figures in the manual\n"
         "  --chroma C          MP4 and WebM: half (default: colour for each 2x2 block,\n"
         "                      every player) or full (every pixel's colour; H.264 High\n"
         "                      4:4:4 and VP9 profile 1, which fewer players show)\n";
}

std::string KeysHelp() {
  return "Keys:\n"
         "  --keys LIST         press keys at refreshes: NAME@REFRESH,... (esc@300,a@10);\n"
         "                      names in any case:\n" +
         KeyNames() +
         "  In the window every key goes to the PC but Alt+Enter (fullscreen) and F12\n"
         "  (screenshot-DATE-TIME.png in the current folder).\n";
}

std::string DisplayHelp(bool with_end_screen) {
  std::string text =
      "Display:\n"
      "  --speed F           divide every emulated cost by F (default 1)\n"
      "  --vsync             present frames in step with the display\n";
  if (with_end_screen)
    text +=
        "  --no-hold           close the window when the program ends\n"
        "  --end-screen MODE   draw the end screen on the terminal: auto (when stdout is\n"
        "                      one), ansi or none (default auto)\n";
  return text;
}

std::string EngineHelp() {
  return "Engine:\n"
         "  --engine ENGINE     built-in: our engine plays the file (default); file: the\n"
         "                      file's own code runs on the emulated PC's 8086 (a program\n"
         "                      that runs away ends with one line, exit 65)\n";
}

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

void UseHelpText(CLI::App& app, std::function<std::string()> text) {
  app.formatter(std::make_shared<FixedHelp>(std::move(text)));
}

}  // namespace host
