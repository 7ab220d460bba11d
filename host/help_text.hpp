#pragma once
// What --help prints: short, in the order a user needs it, with the defaults. The options
// both programs share are described here once; each program's main adds its own lines around
// them and hands UseHelpText how to make the whole text.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <string_view>

namespace host {

// --headless, --record, --max-frames, --scale, --aspect, --native.
std::string RecordingHelp(std::string_view headless_default_key);
// --keys with every key name, and the keys of the window.
std::string KeysHelp();
// --speed, --vsync; --no-hold and --end-screen where the program leaves an
// end screen.
std::string DisplayHelp(bool with_end_screen);
// --engine.
std::string EngineHelp();
// The exit codes of the host, after the program's own.
std::string ExitStatusHelp(std::string_view programs_own);

// Makes --help (and -h) print what `text` makes, instead of the parser's own listing; the
// text is made only when asked for, not at every start.
void UseHelpText(CLI::App& app, std::function<std::string()> text);

}  // namespace host
