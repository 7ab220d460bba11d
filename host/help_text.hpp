#pragma once
// What --help prints: short, in the order a user needs it, with the defaults. Each option's
// line comes from its row in the option table (option_table.hpp); each program's main puts
// its parts in order around its own text and hands UseHelpText how to make the whole.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <string_view>

#include "host/option_table.hpp"

namespace host {

// An option's line in --help, its facts filled in, not yet wrapped.
std::string OptionHelp(const OptionInfo& option);
// The lines of the options of `group` that `program` takes, in the table's order.
std::string OptionLines(Programs program, HelpGroup group);

// The parts both programs have, each its heading and its options: Recording (--headless,
// --record, --max-frames, --scale ...), Keys (--keys with every key name, and the keys of
// the window), Display (--speed, --vsync; intro's --no-hold and --end-screen), Engine.
std::string RecordingHelp(Programs program);
std::string KeysHelp(Programs program);
std::string DisplayHelp(Programs program);
std::string EngineHelp(Programs program);
// The exit codes of the host, after the program's own.
std::string ExitStatusHelp(std::string_view programs_own);

// Makes --help (and -h) print what `text` makes, instead of the parser's own listing; the
// text is made only when asked for, not at every start.
void UseHelpText(CLI::App& app, std::function<std::string()> text);

}  // namespace host
